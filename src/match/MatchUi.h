#pragma once
#include <functional>
// The in-match interface and the two screens around it, built in code on one canvas:
//   ingameUi        leave button, scoreboard, streak counter, kill feed, streak pop-up
//     ingameAliveUi the two sticks and the weapon-slot display
//     ingameDeadUi  respawn timer and the (empty) game-over panel
//     spectating    "SPECTATING" and the name of the one being watched
//   menuUi          the group the home screen's menu is built into
//   findGameScreen  "FINDING A GAME" with a spinner
// plus the king marker, which lives in the world (it is placed at the view's edge in world units).
//
// Usage: MatchUi& ui = MatchUi::Build(root); ui.AssignTo(*GameManager::instance);
//        GameManager::instance->kingMarker = &MatchUi::BuildKingMarker(worldRoot);
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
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

    // Hands the manager its interface references and binds Leave and Play to it.
    void AssignTo(GameManager& gm);
    // Icons and tier frames of the four weapon slots (null leaves a slot empty).
    void SetWeaponSlots(const std::array<const DefinitionsManager::Item*, 4>& weapons);

    engine::ui::Canvas* canvas = nullptr;

    engine::SceneObject* ingameUi = nullptr;
    engine::SceneObject* ingameAliveUi = nullptr;
    engine::SceneObject* ingameDeadUi = nullptr;
    engine::SceneObject* menuUi = nullptr;
    engine::SceneObject* findGameScreen = nullptr;
    engine::SceneObject* spectating = nullptr;
    engine::ui::Text* spectatingNameText = nullptr;
    engine::ui::Text* respawnTimerText = nullptr;

    engine::SceneObject* gameOverPanel = nullptr;
    engine::SceneObject* gameOverRewardsHolder = nullptr;
    engine::SceneObject* gameOverTripleRewardsButton = nullptr;
    engine::ui::Text* gameOverCoinsCollectedText = nullptr;
    engine::ui::Text* gameOverXpCollectedText = nullptr;
    engine::ui::Text* gameOverScoreText = nullptr;
    engine::ui::Button* tripleRewardsButton = nullptr;

    VirtualJoystick* movementStick = nullptr;
    VirtualJoystick* aimStick = nullptr;

    engine::ui::Text* yourStreakText = nullptr;
    engine::SceneObject* killstreakTextPop = nullptr;
    engine::Animator* killstreakTextPopAnim = nullptr;
    engine::ui::Text* killstreakTextPopText = nullptr;
    engine::ui::Text* killstreakXpTextPopText = nullptr;

    engine::Animator* ingameWeaponUiAnim = nullptr;  // "State" 0..3 lights the slot in use
    std::array<engine::ui::Image*, 4> ingameWeaponImages{};
    std::array<engine::ui::Image*, 4> ingameWeaponFrames{};

    engine::SceneObject* ingameLeaderboardGroup = nullptr;
    engine::SceneObject* killfeedGroup = nullptr;

    engine::ui::Button* leaveButton = nullptr;
    engine::ui::Button* playButton = nullptr;

    // Keyboard, mouse and gamepad on the sticks (on the canvas object); the app sets its eventSystem.
    MatchInput* matchInput = nullptr;

private:
    void BuildIngame(engine::SceneObject& canvasObject);
    void BuildTopBar(engine::SceneObject& ui);
    void BuildAlive(engine::SceneObject& ui);
    void BuildDead(engine::SceneObject& ui);
    void BuildMenu(engine::SceneObject& canvasObject);
    void BuildSearch(engine::SceneObject& canvasObject);
};
