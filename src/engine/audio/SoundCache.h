#pragma once
// Synthesised samples kept in a cache folder between runs, so that the sounds are made once and not
// at every start. A file is keyed by the recipes (the whole document, as canonical text) and by the
// synthesiser's version, holds every clip's name, loop flag and length in a checked header, then the
// samples with their own checksum. A file that is damaged, truncated or made from other recipes is
// not used (the sounds are made again and the file replaced); files are written under a temporary
// name and renamed, so runs sharing the folder never see half a file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

using SoundClips = std::map<std::string, AudioClip, std::less<>>;

class SoundCache {
public:
    // The one cache of the process; its folder is empty (nothing kept) until the executable sets it.
    static SoundCache& Shared();

    void SetFolder(std::filesystem::path folder);
    std::filesystem::path folder() const;

    // What the samples of `recipes` depend on.
    static std::string KeyOf(const nlohmann::json& recipes);
    static std::filesystem::path FileFor(const std::filesystem::path& folder, const std::string& key);

    // True when the folder holds a whole file for `key` whose clips are exactly `clips` (names, loop
    // flags, lengths). Reads only the header: enough to know the recipes were made without fault.
    bool Holds(const std::string& key, const SoundClips& clips) const;
    // Fills every clip's samples from the file; false, leaving the clips as they were, when there is
    // no such file or it does not check out.
    bool Read(const std::string& key, SoundClips& clips) const;
    // Keeps made samples for later runs; a file that cannot be written only costs a later run a synthesis.
    void Write(const std::string& key, const SoundClips& clips) const;

private:
    mutable std::mutex mutex_;
    std::filesystem::path folder_;
};

}  // namespace engine
