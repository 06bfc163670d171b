/*
 * Hands out built navmesh data by input, looking first in a short list in memory, then in a folder
 * of files, and building only when both miss. The input is flattened into a byte key that
 * identifies an entry in memory and on disk; its hash merely names the file. A mesh that was read
 * or built joins the list, and a built one is also written to the folder. The mutex guards the
 * list, the counters and the folder path but is not held while reading, building or writing, so
 * slow work does not block other lookups.
 */
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/nav/NavMeshBuilder.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[4] = {'P', 'A', 'N', 'M'};
constexpr size_t kMaxFileBytes = 64u << 20;  // far above any arena's mesh; a larger file is not ours

void Put(std::vector<unsigned char>& out, const void* p, size_t n) {
    const size_t at = out.size();
    out.resize(at + n);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (n) std::memcpy(out.data() + at, p, n);
}
template <class T>
void Put(std::vector<unsigned char>& out, T v) {
    // Copies the value's bytes in the machine's own order, so T decides the width on disk. Callers
    // cast sizes to fixed-width types to keep the layout steady.
    Put(out, &v, sizeof v);
}

// Everything the mesh depends on, bit for bit: the build's own settings, Detour's data format and the input.
std::vector<unsigned char> KeyOf(const NavMeshInput& in) {
    std::vector<unsigned char> key;
    // Two versions, five floats and the wall count take 32 bytes and each wall 20, so two walls
    // make 72. Walls go in as listed: the same walls in another order give a different key.
    key.reserve(32 + in.walls.size() * 20);
    Put(key, kNavMeshBuildVersion);
    Put(key, static_cast<uint32_t>(DT_NAVMESH_VERSION));
    for (float f : {in.floorMin.x, in.floorMin.y, in.floorMax.x, in.floorMax.y, in.agentRadius}) Put(key, f);
    Put(key, static_cast<uint32_t>(in.walls.size()));
    for (const NavBox& w : in.walls)
        for (float f : {w.centre.x, w.centre.y, w.halfExtents.x, w.halfExtents.y, w.angle}) Put(key, f);
    return key;
}

// Xors in each byte, then multiplies, letting the unsigned product wrap. It serves both the file
// names and the data checksum, so a change here makes existing cache files unusable.
uint64_t Fnv1a(const unsigned char* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Reads a T at `at`, advancing it; false past the end.
template <class T>
bool Take(const std::vector<unsigned char>& in, size_t& at, T& v) {
    // The subtraction is unsigned and relies on `at` never passing the end, so callers must check
    // the room before advancing it themselves.
    if (in.size() - at < sizeof v) return false;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return true;
}

fs::path FileOfKey(const fs::path& folder, const std::vector<unsigned char>& key) {
    // The name takes 28 characters and a terminator: 8 of prefix, 16 hex digits and 4 of suffix.
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016" PRIx64 ".bin", Fnv1a(key.data(), key.size()));
    return folder / name;
}

}  // namespace

NavMeshCache& NavMeshCache::Shared() {
    static NavMeshCache cache;
    return cache;
}

void NavMeshCache::SetFolder(fs::path folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

fs::path NavMeshCache::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

NavMeshCache::Counts NavMeshCache::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

void NavMeshCache::ForgetKept() {
    std::lock_guard lock(mutex_);
    // Entries still held by callers live on through their shared pointers, and files in the folder
    // stay.
    kept_.clear();
}

fs::path NavMeshCache::FileFor(const fs::path& folder, const NavMeshInput& input) {
    return FileOfKey(folder, KeyOf(input));
}

std::shared_ptr<const NavMeshCache::Entry> NavMeshCache::Find(const NavMeshInput& input) {
    const std::vector<unsigned char> key = KeyOf(input);
    {
        std::lock_guard lock(mutex_);
        // Compares whole keys rather than hashes, so a hash collision cannot return another
        // input's mesh.
        auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.key == key; });
        if (it != kept_.end()) {
            // Moves the hit to the back, keeping the least recently used entry in front: a hit on
            // the first of 1, 2, 3 leaves 2, 3, 1. `it` then refers to a different entry, hence
            // back() below.
            std::rotate(it, it + 1, kept_.end());
            ++counts_.kept;
            return kept_.back().entry;
        }
    }
    std::shared_ptr<const Entry> entry = Read(key);
    // Noted now, because a build below fills `entry` too and the counters must tell the two apart.
    const bool read = entry != nullptr;
    if (!entry) {
        NavMeshBlob blob;
        // A failure is not remembered, so the same bad input is tried again on the next call.
        if (!BuildNavMeshBlob(input.floorMin, input.floorMax, input.walls, input.agentRadius, blob)) return nullptr;
        auto built = std::make_shared<Entry>();
        built->data.assign(blob.data, blob.data + blob.size);
        built->polygonCount = blob.polygonCount;
        // The block comes from Detour's allocator and has been copied into the entry, so it is
        // returned with dtFree.
        dtFree(blob.data);
        Write(key, *built);
        entry = std::move(built);
    }
    std::lock_guard lock(mutex_);
    ++(read ? counts_.read : counts_.built);
    if (kept_.size() >= kMaxKept) kept_.erase(kept_.begin());
    kept_.push_back({key, entry});
    return entry;
}

