#pragma once
// Built walkable areas kept by what they were built from, so that a map's mesh is built once: kept in
// memory for the rest of the process, and written to a cache folder (when one is set) for later runs.
// A cached mesh is the very bytes a build gives, so a match plays the same whether its mesh was built
// or found. Files are checked (format, the whole input, size, checksum) and rebuilt when they do not
// match; they are written to a temporary name and renamed, so runs sharing the folder never see half
// a file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

struct NavMeshInput {
    Vec2 floorMin, floorMax;
    std::vector<NavBox> walls;
    float agentRadius = 0;
};

class NavMeshCache {
public:
    struct Entry {
        std::vector<unsigned char> data;  // Detour tile data as built; copy it before handing it to Detour
        int polygonCount = 0;
    };

    // The one cache of the process.
    static NavMeshCache& Shared();

    // Where meshes are kept between runs; empty keeps them in memory only.
    void SetFolder(std::filesystem::path folder);
    std::filesystem::path folder() const;

    // The mesh for `input`: kept, else read from the folder, else built (then kept, and written to the
    // folder). Null when the input is malformed or nothing is walkable.
    std::shared_ptr<const Entry> Find(const NavMeshInput& input);

    // Forgets the meshes kept in memory (the folder is left as it is).
    void ForgetKept();

    // How the meshes asked for so far were found.
    struct Counts {
        int kept = 0;   // already in memory
        int read = 0;   // read from the folder
        int built = 0;  // built here
    };
    Counts counts() const;

    // The cache file of `input` in `folder`.
    static std::filesystem::path FileFor(const std::filesystem::path& folder, const NavMeshInput& input);

private:
    static constexpr size_t kMaxKept = 8;  // maps of a game, with room for tests' odd shapes
    struct Kept {
        std::vector<unsigned char> key;
        std::shared_ptr<const Entry> entry;
    };
    std::shared_ptr<const Entry> Read(const std::vector<unsigned char>& key) const;
    void Write(const std::vector<unsigned char>& key, const Entry& entry) const;

    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    std::vector<Kept> kept_;  // most recently used last
    Counts counts_;
};

}  // namespace engine
