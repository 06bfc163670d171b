/*
 * Checks a document of sound recipes and turns it into a map of named clips, with their samples at
 * once or with only their lengths now and the samples later. Every load ends in Build, which fills
 * a map of its own and replaces the library's once the whole document has passed. For a background
 * load StartMaking asks the cache, or starts a thread that reads the cache or calls Synthesize.
 * That thread writes into clips_ itself, so StopWorkers must run before the map is replaced, moved
 * or destroyed. Setting made_ comes last and publishes the samples to whoever sees ready().
 */
#include "engine/audio/SoundLibrary.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"

namespace engine {

std::filesystem::path SoundLibrary::DefaultPath() { return std::filesystem::path(ARENA_CONTENT_DIR) / "sounds.json"; }

SoundLibrary::~SoundLibrary() { StopWorkers(); }

// The worker holds the other library's this pointer and writes into its clips, so it must be
// finished and joined before any member is taken. Moving a std::map hands over its nodes, which is
// what keeps the clips' addresses.
SoundLibrary::SoundLibrary(SoundLibrary&& other) noexcept {
    other.WaitUntilReady();
    other.StopWorkers();
    clips_ = std::move(other.clips_);
    made_ = std::move(other.made_);
    recipes_ = std::move(other.recipes_);
    synthesisError_ = std::move(other.synthesisError_);
    origin_ = other.origin_.load();
    // The move left this pointer null; a new flag, already true, keeps ready() usable on the
    // emptied library.
    other.made_ = std::make_shared<std::atomic<bool>>(true);
}

// Synthesize looks at stop_ between clips, so the join waits for the clips in hand, not for the
// whole list. The flag is lowered again so that the next load's workers can run.
void SoundLibrary::StopWorkers() {
    stop_ = true;
    for (auto& w : workers_) w.join();
    workers_.clear();
    stop_ = false;
}

bool SoundLibrary::LoadFile(const std::filesystem::path& file, std::string& error) {
    return Load(file, nullptr, error);
}

bool SoundLibrary::LoadFileInBackground(const std::filesystem::path& file, std::string& error, Background background) {
    return Load(file, &background, error);
}

bool SoundLibrary::LoadFileInBackground(const std::filesystem::path& file, std::string& error) {
    return LoadFileInBackground(file, error, Background{});
}

bool SoundLibrary::LoadJsonInBackground(const nlohmann::json& document, const std::string& fileName, std::string& error,
                                        Background background) {
    return Build(document, fileName, &background, error);
}

bool SoundLibrary::Load(const std::filesystem::path& file, const Background* background, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With exceptions turned off, a syntax error comes back as a discarded value.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = file.string() + ": is not valid JSON";
        return false;
    }
    return Build(document, file.string(), background, error);
}

bool SoundLibrary::LoadJson(const nlohmann::json& document, const std::string& fileName, std::string& error) {
    return Build(document, fileName, nullptr, error);
}

