// The match's cost: one physics step of a full match (8 fighters, pellets in flight), a headless
// minute of match, and the same step in bigger arenas with 32, 128 and 512 fighters. Each prints
// the heap allocations a step makes after warm-up (pools should make that zero or close to it).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "content/ContentLoader.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "match/GameManager.h"
#include "match/MatchSetup.h"
#include "match/PlayerScript.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"

// ---------------------------------------------------------------- allocation counter

namespace {
std::atomic<long long> gAllocations{0};
}

__attribute__((noinline)) void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kStep = engine::Time::fixedDeltaTime;  // one frame = one physics step

const GameContent& Content() {
    static const GameContent content = ContentLoader::Load(ARENA_CONTENT_DIR);
    return content;
}
const engine::SpriteLibrary& Sprites() {
    static const engine::SpriteLibrary* sprites = [] {
        auto* lib = new engine::SpriteLibrary();
        std::string error;
        for (const auto& file : Content().spriteFiles) lib->LoadSpritesFromFile(file, error);
        return lib;
    }();
    return *sprites;
}

// A square arena for `fighters` fighters at the density of the authored 40 x 40 one, with a
// grid of pillars and a spawn point in every open cell.
MapData BigArena(int fighters) {
    MapData m;
    m.name = "Bench";
    m.name += std::to_string(fighters);
    const float side = std::round(40.0f * std::sqrt(static_cast<float>(fighters) / 8.0f));
    m.floorSize = {side, side};
    const float h = side / 2;
    m.walls = {{{0, h - 0.5f}, {side, 1}, 0},
               {{0, -h + 0.5f}, {side, 1}, 0},
               {{h - 0.5f, 0}, {1, side}, 0},
               {{-h + 0.5f, 0}, {1, side}, 0}};
    const int cells = static_cast<int>(side / 8);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            engine::Vec2 c{-h + 8 * (static_cast<float>(i) + 0.5f), -h + 8 * (static_cast<float>(j) + 0.5f)};
            if ((i + j) % 2 == 0)
                m.walls.push_back({c, {1.5f, 1.5f}, 0});
            else
                m.spawnPoints.push_back(c);
        }
    return m;
}

struct BenchMatch {
    engine::PhysicsWorld physics;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    engine::Camera camera;
    GameContent content;
    MatchSetup match;
    GameManager* gm = nullptr;
    std::vector<std::unique_ptr<GameManager::Player>> extras;

    explicit BenchMatch(int fighters, uint64_t seed = 11) : content(Content()) {
        engine::Time::Reset();
        engine::Random::Seed(seed);
        engine::PhysicsWorld::SetCurrent(&physics);
        physics.BindTo(loop);
        if (fighters > 8) content.maps = {BigArena(fighters)};
        auto lookup = [](const std::string& name) { return Sprites().Get(name); };
        auto& root = scene.root();
        auto& defs = root.CreateChild("DefinitionsManager").AddBehaviour<DefinitionsManager>();
        defs.Load(content);
        defs.ResolveSprites(lookup);
        root.CreateChild("UtilitiesManager").AddBehaviour<UtilitiesManager>().SetTiersAndIcons(content, lookup);
        root.CreateChild("CollectionManager").AddBehaviour<CollectionManager>();
        MatchSetup::Options o;
        o.withLook = false;
        o.withAutopilot = true;
        o.camera = &camera;
        o.maxAgents = fighters + 8;
        match = MatchSetup::Create(root, content, Sprites(), o);
        gm = match.gameManager;
        gm->StartGame();
        // Beyond the roster's seven bots: more bots of the same making, kept in the arena.
        for (int i = 8; i < fighters; ++i) {
            extras.push_back(std::make_unique<GameManager::Player>(*gm->players[static_cast<size_t>(i % 7)]));
            extras.back()->id = std::to_string(100000 + i);  // never a five-digit bot id
            extras.back()->alive = false;
        }
        TopUp();
    }
    ~BenchMatch() {
        scene.root().Destroy();
        scene.CollectGarbage();
        engine::PhysicsWorld::SetCurrent(nullptr);
    }
    void TopUp() {
        for (auto& e : extras)
            if (!e->alive)
                if (PlayerScript* body = gm->GetNewPlayer(false)) {
                    body->ResetPlayer(false, *e);
                    e->alive = true;  // the body's hit marks only roster entries dead
                }
    }
    // Extra bots are not in the roster, so the respawner leaves them; bring back the fallen.
    void ReviveFallenExtras() {
        for (auto& e : extras)
            if (e->alive && !InArena(e->id)) e->alive = false;
        TopUp();
    }
    bool InArena(const std::string& id) const {
        for (PlayerScript* b : gm->Bodies())
            if (b->attachedId == id && b->object().activeSelf()) return true;
        return false;
    }
    int Pellets() const { return static_cast<int>(gm->activeAmmoPool->childCount()); }
};

void Report(benchmark::State& state, long long allocations, long long steps, const BenchMatch& m) {
    state.counters["allocs_per_step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0;
    state.counters["fighters"] = m.gm->GetAlivePlayerCount();
    state.counters["pellets"] = m.Pellets();
}

void BM_MatchStep(benchmark::State& state) {
    BenchMatch m(8);
    for (int i = 0; i < 50 * 20; ++i) m.loop.RunFrame(kStep);  // 20 s: pools at their peak
    long long allocations = 0, steps = 0;
    for (auto _ : state) {
        long long before = gAllocations.load(std::memory_order_relaxed);
        m.loop.RunFrame(kStep);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++steps;
    }
    Report(state, allocations, steps, m);
}
BENCHMARK(BM_MatchStep);

void BM_HeadlessMinute(benchmark::State& state) {
    BenchMatch m(8);
    long long allocations = 0, steps = 0;
    for (auto _ : state) {
        m.gm->LeaveGame();
        m.gm->StartGame();
        long long before = gAllocations.load(std::memory_order_relaxed);
        for (int i = 0; i < 50 * 60; ++i) m.loop.RunFrame(kStep);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        steps += 50 * 60;
    }
    Report(state, allocations, steps, m);
    state.counters["kills"] = m.gm->summary.kills;
}
BENCHMARK(BM_HeadlessMinute)->Unit(benchmark::kMillisecond);

void BM_LargeArenaStep(benchmark::State& state) {
    const int fighters = static_cast<int>(state.range(0));
    BenchMatch m(fighters);
    for (int i = 0; i < 50 * 5; ++i) {
        m.loop.RunFrame(kStep);
        m.ReviveFallenExtras();
    }
    long long allocations = 0, steps = 0;
    for (auto _ : state) {
        long long before = gAllocations.load(std::memory_order_relaxed);
        m.loop.RunFrame(kStep);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++steps;
        state.PauseTiming();
        m.ReviveFallenExtras();
        state.ResumeTiming();
    }
    Report(state, allocations, steps, m);
}
BENCHMARK(BM_LargeArenaStep)->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
