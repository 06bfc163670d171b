/*
 * Sets up one complete match in memory and lets a test step it by hand. Constructing a MatchWorld
 * resets the clock and the random seed, makes its physics world the current one, loads the
 * definitions and icons, and then has MatchSetup build the match on the scene's root. Tests
 * advance it with Frame or RunSeconds and reach the match through gm. Content and sprites are
 * shared between worlds, while the clock, the random numbers and the current physics world are
 * global state that each new world takes over.
 */
#pragma once
// A small headless match for the match tests: scene, frame loop, a physics world bound to the
// loop, the content's definitions and sprites, and the match built by MatchSetup. Seeded, so a run
// is the same every time.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/ContentLoader.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/MatchSetup.h"
#include "match/PlayerScript.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"

namespace matchtest {

constexpr float kFrame = 1.0f / 60.0f;

// The content, loaded once for the whole test run (it does not change).
inline const GameContent& Content() {
    static const GameContent content = ContentLoader::Load(ARENA_CONTENT_DIR);
    return content;
}
inline const engine::SpriteLibrary& Sprites() {
    // The library is deliberately kept until the process ends, so sprites taken from it stay valid
    // for late users. A file that fails to load is reported in the test that first asks for
    // sprites, and the other files are still tried.
    static const engine::SpriteLibrary* sprites = [] {
        auto* lib = new engine::SpriteLibrary();
        std::string error;
        for (const auto& file : Content().spriteFiles)
            if (!lib->LoadSpritesFromFile(file, error)) ADD_FAILURE() << error;
        return lib;
    }();
    return *sprites;
}

struct MatchWorld {
    struct Options {
        uint64_t seed = 1;
        MatchSetup::Options setup{};
        bool withCollection = true;
    };

    // Declared first: the scene's colliders go before the world, the loop before both.
    engine::PhysicsWorld physics;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    engine::Camera camera;
    DefinitionsManager* definitions = nullptr;
    UtilitiesManager* utilities = nullptr;
    CollectionManager* collection = nullptr;
    MatchSetup match;
    GameManager* gm = nullptr;

    MatchWorld() : MatchWorld(Options{}) {}
    explicit MatchWorld(const Options& options) {
        // Clock and seed are set before anything is built, so that building the match also starts
        // from the same state each time.
        engine::Time::Reset();
        engine::Random::Seed(options.seed);
        engine::PhysicsWorld::SetCurrent(&physics);
        physics.BindTo(loop);
        camera.orthographicSize = 6.5f;

        auto lookup = [](const std::string& name) { return Sprites().Get(name); };
        auto& root = scene.root();
        definitions = &root.CreateChild("DefinitionsManager").AddBehaviour<DefinitionsManager>();
        definitions->Load(Content());
        definitions->ResolveSprites(lookup);
        utilities = &root.CreateChild("UtilitiesManager").AddBehaviour<UtilitiesManager>();
        utilities->SetTiersAndIcons(Content(), lookup);
        if (options.withCollection)
            collection = &root.CreateChild("CollectionManager").AddBehaviour<CollectionManager>();

        MatchSetup::Options setup = options.setup;
        // The world's own camera replaces whatever camera the caller put in the options.
        setup.camera = &camera;
        match = MatchSetup::Create(root, Content(), Sprites(), setup);
        gm = match.gameManager;
    }
    // The scene is emptied here, while the loop and the physics world still exist. The current
    // world is cleared only if it is still this one, so a world made current later is left alone.
    ~MatchWorld() {
        scene.root().Destroy();
        scene.CollectGarbage();
        if (engine::PhysicsWorld::current() == &physics) engine::PhysicsWorld::SetCurrent(nullptr);
    }

    void Frame(float dt = kFrame) { loop.RunFrame(dt); }
    void RunSeconds(float seconds, float dt = kFrame) {
        // Rounds to the nearest frame: 1.05 s is 63 frames, and a quotient just under 63 would
        // otherwise lose one.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) loop.RunFrame(dt);
    }
    int ShownBodies() const { return gm->GetAlivePlayerCount(); }
    // Null while the local fighter is not showing, for instance after a death or after leaving.
    PlayerScript* LocalBody() const {
        for (PlayerScript* b : gm->Bodies())
            if (b->myPlayer && b->object().activeSelf()) return b;
        return nullptr;
    }
};

}  // namespace matchtest
