#pragma once
// Every sound of the game, synthesised once at start-up from the recipes in content/sounds.json:
//   { "version": 1, "clips": { name: effect recipe, ... }, "music": { name: music recipe, ... } }
// (recipe formats in SoundSynth.h). Clips stay at fixed addresses for the library's lifetime.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundLibrary {
public:
    static constexpr int kVersion = 1;

    // The authored file in the source tree's content folder.
    static std::filesystem::path DefaultPath();

    // Reads and synthesises every recipe. On failure returns false, leaves the library as it was and
    // sets `error` to a message naming the file and the entry, e.g.
    //   sounds.json: clip "clickSound": layers[0].wave: unknown wave "sinus" (...)
    bool LoadFile(const std::filesystem::path& file, std::string& error);
    bool LoadJson(const nlohmann::json& document, const std::string& fileName, std::string& error);

    // Null when no clip has that name.
    const AudioClip* Get(std::string_view name) const;
    std::vector<std::string> Names() const;
    size_t size() const { return clips_.size(); }

private:
    std::map<std::string, AudioClip, std::less<>> clips_;
};

}  // namespace engine
