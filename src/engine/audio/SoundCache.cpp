/*
 * Keeps synthesised samples on disk so that they need not be made again. KeyOf turns the recipes
 * into a key, FileFor hashes it into a file name, and Write stores a header, its checksum, the
 * samples of the clips and their checksum. Holds and Read rebuild the header from the key and the
 * clips they are given and accept a file only if it matches byte for byte, so the clips must
 * already carry their names, loop flags and frame counts. An empty folder switches the cache off.
 */
#include "engine/audio/SoundCache.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[4] = {'P', 'A', 'S', 'C'};
constexpr uint32_t kFormat = 1;

using Bytes = std::vector<unsigned char>;

void Append(Bytes& out, const void* p, size_t n) {
    const size_t at = out.size();
    out.resize(at + n);
    if (n) std::memcpy(out.data() + at, p, n);
}
template <class T>
void Append(Bytes& out, T v) {
    // Copies the value's raw bytes, so files use the machine's own byte order and T must be
    // trivially copyable.
    Append(out, &v, sizeof v);
}

// Each step can be reversed, so different inputs never give the same output.
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

// Eight bytes a step over four independent lanes, so that megabytes of samples check in well under a
// millisecond; any one changed word changes the result.
uint64_t Checksum(const void* data, size_t n, uint64_t seed = 0) {
    // The seed lets checksums chain: Read and Write pass the result for one clip as the seed of
    // the next, so the order of the clips counts too.
    constexpr uint64_t kPrime = 1099511628211ull;
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t lane[4] = {seed ^ 0x9e3779b97f4a7c15ull, seed + 1, seed + 2, seed + 3};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, p + i + 8 * size_t(k), 8);
            lane[k] = (lane[k] ^ word) * kPrime;
        }
    }
    // Bytes after the last full 32 go into the first lane one at a time: 70 bytes make two rounds
    // above and 6 steps here.
    for (; i < n; ++i) lane[0] = (lane[0] ^ p[i]) * kPrime;
    return Mix(lane[0] ^ Mix(lane[1] ^ Mix(lane[2] ^ Mix(lane[3] ^ n))));
}

// The whole header a file for `key` holding `clips` must start with.
Bytes HeaderOf(const std::string& key, const SoundClips& clips) {
    Bytes out;
    out.reserve(64 + key.size() + clips.size() * 48);
    Append(out, kMagic, sizeof kMagic);
    Append(out, kFormat);
    Append(out, static_cast<uint32_t>(key.size()));
    Append(out, key.data(), key.size());
    Append(out, static_cast<uint32_t>(clips.size()));
    for (const auto& [name, clip] : clips) {
        Append(out, static_cast<uint32_t>(name.size()));
        Append(out, name.data(), name.size());
        Append(out, static_cast<uint8_t>(clip.loop));
        Append(out, static_cast<uint64_t>(clip.frames()));
    }
    return out;
}

uint64_t SampleBytes(const SoundClips& clips) {
    uint64_t n = 0;
    for (const auto& [name, clip] : clips) n += clip.frames() * sizeof(float);
    return n;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadExactly(std::FILE* f, void* p, size_t n) { return std::fread(p, 1, n, f) == n; }

// Opens the file of `key` and reads past its header when the header is the one `clips` make and the
// file has the size they need; null otherwise.
File OpenMatching(const fs::path& path, const std::string& key, const SoundClips& clips) {
    const Bytes header = HeaderOf(key, clips);
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    // The size is checked before opening: header, two 8-byte checksums and the samples, so a
    // cut-off file is turned down without reading it.
    if (ec || size != header.size() + 2 * sizeof(uint64_t) + SampleBytes(clips)) return nullptr;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return nullptr;
    Bytes found(header.size());
    uint64_t checksum = 0;
    // Comparing the whole header, key included, also catches two keys whose hashes give the same
    // file name.
    if (!ReadExactly(file.get(), found.data(), found.size()) || found != header ||
        !ReadExactly(file.get(), &checksum, sizeof checksum) || checksum != Checksum(header.data(), header.size()))
        return nullptr;
    return file;
}

}  // namespace

