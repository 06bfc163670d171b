#pragma once
// Builds the match's part of the scene: the manager, every map, the camera rig, the body pool with
// its fighter template, the pellet pools, the effects and, when asked, the in-match interface and
// the headless autopilot. The physics world must be current while this runs.
//
// Tree order under "Match" is the per-step order: manager (camera, countdown), maps (the bots'
// crowd), autopilot (the sticks), bodies, pellets, effects.
#include "content/GameContent.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Camera;
class SpriteLibrary;
}  // namespace engine

class Autopilot;
class EffectsManager;
class GameManager;
class MatchUi;

struct MatchSetup {
    struct Options {
        bool withLook = true;        // map sprites
        bool withUi = false;         // the in-match interface, the menu and the search screen
        bool withAutopilot = false;  // headless: presses the local player's sticks
        engine::Camera* camera = nullptr;
        int maxAgents = 64;  // bots' path agents per map
        // More than 8 fighters: one generated square arena sized for them (benchmarks, stress runs)
        // instead of the authored maps, and a roster of that many fighters.
        int fighters = 8;
        // The game's pools are made up front for the roster and never grow while a match runs
        // (no allocation in a running match); off, they start small and grow as needed.
        bool poolsForRoster = false;
    };

    // Effects made up front per fighter with poolsForRoster: a second of hit puffs and deaths.
    static constexpr int kHitEffectsPerFighter = 6;
    static constexpr int kDeathEffectsPerEightFighters = 2;
    // Pellets made up front per fighter with poolsForRoster (the pool grows by blocks past them).
    static constexpr int kPelletsPerFighter = 6;

    engine::SceneObject* root = nullptr;
    GameManager* gameManager = nullptr;
    EffectsManager* effects = nullptr;
    Autopilot* autopilot = nullptr;
    MatchUi* ui = nullptr;

    // DefinitionsManager and UtilitiesManager must exist (the template dresses bodies from them).
    // A square arena for `fighters` fighters at the density of the authored 40 x 40 one, with a
    // grid of pillars and a spawn point in every open cell.
    static MapData BigArena(int fighters);

    static MatchSetup Create(engine::SceneObject& parent, const GameContent& content,
                             const engine::SpriteLibrary& sprites, const Options& options);
};
