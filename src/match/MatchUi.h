#pragma once
// The in-match interface and the two screens around it, built in code on one canvas:
//   ingameUi        leave button, scoreboard, streak counter, kill feed, streak pop-up
//     ingameAliveUi the two sticks and the weapon-slot display
//     ingameDeadUi  respawn timer and the (empty) game-over panel
//     spectating    "SPECTATING" and the name of the one being watched
//   menuUi          the group the home screen's menu is built into
//   findGameScreen  "FINDING A GAME" with a spinner
// plus the king marker, which lives in the world (it is placed at the view's edge in world units).
//
// Usage: MatchUi& ui = MatchUi::Build(root);
//        ui.hud.kingMarker = &MatchUi::BuildKingMarker(worldRoot);
//        ui.AssignTo(*GameManager::instance);
#include <array>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "match/MatchHud.h"
#include "progression/DefinitionsManager.h"

namespace engine {
class Animator;
namespace ui {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class GameManager;
class HudClearance;
class MatchInput;
class VirtualJoystick;
class IngameLeaderboardElement;
class KillfeedElement;

class MatchUi : public engine::Behaviour {
public:
    static constexpr int kScoreboardRows = 3;
    static constexpr int kKillfeedRows = 5;
    static constexpr int kCanvasSortOrder = 10;
    // The pop-up's clip, restarted at every local kill.
    static constexpr std::string_view kStreakPopAnim = "KillstreakPopAnim";
    // Kills that bring each weapon slot in.
    static constexpr std::array<int, 4> kSlotStreaks{0, 2, 5, 8};

    // Builds the whole tree under a new canvas object "MatchUi" under `parent`; the groups start the
    // way the menu shows them (menuUi shown, the rest hidden).
    static MatchUi& Build(engine::SceneObject& parent);
    // The king marker: an arrow pointing along +x from its tip, drawn above the fighters.
    static engine::SceneObject& BuildKingMarker(engine::SceneObject& worldParent);
    // Row builders; the scoreboard and the kill feed copy these when all their rows are in use.
    static engine::SceneObject& BuildScoreboardRow(engine::SceneObject& group);
    static engine::SceneObject& BuildKillfeedRow(engine::SceneObject& group);
    static engine::Template ScoreboardRowTemplate() { return BuildScoreboardRow; }
    static engine::Template KillfeedRowTemplate() { return BuildKillfeedRow; }

    // Hands the manager the interface (`hud`) and binds Leave, Play and Triple rewards to it.
    void AssignTo(GameManager& gm);
    // Icons and tier frames of the four weapon slots (null leaves a slot empty).
    void SetWeaponSlots(const std::array<const DefinitionsManager::Item*, 4>& weapons);

    engine::ui::Canvas* canvas = nullptr;

    // What the game draws on; AssignTo hands it over (the king marker is set by whoever builds it).
    MatchHud hud;
    engine::ui::Button* tripleRewardsButton = nullptr;
    std::array<engine::ui::Image*, 4> ingameWeaponFrames{};

    engine::ui::Button* leaveButton = nullptr;
    engine::ui::Button* playButton = nullptr;

    // Keyboard, mouse and gamepad on the sticks (on the canvas object); the app sets its eventSystem.
    MatchInput* matchInput = nullptr;
    // Fades the top panels while the local fighter stands under them (on the canvas object).
    HudClearance* clearance = nullptr;

private:
    void BuildIngame(engine::SceneObject& canvasObject);
    void BuildTopBar(engine::SceneObject& ui);
    void BuildAlive(engine::SceneObject& ui);
    void BuildDead(engine::SceneObject& ui);
    void BuildMenu(engine::SceneObject& canvasObject);
    void BuildSearch(engine::SceneObject& canvasObject);
};