SoundCache& SoundCache::Shared() {
    static SoundCache cache;
    return cache;
}

void SoundCache::SetFolder(fs::path folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

// Returns a copy made under the lock, so an operation works on one folder throughout even if
// SetFolder runs meanwhile.
fs::path SoundCache::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

std::string SoundCache::KeyOf(const nlohmann::json& recipes) {
    // Objects keep their keys sorted, so the same recipes always give the same text.
    return "synth " + std::to_string(SoundSynth::kVersion) + " rate " + std::to_string(AudioClip::kSampleRate) + "\n" +
           recipes.dump();
}

fs::path SoundCache::FileFor(const fs::path& folder, const std::string& key) {
    char name[40];
    std::snprintf(name, sizeof name, "sounds-%016" PRIx64 ".bin", Checksum(key.data(), key.size()));
    return folder / name;
}

// Checks only the size and the header; Read can still fail on damaged samples.
bool SoundCache::Holds(const std::string& key, const SoundClips& clips) const {
    const fs::path folder = this->folder();
    return !folder.empty() && OpenMatching(FileFor(folder, key), key, clips) != nullptr;
}

bool SoundCache::Read(const std::string& key, SoundClips& clips) const {
    const fs::path folder = this->folder();
    if (folder.empty()) return false;
    const fs::path path = FileFor(folder, key);
    File file = OpenMatching(path, key, clips);
    if (!file) return false;
    // Samples are gathered aside and moved into the clips only after the checksum matches, so a
    // failed Read leaves the clips unchanged.
    std::vector<std::vector<float>> samples;
    samples.reserve(clips.size());
    uint64_t checksum = 0;
    for (const auto& [name, clip] : clips) {
        std::vector<float>& s = samples.emplace_back(clip.frames());
        if (!ReadExactly(file.get(), s.data(), s.size() * sizeof(float))) return false;
        checksum = Checksum(s.data(), s.size() * sizeof(float), checksum);
    }
    uint64_t stored = 0;
    if (!ReadExactly(file.get(), &stored, sizeof stored) || stored != checksum) {
        std::fprintf(stderr, "sounds: the cached samples %s are damaged; making them again\n", path.c_str());
        return false;
    }
    size_t i = 0;
    for (auto& [name, clip] : clips) clip.samples = std::move(samples[i++]);
    return true;
}

void SoundCache::Write(const std::string& key, const SoundClips& clips) const {
    const fs::path folder = this->folder();
    if (folder.empty()) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path path = FileFor(folder, key);
    fs::path temp = path;
    // Written beside the target under a name with the process id, so that two processes do not
    // share a temporary file and the rename stays within one folder, replacing the target in one
    // step.
    temp += ".tmp" + std::to_string(::getpid());

    const Bytes header = HeaderOf(key, clips);
    const uint64_t headerChecksum = Checksum(header.data(), header.size());
    uint64_t checksum = 0;
    bool written = false;
    if (File file{std::fopen(temp.c_str(), "wb")}) {
        written = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size() &&
                  std::fwrite(&headerChecksum, sizeof headerChecksum, 1, file.get()) == 1;
        for (const auto& [name, clip] : clips) {
            const size_t bytes = clip.samples.size() * sizeof(float);
            // The header promises frames() samples; a clip whose samples are missing or short
            // makes the write fail.
            written = written && clip.samples.size() == clip.frames() &&
                      std::fwrite(clip.samples.data(), 1, bytes, file.get()) == bytes;
            checksum = Checksum(clip.samples.data(), bytes, checksum);
        }
        written = written && std::fwrite(&checksum, sizeof checksum, 1, file.get()) == 1;
        // fclose comes first in the expression so it runs even after a failed write, and its
        // result shows errors in the last flush; release() keeps FileCloser from closing the file
        // again.
        written = std::fclose(file.release()) == 0 && written;
    }
    if (written) fs::rename(temp, path, ec);
    if (!written || ec) {
        std::fprintf(stderr, "sounds: could not keep the made samples in %s\n", path.c_str());
        fs::remove(temp, ec);
    }
}

}  // namespace engine
