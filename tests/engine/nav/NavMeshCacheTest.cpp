/*
 * Exercises a cache that answers a request for a navigation mesh from memory, from a file in a
 * folder, or by building it. The returned meshes are alike whichever way they came, so the tests
 * read the built, read and kept counters to tell which path ran. The disk tests open a new cache
 * object over the same folder, because one that already holds the entry would answer from memory.
 * The last test goes through NavMesh and checks that two meshes of one input do not lean on each
 * other's storage.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Walls are centre, half size and turn in degrees: the first covers x 9..11 and y 4..16, the
// second is a 2x2 square turned by 30. Tests copy this and change one field to get a different
// input.
const NavMeshInput kInput{{0, 0}, {20, 20}, {{{10, 10}, {1, 6}, 0}, {{4, 4}, {1, 1}, 30}}, 0.4f};

std::vector<char> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Overwrite(const fs::path& p, const std::vector<char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(NavMeshCacheTest, AnInputIsBuiltOnceAndKeptInMemory) {
    NavMeshCache cache;
    auto first = cache.Find(kInput);
    ASSERT_TRUE(first);
    EXPECT_GT(first->polygonCount, 0);
    auto again = cache.Find(kInput);
    EXPECT_EQ(again, first);
    EXPECT_EQ(cache.counts().built, 1);
    EXPECT_EQ(cache.counts().kept, 1);

    // A wall moved by a hair is another mesh.
    NavMeshInput moved = kInput;
    moved.walls[1].centre.x += 1e-4f;
    auto other = cache.Find(moved);
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    EXPECT_EQ(cache.counts().built, 2);
}

TEST(NavMeshCacheTest, MalformedInputIsRefusedAndNotKept) {
    NavMeshCache cache;
    NavMeshInput empty = kInput;
    // The floor shrinks to a point. Asking twice shows that a refusal leaves no entry behind: the
    // second call is refused too and neither counter moves.
    empty.floorMax = empty.floorMin;
    EXPECT_FALSE(cache.Find(empty));
    EXPECT_FALSE(cache.Find(empty));
    EXPECT_EQ(cache.counts().built, 0);
    EXPECT_EQ(cache.counts().kept, 0);
}

TEST(NavMeshCacheTest, ALaterRunReadsTheSameBytesFromTheFolder) {
    testsupport::TempDir dir("arena-navcache");
    const fs::path folder = dir / "cache";  // made on the first write
    NavMeshCache first;
    first.SetFolder(folder);
    auto built = first.Find(kInput);
    ASSERT_TRUE(built);
    EXPECT_TRUE(fs::exists(NavMeshCache::FileFor(folder, kInput)));

    NavMeshCache later;
    later.SetFolder(folder);
    auto read = later.Find(kInput);
    ASSERT_TRUE(read);
    EXPECT_EQ(later.counts().read, 1);
    EXPECT_EQ(later.counts().built, 0);
    EXPECT_EQ(read->data, built->data);
    EXPECT_EQ(read->polygonCount, built->polygonCount);
}

TEST(NavMeshCacheTest, ADamagedOrForeignFileIsBuiltAgainAndReplaced) {
    testsupport::TempDir dir("arena-navcache");
    std::vector<char> good;
    std::shared_ptr<const NavMeshCache::Entry> reference;
    {
        NavMeshCache c;
        c.SetFolder(dir.path());
        reference = c.Find(kInput);
        ASSERT_TRUE(reference);
        good = Bytes(NavMeshCache::FileFor(dir.path(), kInput));
    }
    NavMeshInput other = kInput;
    other.agentRadius = 0.5f;
    // A well-formed file, but for radius 0.5. Put under the name of the 0.4 input, it must be
    // turned down for what it holds, since its name looks right.
    std::vector<char> foreign;
    {
        NavMeshCache c;
        c.SetFolder(dir.path());
        ASSERT_TRUE(c.Find(other));
        foreign = Bytes(NavMeshCache::FileFor(dir.path(), other));
    }
    std::vector<char> flipped = good;
    // Flips one bit and leaves the length alone, so a size check could not notice the damage.
    flipped[flipped.size() - 7] ^= 0x20;
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    const Case cases[] = {
        {"Truncated", std::vector<char>(good.begin(), good.end() - 10)},
        {"ByteFlippedInTheMesh", flipped},
        {"AnotherInputsMeshUnderThisName", foreign},
        {"Empty", {}},
        {"NotOurs", std::vector<char>(64, 'x')},
    };
    const fs::path file = NavMeshCache::FileFor(dir.path(), kInput);
    for (const Case& c : cases) {
        Overwrite(file, c.bytes);
        // Starts with nothing in memory, so Find has to face the damaged file.
        NavMeshCache cache;
        cache.SetFolder(dir.path());
        auto entry = cache.Find(kInput);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(cache.counts().built, 1) << c.name;
        EXPECT_EQ(entry->data, reference->data) << c.name;
        EXPECT_EQ(Bytes(file), good) << c.name << ": the file is written again";
    }
}

TEST(NavMeshCacheTest, AFolderThatCannotBeWrittenStillGivesTheMesh) {
    testsupport::TempDir dir("arena-navcache");
    // The temporary stream closes at the end of this statement, leaving a plain file where the
    // cache will want a directory.
    std::ofstream(dir / "taken") << "a file where the folder should be";
    NavMeshCache cache;
    cache.SetFolder(dir / "taken");
    auto entry = cache.Find(kInput);
    ASSERT_TRUE(entry);
    EXPECT_GT(entry->polygonCount, 0);
    // The same pointer comes back: a failed write does not stop the entry from being kept in
    // memory.
    EXPECT_EQ(cache.Find(kInput), entry);
}

TEST(NavMeshCacheTest, MeshesMadeFromOneCachedBuildAreIndependentAndAlike) {
    // Drops what earlier tests in this process may have left in the shared cache.
    NavMeshCache::Shared().ForgetKept();
    auto first = std::make_unique<NavMesh>();
    NavMesh second;
    ASSERT_TRUE(first->Build(kInput.floorMin, kInput.floorMax, kInput.walls, kInput.agentRadius));
    ASSERT_TRUE(second.Build(kInput.floorMin, kInput.floorMax, kInput.walls, kInput.agentRadius));
    EXPECT_EQ(first->polygonCount(), second.polygonCount());
    // Two probes lie in the long wall, (4, 4.5) in the turned one, (-5, 7) off the floor, and
    // (19.9, 0.1) closer to the edges than the agent's radius.
    const Vec2 probes[] = {{5, 5}, {9.3f, 10}, {10, 15.8f}, {-5, 7}, {4, 4.5f}, {19.9f, 0.1f}};
    std::vector<Vec2> before;
    for (Vec2 p : probes) {
        auto a = first->FindNearestWalkable(p), b = second.FindNearestWalkable(p);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->x, b->x);
        EXPECT_EQ(a->y, b->y);
        before.push_back(*b);
    }
    // Detour writes into the data it is given: the second mesh must not share the first one's.
    first.reset();
    for (size_t i = 0; i < std::size(probes); ++i) {
        auto b = second.FindNearestWalkable(probes[i]);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->x, before[i].x);
        EXPECT_EQ(b->y, before[i].y);
    }
}
