#include "engine/audio/SoundLibrary.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"

namespace engine {

std::filesystem::path SoundLibrary::DefaultPath() { return std::filesystem::path(ARENA_CONTENT_DIR) / "sounds.json"; }

bool SoundLibrary::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        error = file.string() + ": is not valid JSON";
        return false;
    }
    return LoadJson(document, file.string(), error);
}

bool SoundLibrary::LoadJson(const nlohmann::json& document, const std::string& fileName, std::string& error) {
    if (!document.is_object()) {
        error = fileName + ": expected an object at the top";
        return false;
    }
    auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || version->get<int>() != kVersion) {
        error = fileName + ": \"version\" must be " + std::to_string(kVersion);
        return false;
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "version" && it.key() != "clips" && it.key() != "music") {
            error = fileName + ": unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    std::map<std::string, AudioClip, std::less<>> built;
    for (const char* section : {"clips", "music"}) {
        auto group = document.find(section);
        if (group == document.end()) continue;
        if (!group->is_object()) {
            error = fileName + ": \"" + section + "\" must be an object of named recipes";
            return false;
        }
        const bool music = std::string_view(section) == "music";
        for (auto it = group->begin(); it != group->end(); ++it) {
            const std::string entry = std::string(music ? "music" : "clip") + " \"" + it.key() + "\"";
            if (built.count(it.key())) {
                error = fileName + ": " + entry + ": the name is used twice";
                return false;
            }
            try {
                built.emplace(it.key(), music ? SoundSynth::SynthesizeMusic(it.value(), it.key())
                                              : SoundSynth::SynthesizeEffect(it.value(), it.key()));
            } catch (const RecipeError& e) {
                error = fileName + ": " + entry + ": " + e.what();
                return false;
            }
        }
    }
    if (built.empty()) {
        error = fileName + ": holds no recipes";
        return false;
    }
    clips_ = std::move(built);
    return true;
}

const AudioClip* SoundLibrary::Get(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

std::vector<std::string> SoundLibrary::Names() const {
    std::vector<std::string> names;
    for (auto& [name, clip] : clips_) names.push_back(name);
    return names;
}

}  // namespace engine
