#pragma once
// The match interface's parts the game draws on: MatchUi fills one while it builds the interface and
// hands it to GameManager whole. Each part may stay null (headless runs, tests without an interface);
// Show and SetText then do nothing.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Template.h"

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class VirtualJoystick;

struct MatchHud {
    engine::SceneObject* ingameUi = nullptr;
    engine::SceneObject* ingameAliveUi = nullptr;
    engine::SceneObject* ingameDeadUi = nullptr;
    engine::SceneObject* menuUi = nullptr;
    engine::SceneObject* findGameScreen = nullptr;
    engine::SceneObject* spectating = nullptr;
    engine::ui::Text* spectatingNameText = nullptr;
    engine::ui::Text* mapNameText = nullptr;  // the arena played, beside the leave button
    engine::ui::Text* respawnTimerText = nullptr;
    engine::ui::Text* respawnTitleText = nullptr;  // "RESPAWN IN", or before the first spawn of a match kEnterTitle
    static inline const std::vector<std::string> kRespawnTitle{"RESPAWN IN", "TAKAISIN"};
    static inline const std::vector<std::string> kEnterTitle{"YOU ENTER IN", "MUKAAN"};

    engine::SceneObject* gameOverRewardsHolder = nullptr;  // the game-over panel
    engine::SceneObject* gameOverTripleRewardsButton = nullptr;
    engine::ui::Text* gameOverCoinsCollectedText = nullptr;
    engine::ui::Text* gameOverXpCollectedText = nullptr;
    engine::ui::Text* gameOverScoreText = nullptr;

    VirtualJoystick* movementStick = nullptr;
    VirtualJoystick* aimStick = nullptr;

    engine::ui::Text* yourStreakText = nullptr;
    engine::SceneObject* killstreakTextPop = nullptr;
    engine::Animator* killstreakTextPopAnim = nullptr;  // its pop clip restarts at each local kill
    engine::ui::Text* killstreakTextPopText = nullptr;
    engine::ui::Text* killstreakXpTextPopText = nullptr;

    engine::Animator* ingameWeaponUiAnim = nullptr;  // "State" 0..3 lights the slot in use
    std::array<engine::ui::Image*, 4> ingameWeaponImages{};

    engine::SceneObject* ingameLeaderboardGroup = nullptr;  // rows: IngameLeaderboardElement
    engine::SceneObject* scoreboardTitle = nullptr;         // shown only above at least one row
    engine::SceneObject* killfeedGroup = nullptr;           // rows: KillfeedElement
    // New rows when a group has none hidden (the scoreboard's copy of its first row, the kill feed's
    // first row).
    engine::Template ingameLeaderboardRowTemplate;
    engine::Template killfeedRowTemplate;

    // Lives in the world, not on the canvas: placed at the view's edge in world units.
    engine::SceneObject* kingMarker = nullptr;

    static void Show(engine::SceneObject* part, bool shown);
    static void SetText(engine::ui::Text* text, const std::string& value);
    // A text in both languages, which follows a language change while it is shown.
    static void SetText(engine::ui::Text* text, const std::vector<std::string>& texts);
};