std::shared_ptr<const NavMeshCache::Entry> NavMeshCache::Read(const std::vector<unsigned char>& key) const {
    // folder() returns a copy made under the lock, so a SetFolder on another thread cannot change
    // the path midway through this read.
    const fs::path folder = this->folder();
    if (folder.empty()) return nullptr;
    const fs::path path = FileOfKey(folder, key);
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // A missing file is an ordinary miss and ends here without a message. The size is checked
    // before anything is loaded into memory.
    if (ec || size > kMaxFileBytes) return nullptr;
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) return nullptr;

    size_t at = 0;
    char magic[4];
    uint32_t keySize = 0, dataSize = 0;
    int32_t polygons = 0;
    uint64_t checksum = 0;
    // The order matters: each Take advances `at`, and the key's size is checked against both the
    // wanted key and the bytes left before the comparison runs.
    const bool headerOk = Take(in, at, magic) && std::memcmp(magic, kMagic, 4) == 0 && Take(in, at, keySize) &&
                          keySize == key.size() && in.size() - at >= keySize &&
                          std::equal(key.begin(), key.end(), in.begin() + static_cast<std::ptrdiff_t>(at));
    if (!headerOk) return nullptr;  // another format, or a different input with the same hash
    at += keySize;
    // dataSize must equal the bytes left before Fnv1a reads that many, so a file cut short or with
    // extra bytes fails without reading past the end.
    if (!Take(in, at, polygons) || !Take(in, at, dataSize) || !Take(in, at, checksum) || in.size() - at != dataSize ||
        polygons <= 0 || Fnv1a(in.data() + at, dataSize) != checksum) {
        std::fprintf(stderr, "NavMesh: the cached mesh %s is damaged; building it again\n", path.c_str());
        return nullptr;
    }
    auto entry = std::make_shared<Entry>();
    entry->data.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
    entry->polygonCount = polygons;
    return entry;
}

void NavMeshCache::Write(const std::vector<unsigned char>& key, const Entry& entry) const {
    const fs::path folder = this->folder();
    if (folder.empty()) return;
    std::error_code ec;
    // An error here is not examined; if the folder is missing, opening the file below fails and is
    // reported there.
    fs::create_directories(folder, ec);
    const fs::path path = FileOfKey(folder, key);
    fs::path temp = path;
    // The process id keeps two processes storing the same mesh from writing into one temporary
    // file.
    temp += ".tmp" + std::to_string(::getpid());

    // Must match the order and widths in Read: magic, key size, key, polygon count, data size,
    // checksum, data. With a 32-byte key the data starts at byte 56.
    std::vector<unsigned char> out;
    out.reserve(64 + key.size() + entry.data.size());
    Put(out, kMagic, sizeof kMagic);
    Put(out, static_cast<uint32_t>(key.size()));
    Put(out, key.data(), key.size());
    Put(out, static_cast<int32_t>(entry.polygonCount));
    Put(out, static_cast<uint32_t>(entry.data.size()));
    Put(out, Fnv1a(entry.data.data(), entry.data.size()));
    Put(out, entry.data.data(), entry.data.size());
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        if (!file.good()) {
            // A cache that cannot be written only costs the next run a build.
            std::fprintf(stderr, "NavMesh: could not write the mesh cache %s\n", temp.c_str());
            file.close();
            fs::remove(temp, ec);
            return;
        }
    }
    // The stream was closed at the end of the block above. Renaming within one folder replaces the
    // file in a single step, so a reader finds the old file or the new one, not a half-written
    // one.
    fs::rename(temp, path, ec);
    if (ec) {
        // The message is printed before the removal, which overwrites `ec`.
        std::fprintf(stderr, "NavMesh: could not store the mesh cache %s: %s\n", path.c_str(), ec.message().c_str());
        fs::remove(temp, ec);
    }
}

}  // namespace engine