bool SoundLibrary::Build(const nlohmann::json& document, const std::string& fileName, const Background* background,
                         std::string& error) {
    // Without rendering, the synthesiser still checks each recipe in full and sets its length, but
    // leaves the samples empty.
    const bool render = background == nullptr;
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
    // Kept apart from clips_, so a refused document leaves the earlier clips, and a worker still
    // filling them, undisturbed.
    SoundClips built;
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
            // A parsed object holds each key once, so this catches a name that stands in both
            // sections, which share one map.
            if (built.count(it.key())) {
                error = fileName + ": " + entry + ": the name is used twice";
                return false;
            }
            try {
                built.emplace(it.key(), music ? SoundSynth::SynthesizeMusic(it.value(), it.key(), render)
                                              : SoundSynth::SynthesizeEffect(it.value(), it.key(), render));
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
    // The old workers write into clips_ and must be gone before it is replaced. Pointers that Get
    // returned for the earlier clips end here.
    StopWorkers();
    clips_ = std::move(built);
    synthesisError_.clear();
    origin_ = Origin::Made;
    // A new flag for each load, because clips of a background load share it.
    made_ = std::make_shared<std::atomic<bool>>(render);
    if (!render) StartMaking(document, fileName, *background);
    return true;
}

// Both pointers lead into clips_ and recipes_, which stay in place while the workers run.
struct SoundLibrary::Job {
    AudioClip* clip;
    const nlohmann::json* recipe;
};

void SoundLibrary::StartMaking(const nlohmann::json& document, const std::string& fileName,
                               const Background& background) {
    const SoundCache* cache = background.cache;
    std::string key = cache ? SoundCache::KeyOf(document) : std::string();
    // Recipes an earlier run made without fault need no check again where nobody hears them.
    if (cache && !background.samplesNeeded && cache->Holds(key, clips_)) {
        // Stored before made_, so whoever sees ready() also sees this origin.
        origin_ = Origin::Vouched;
        made_->store(true, std::memory_order_release);
        return;
    }
    // The workers outlive this call, and the caller's document may not, so they read a copy.
    recipes_ = std::make_shared<const nlohmann::json>(document);
    std::vector<Job> jobs;
    for (auto& [name, clip] : clips_) {
        clip.made = made_;
        // The loop flag, set by SynthesizeMusic, tells which section the recipe came from. The
        // lookup cannot miss, since every clip was built from this same document.
        jobs.push_back({&clip, &(*recipes_)[clip.loop ? "music" : "clips"][name]});
    }
    // The longest first, so that the threads finish together.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.clip->frameCount > b.clip->frameCount; });
    workers_.emplace_back([this, jobs = std::move(jobs), made = made_, fileName, cache, key = std::move(key)] {
        if (cache && cache->Read(key, clips_)) {
            origin_ = Origin::Read;
            made->store(true, std::memory_order_release);
            return;
        }
        // False means the work was stopped: the clips stay unready and nothing goes into the
        // cache.
        if (!Synthesize(jobs, fileName)) return;
        // Only samples that all rendered stand for their recipes' check in a later run. Kept before
        // they count as made, so that a run which ends as soon as they are leaves the file whole.
        if (cache && synthesisError().empty()) cache->Write(key, clips_);
        made->store(true, std::memory_order_release);
    });
}

bool SoundLibrary::Synthesize(const std::vector<Job>& jobs, const std::string& fileName) {
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    auto work = [&] {
        // Each index is handed to one thread only; an index past the end sends the thread home.
        for (size_t i; !stop_ && (i = next.fetch_add(1)) < jobs.size();) {
            const Job& job = jobs[i];
            const bool music = job.clip->loop;
            try {
                AudioClip made = music ? SoundSynth::SynthesizeMusic(*job.recipe, job.clip->name)
                                       : SoundSynth::SynthesizeEffect(*job.recipe, job.clip->name);
                // Only the samples are taken over. The name, length and loop flag were set by the
                // check and may already be in use elsewhere.
                job.clip->samples = std::move(made.samples);
            } catch (const RecipeError& e) {
                // The first failure recorded is the one kept. The failed clip stays without
                // samples but still counts as done, so one bad recipe does not hold up the others.
                std::lock_guard lock(errorMutex_);
                if (synthesisError_.empty())
                    synthesisError_ =
                        fileName + ": " + (music ? "music" : "clip") + " \"" + job.clip->name + "\": " + e.what();
            }
            done.fetch_add(1);
        }
    };
    // Half the hardware threads, from 1 to 4: 6 give 3, 16 give 4, and an unknown count, reported
    // as 0, gives 1. The calling thread is one of them.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    // The helpers use this function's local counters by reference, so they must end before it
    // returns.
    for (auto& h : helpers) h.join();
    return done.load() == jobs.size();
}

void SoundLibrary::WaitUntilReady() {
    while (!ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string SoundLibrary::synthesisError() {
    std::lock_guard lock(errorMutex_);
    return synthesisError_;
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
