#include "app/HeadlessDriver.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "account/NotificationsManager.h"
#include "app/EconomyDriver.h"
#include "app/Game.h"
#include "app/HeadlessLoadout.h"
#include "app/ShotScreens.h"
#include "match/GameManager.h"
#include "platform/device/SdlDevice.h"
#include "platform/notifications/INotifications.h"
#include "progression/LevelManager.h"

namespace {
constexpr float kDefaultSeconds = 6.0f;  // past the intro and login screens
}  // namespace

int HeadlessDriver::Run(ShotScreens& shots) {
    const Options& options = *game_.parts().options;
    // A drawn frame first gives the screens the screenshot's size to lay themselves out for.
    if (!options.screenshot.empty()) game_.DrawFrame();
    if (options.matchSeconds > 0) {
        // Start-up and the search screen come first; a match that never starts ends the run anyway.
        const float limit = options.matchSeconds + 120.0f;
        const MatchRecorder& recorder = game_.match().gameManager->recorder;
        while (!game_.quitting() && game_.gameTime() < limit &&
               !(recorder.recording() && recorder.seconds() >= options.matchSeconds))
            game_.Frame(kFrame);
    } else {
        float seconds = options.seconds > 0 ? options.seconds : kDefaultSeconds;
        const auto frames = static_cast<int64_t>(std::ceil(seconds / kFrame - 1e-4f));
        for (int64_t i = 0; i < frames && !game_.quitting(); ++i) game_.Frame(kFrame);
    }
    WaitForAskedEconomyScreen();
    // A run shorter than the sound synthesis still refuses a broken recipe.
    if (const int code = game_.WaitForSounds(); code != 0) return code;
    if (IsShotScreen(options.screen)) shots.OpenForShot(*this);
    if (!options.screenshot.empty()) {
        std::string error;
        if (!game_.RenderScreenshot(options.screenshot, error)) {
            std::fprintf(stderr, "screenshot failed: %s\n", error.c_str());
            return 1;
        }
    }
    LeaveAndCollectLevels();
    LeaveAndListReminders();
    return game_.Finish();
}

void HeadlessDriver::WaitForAskedEconomyScreen() {
    if (!economy_ || !economy_->showingScreen() || economy_->screenOpened()) return;
    // A run that ended before the menu was ready goes on until the asked screen has opened,
    // then long enough for its pop-in; a start-up that never reaches the menu still ends.
    constexpr float kLimit = 60.0f;
    const float start = game_.gameTime();
    while (!game_.quitting() && !economy_->screenOpened() && game_.gameTime() - start < kLimit) game_.Frame(kFrame);
    for (int i = 0; i < static_cast<int>(1.0f / kFrame) && !game_.quitting(); ++i) game_.Frame(kFrame);
}

void HeadlessDriver::Frame() {
    const bool menuReady = game_.menuReady();
    if (economy_) economy_->Frame(menuReady, game_.inMatch());
    if (playPressed_ || !menuReady) return;
    const Game::Parts parts = game_.parts();
    if (!parts.match->gameManager) return;
    if (ShotScreens::Asked(*parts.options)) return;  // stays in the menu for the asked screen
    // The menu's errands (a spin, a purchase) are finished first.
    if (economy_ && economy_->busy()) return;
    playPressed_ = true;
    // Before the match the autopilot wears the best it has unlocked, then presses Play.
    if (parts.collection) HeadlessLoadout::EquipBest(*parts.collection);
    parts.match->gameManager->FindGame();
}

void HeadlessDriver::LeaveAndCollectLevels() {
    const Game::Parts parts = game_.parts();
    GameManager* manager = parts.match->gameManager;
    LevelManager* levels = parts.levels;
    if (!manager || !GameManager::gameOn) return;
    if (levels) levels->QueueOwedLevels();  // also those a run closed mid-match left owed
    const std::vector<int32_t> reached = levels ? levels->levelsUnlocked : std::vector<int32_t>{};
    manager->LeaveGame();
    for (int32_t level : reached) {
        nlohmann::ordered_json entry{{"level", level}};
        auto& rewards = entry["rewards"] = nlohmann::ordered_json::array();
        for (const auto& r : levels->GetLevelRewards(level))
            rewards.push_back(r.type == "Item" && r.item ? r.item->itemId : r.type + " " + std::to_string(r.amount));
        levelsReached_.push_back(entry);
    }
    // Each level-up screen pays as it is shown; the player continues until none is left.
    for (int i = 0; i < 100 && levels && levels->newLevelView.shown; ++i) {
        levels->ContinueFromNewLevel();
        game_.Frame(kFrame);
    }
}

void HeadlessDriver::LeaveAndListReminders() {
    const Game::Parts parts = game_.parts();
    if (!parts.device || !parts.reminders || !parts.notifications) return;
    parts.device->NotifyFocus(false);
    const auto now = parts.reminders->now();
    reminders_ = nlohmann::ordered_json::array();
    for (const auto& n : parts.notifications->List())
        reminders_.push_back({{"title", n.title},
                              {"text", n.text},
                              {"inSeconds", std::chrono::duration_cast<std::chrono::seconds>(
                                                n.fireTime - now + std::chrono::milliseconds(500))
                                                .count()}});
}
