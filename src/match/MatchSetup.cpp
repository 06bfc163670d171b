/*
 * Grows the match's scene tree in one pass and wires the parts to the manager as it goes. Children
 * are created in the order they must run each step, so a part that needs something made later gets
 * its object early and its behaviour at the end, as the autopilot does. More than eight fighters
 * swap the authored maps for one generated arena. The sticks come either from the interface or
 * from bare objects, and the manager's `hud` must hold them before the autopilot is joined to it.
 */
#include "match/MatchSetup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "match/AmmoScript.h"
#include "match/Autopilot.h"
#include "match/CrowdStep.h"
#include "match/EffectsManager.h"
#include "match/FighterTemplate.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/MatchUi.h"
#include "match/UtilitiesManager.h"
#include "match/VirtualJoystick.h"
#include "progression/DefinitionsManager.h"

using engine::SceneObject;

namespace {
constexpr int kAuthoredFighters = 8;  // the roster the authored maps are made for
}  // namespace

MapData MatchSetup::BigArena(int fighters) {
    MapData m;
    m.name = "Arena" + std::to_string(fighters);
    // Area grows with the fighter count, so the side grows with its square root: 32 fighters give
    // 40 * sqrt(4) = 80.
    const float side = std::round(40.0f * std::sqrt(static_cast<float>(fighters) / 8.0f));
    m.floorSize = {side, side};
    const float h = side / 2;
    m.walls = {{{0, h - 0.5f}, {side, 1}, 0},
               {{0, -h + 0.5f}, {side, 1}, 0},
               {{h - 0.5f, 0}, {1, side}, 0},
               {{-h + 0.5f, 0}, {1, side}, 0}};
    // Whole cells of 8 only: 16 fighters give a side of 57 and 7 cells, which leaves a strip 1
    // wide at the far edges.
    const int cells = static_cast<int>(side / 8);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const engine::Vec2 c{-h + 8 * (static_cast<float>(i) + 0.5f), -h + 8 * (static_cast<float>(j) + 0.5f)};
            // A checkerboard: with 10 x 10 cells, 50 get a pillar and 50 a spawn point.
            if ((i + j) % 2 == 0)
                m.walls.push_back({c, {1.5f, 1.5f}, 0});
            else
                m.spawnPoints.push_back(c);
        }
    return m;
}

MatchSetup MatchSetup::Create(SceneObject& parent, const GameContent& content, const engine::SpriteLibrary& sprites,
                              const Options& options) {
    MatchSetup s;
    s.root = &parent.CreateChild("Match");
    SceneObject& world = *s.root;

    SceneObject& gmObj = world.CreateChild("GameManager");
    GameManager& gm = gmObj.AddBehaviour<GameManager>();
    s.gameManager = &gm;
    gm.camera = options.camera;

    // The order of its children is the map index that MatchRules::PickMap returns.
    gm.mapsHolder = &world.CreateChild("Maps");
    const bool big = options.fighters > kAuthoredFighters;
    // The local player is the one not counted: 32 fighters are 31 bots.
    if (big) gm.botCount = options.fighters - 1;
    const std::vector<MapData> bigMaps =
        big ? std::vector<MapData>{BigArena(options.fighters)} : std::vector<MapData>{};
    for (const MapData& map : big ? bigMaps : content.maps) {
        MapScript& m = MapScript::Build(*gm.mapsHolder, map, options.withLook);
        // 100 fighters raise the default 64 to 108; 32 leave it at 64.
        m.maxAgents = big ? std::max(options.maxAgents, options.fighters + 8) : options.maxAgents;
        // Each map starts switched off, so building them shows none.
        m.object().SetActive(false);
    }

    // The autopilot presses the sticks before the bodies read them.
    SceneObject* autopilotObj = options.withAutopilot ? &world.CreateChild("Autopilot") : nullptr;

    gm.cameraToFollow = &world.CreateChild("CameraRig");
    if (options.camera)
        gm.cameraToFollow->SetLocalPosition({options.camera->position.x, options.camera->position.y, 0});

    gm.playerPool = &world.CreateChild("PlayerPool");
    const engine::Sprite* empty = UtilitiesManager::instance ? UtilitiesManager::instance->emptySprite : nullptr;
    if (DefinitionsManager::instance)
        gm.playerTemplate = FighterTemplate::Make(sprites, DefinitionsManager::instance->characters, empty);

    // After the bodies, so the crowd plans while the rest of the step and the frame run.
    world.CreateChild("CrowdStep").AddBehaviour<CrowdStep>().game = &gm;

    SceneObject& pellets = world.CreateChild("Pellets");
    gm.inactiveAmmoPool = &pellets.CreateChild("InactiveAmmo");
    gm.activeAmmoPool = &pellets.CreateChild("ActiveAmmo");
    gm.ammoTemplate = AmmoScript::MakeTemplate(&sprites);

    s.effects = &EffectsManager::Create(world, &sprites);
    if (options.poolsForRoster) {
        const int n = std::max(options.fighters, kAuthoredFighters);
        // Deaths are counted per started group of eight: 9 fighters reserve 54 hit and 4 death
        // effects.
        s.effects->Reserve(static_cast<size_t>(kHitEffectsPerFighter * n),
                           static_cast<size_t>(kDeathEffectsPerEightFighters * ((n + 7) / 8)));
        AmmoScript::MakePellets(*gm.inactiveAmmoPool, gm.ammoTemplate, static_cast<size_t>(kPelletsPerFighter * n));
    }

    if (options.withUi) {
        SceneObject& kingMarker = MatchUi::BuildKingMarker(world);
        kingMarker.SetActive(false);
        s.ui = &MatchUi::Build(parent);
        // Set before AssignTo, which copies the whole `hud` into the manager; a later change here
        // would not reach it.
        s.ui->hud.kingMarker = &kingMarker;
        s.ui->AssignTo(gm);
    } else {
        // Sticks without a picture: the autopilot (or a test) presses them.
        SceneObject& sticks = world.CreateChild("Sticks");
        gm.hud.movementStick = &sticks.CreateChild("MovementStick").AddBehaviour<VirtualJoystick>();
        gm.hud.aimStick = &sticks.CreateChild("AimStick").AddBehaviour<VirtualJoystick>();
    }

    if (autopilotObj) {
        s.autopilot = &autopilotObj->AddBehaviour<Autopilot>();
        s.autopilot->game = &gm;
        s.autopilot->movementStick = gm.hud.movementStick;
        s.autopilot->aimStick = gm.hud.aimStick;
    }
    return s;
}
