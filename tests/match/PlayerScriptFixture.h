#pragma once
// Fighter bodies placed by hand in a small headless match: roster entries of our own, bodies from
// the real pool and template, pellets fired through the real pools, walls where a test wants them.
// No match is started, so no bot respawner runs and nothing moves unless a test says so.
#include <memory>
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "match/AmmoScript.h"
#include "match/EffectsManager.h"
#include "match/FighterTemplate.h"
#include "match/VirtualJoystick.h"

namespace fightertest {

using Item = DefinitionsManager::Item;
using engine::Vec2;

inline Item MakeItem(std::string id, DefinitionsManager::itemType type, int tier,
                     std::vector<DefinitionsManager::Stat> stats) {
    Item item;
    item.itemId = std::move(id);
    item.name = {item.itemId, item.itemId};
    item.itemType = type;
    item.tier = tier;
    item.stats = std::move(stats);
    return item;
}

struct Arena : matchtest::MatchWorld {
    std::vector<std::unique_ptr<GameManager::Player>> entries;

    Arena() : matchtest::MatchWorld(Options{.seed = 7, .setup = {.withLook = false}}) {}
    ~Arena() { gm->players.clear(); }

    // A roster entry wearing the content's first character and weapons unless told otherwise.
    GameManager::Player& Entry(bool bot, float difficulty, std::string id = "") {
        auto e = std::make_unique<GameManager::Player>();
        e->bot = bot;
        e->id = id.empty() ? (bot ? "bot" : "me") + std::to_string(entries.size()) : std::move(id);
        e->name = e->id;
        e->botDifficulty = difficulty;
        e->character = &definitions->characters.front();
        e->weapon0 = &definitions->weapons0.front();
        e->weapon1 = &definitions->weapons1.front();
        e->weapon2 = &definitions->weapons2.front();
        e->weapon3 = &definitions->weapons3.front();
        gm->players.push_back(e.get());  // the roster look-ups find it
        entries.push_back(std::move(e));
        return *entries.back();
    }

    // A prepared body standing at `at`.
    PlayerScript& Spawn(bool my, GameManager::Player& entry, Vec2 at) {
        PlayerScript* body = gm->GetNewPlayer(my);
        body->ResetPlayer(my, entry);
        Place(*body, at);
        return *body;
    }
    static void Place(PlayerScript& body, Vec2 at) {
        body.body->SetPosition(at);
        body.posLastFrame = engine::Vec3(at, 0);
    }

    AmmoScript& Fire(bool my, PlayerScript* sender, Vec2 from, Vec2 dir, float speed = 3, float range = 10) {
        AmmoScript* ammo = AmmoScript::HandleAmmo(*gm->inactiveAmmoPool, *gm->activeAmmoPool, gm->ammoTemplate, my,
                                                  sender, dir, from - dir, speed, range);
        EXPECT_NE(ammo, nullptr);
        return *ammo;
    }

    engine::SceneObject& Wall(Vec2 centre, Vec2 halfExtents) {
        engine::SceneObject& w = scene.root().CreateChild("Wall");
        w.tag = "Obstacle";
        w.SetLocalPosition({centre.x, centre.y, 0});
        w.AddBehaviour<engine::Collider>(engine::ColliderShape::Box(halfExtents), engine::ColliderCategory::Wall);
        return w;
    }

    // Physics step and contact delivery without running anyone's per-step logic.
    void Step() {
        physics.Step(engine::Time::fixedDeltaTime);
        physics.DeliverContacts();
    }

    size_t ShownEffects(engine::SceneObject* group) const {
        size_t n = 0;
        for (size_t i = 0; i < group->childCount(); ++i) n += group->child(i)->activeSelf() ? 1 : 0;
        return n;
    }
};

}  // namespace fightertest
