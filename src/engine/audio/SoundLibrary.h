#pragma once
// Every sound of the game, synthesised once at start-up from the recipes in content/sounds.json:
//   { "version": 1, "clips": { name: effect recipe, ... }, "music": { name: music recipe, ... } }
// (recipe formats in SoundSynth.h). Clips stay at fixed addresses for the library's lifetime.
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundCache.h"

namespace engine {

class SoundLibrary {
public:
    static constexpr int kVersion = 1;

    SoundLibrary() = default;
    ~SoundLibrary();
    // Moving waits for samples still being made; clips keep their addresses.
    SoundLibrary(SoundLibrary&& other) noexcept;
    SoundLibrary& operator=(SoundLibrary&&) = delete;

    // The authored file in the source tree's content folder.
    static std::filesystem::path DefaultPath();

    // Reads and synthesises every recipe. On failure returns false, leaves the library as it was and
    // sets `error` to a message naming the file and the entry, e.g.
    //   sounds.json: clip "clickSound": layers[0].wave: unknown wave "sinus" (...)
    bool LoadFile(const std::filesystem::path& file, std::string& error);
    bool LoadJson(const nlohmann::json& document, const std::string& fileName, std::string& error);
    // How a background load may spare the synthesis.
    struct Background {
        const SoundCache* cache = nullptr;  // samples made by an earlier run, and kept for later ones
        // False where nothing can play the samples (a silent output needs only the lengths): a cache
        // that holds these recipes then stands for their check, and no sample is read or made.
        bool samplesNeeded = true;
    };
    // As LoadFile, but the recipes are only checked now, and their samples read from the cache or
    // made on worker threads so that start-up does not wait for them: every clip is there at once with
    // its length, and turns ready() when made. Once ready(), synthesisError() names a recipe that
    // rendered silence.
    bool LoadFileInBackground(const std::filesystem::path& file, std::string& error, Background background);
    bool LoadFileInBackground(const std::filesystem::path& file, std::string& error);
    // The same for the file's document already read (`fileName` names it in messages).
    bool LoadJsonInBackground(const nlohmann::json& document, const std::string& fileName, std::string& error,
                              Background background);
    bool ready() const { return made_->load(std::memory_order_acquire); }
    // How the samples were had, once ready(): made here, read from the cache, or neither because
    // nothing needs them and the cache vouches for the recipes (the clips then hold no samples).
    enum class Origin { Made, Read, Vouched };
    Origin origin() const { return origin_.load(std::memory_order_acquire); }
    void WaitUntilReady();
    std::string synthesisError();

    // Null when no clip has that name.
    const AudioClip* Get(std::string_view name) const;
    std::vector<std::string> Names() const;
    size_t size() const { return clips_.size(); }

private:
    struct Job;
    bool Load(const std::filesystem::path& file, const Background* background, std::string& error);
    bool Build(const nlohmann::json& document, const std::string& fileName, const Background* background,
               std::string& error);
    void StartMaking(const nlohmann::json& document, const std::string& fileName, const Background& background);
    // Makes every job's samples on a few threads (this one among them); true when all were made.
    bool Synthesize(const std::vector<Job>& jobs, const std::string& fileName);
    void StopWorkers();

    SoundClips clips_;
    std::shared_ptr<std::atomic<bool>> made_ = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<const nlohmann::json> recipes_;  // what the workers read
    std::vector<std::thread> workers_;
    std::atomic<bool> stop_{false};
    std::atomic<Origin> origin_{Origin::Made};
    std::mutex errorMutex_;
    std::string synthesisError_;
};

}  // namespace engine
