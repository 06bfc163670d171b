/*
 * Tests the reminders that are scheduled when the player leaves the game and cleared when they
 * return. The manager runs in a small scene with a recorder in place of the system's
 * notifications, a device whose focus the test switches, and a clock the test can move. Losing
 * focus leads to scheduling and regaining it to clearing, and two tests compare the recorder's
 * lists after such steps. The last test covers the desktop backend and the file it writes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AccountFixture.h"
#include "account/NotificationsManager.h"
#include "account/SettingsManager.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/RecordingNotifications.h"

namespace {

using Clock = std::chrono::system_clock;

// The tests use only the focus signal inherited from Device. The two overrides give fixed answers.
class FocusDevice final : public platform::Device {
public:
    std::string SystemLanguage() const override { return "English"; }
    bool OpenUrl(const std::string&) override { return false; }
};

struct Reminders {
    explicit Reminders(std::optional<int64_t> freeSpin) {
        manager =
            &scene.root().CreateChild("NotificationsManager").AddBehaviour<NotificationsManager>(recorder, &device);
        // Reads start at every call, so a test moves the manager's time by changing that field.
        manager->now = [this] { return start; };
        manager->freeSpinSecondsLeft = [freeSpin] { return freeSpin; };
        manager->Start();
    }
    // Gives each reminder as whole seconds after start with its title and text joined. The offsets
    // are right only while start has not been moved since scheduling.
    std::vector<std::pair<int64_t, std::string>> Scheduled() const {
        std::vector<std::pair<int64_t, std::string>> out;
        for (const auto& n : recorder.List())
            out.push_back({std::chrono::duration_cast<std::chrono::seconds>(n.fireTime - start).count(),
                           n.title + " | " + n.text});
        return out;
    }
    // Ahead of the real clock, so every reminder lies in the future.
    Clock::time_point start = Clock::now() + std::chrono::hours(1);
    platform::RecordingNotifications recorder;
    FocusDevice device;
    // Declared after the recorder and the device, so the scene and the manager in it are destroyed
    // before the two objects the manager was given.
    engine::Scene scene;
    NotificationsManager* manager = nullptr;
};

const std::string kPlayEn = "Continue your adventure | Play now!";
const std::string kPlayFi = "Jatka seikkailua | Pelaa nyt!";

}  // namespace

TEST(NotificationsManagerTest, LosingFocusSchedulesTheRemindersInTheSelectedLanguage) {
    // The reminders come after the free spin's wait, after one day (86400 s) and after seven days
    // (604800 s). A spin due in 5 seconds or less, or with no known time, gets none: 5 leaves two
    // reminders, 6 gives three. Language 0 is English and 1 is Finnish.
    struct Case {
        int language;
        std::optional<int64_t> freeSpin;
        std::vector<std::pair<int64_t, std::string>> expected;
    } cases[] = {
        {0, 3600, {{3600, "Your daily spin is available! | Claim now!"}, {86400, kPlayEn}, {604800, kPlayEn}}},
        {1, 7200, {{7200, "Ilmainen pyöräytys on saatavilla! | Lunasta nyt!"}, {86400, kPlayFi}, {604800, kPlayFi}}},
        {0, 5, {{86400, kPlayEn}, {604800, kPlayEn}}},  // the spin is as good as ready
        {0, 6, {{6, "Your daily spin is available! | Claim now!"}, {86400, kPlayEn}, {604800, kPlayEn}}},
        {1, std::nullopt, {{86400, kPlayFi}, {604800, kPlayFi}}},
    };
    for (const auto& c : cases) {
        // The language is static and shared by the whole test program, so it is set before the
        // reminders are made and put back to 0 at the end.
        SettingsManager::selectedLanguage = c.language;
        Reminders r(c.freeSpin);
        ASSERT_TRUE(r.recorder.channels.count("channel_id"));
        EXPECT_EQ(r.recorder.channels["channel_id"].name, "Notifications Channel");
        r.device.NotifyFocus(false);
        EXPECT_EQ(r.Scheduled(), c.expected);
        for (const auto& n : r.recorder.List()) {
            EXPECT_EQ(n.smallIcon, "icon_0");
            EXPECT_EQ(n.largeIcon, "icon_1");
        }
        r.device.NotifyFocus(true);
        EXPECT_TRUE(r.recorder.List().empty());
    }
    SettingsManager::selectedLanguage = 0;
}

TEST(NotificationsManagerTest, LeavingTwiceSchedulesTwiceAndComingBackRemovesShownOnes) {
    Reminders r(100);
    r.manager->LeaveApplicationGlobal();
    r.manager->LeaveApplicationGlobal();
    // Each leave adds its own three reminders, at 100 s, one day and seven days. A second leave
    // does not replace the first set.
    EXPECT_EQ(r.recorder.List().size(), 6u);
    // A day passes in the background: the spin and the first play reminder are shown.
    r.start += std::chrono::seconds(NotificationsManager::kDaySeconds);
    // The clock now stands exactly one day on, and a reminder due at that very moment counts as
    // shown. Two spin and two one-day reminders are out, and the two for the seventh day still
    // wait.
    r.manager->Update(0);
    EXPECT_EQ(r.recorder.shown.size(), 4u);
    EXPECT_EQ(r.recorder.List().size(), 2u);
    r.manager->ResumeApplicationGlobal();
    EXPECT_TRUE(r.recorder.shown.empty());
    EXPECT_TRUE(r.recorder.List().empty());
    // A key without texts gives a pair of empty strings.
    EXPECT_EQ(NotificationsManager::Texts("Other"), std::make_pair(std::string(), std::string()));
}

TEST(NotificationsManagerTest, DesktopRecordsTheScheduleInTheDataFolder) {
    accounttest::TempDir dir;
    platform::DesktopNotifications desktop(dir.path(), "Pellet Arena test");
    platform::NotificationChannel channel;
    channel.id = "channel_id";
    desktop.RegisterChannel(channel);
    platform::ScheduledNotification n;
    n.id = 3;
    n.channelId = "channel_id";
    n.title = "Jatka seikkailua";
    n.fireTime = Clock::now() + std::chrono::hours(24);
    // Scheduling needs a registered channel. The second try names an unknown one, is refused and
    // leaves the saved list at one entry.
    ASSERT_TRUE(desktop.Schedule(n));
    n.channelId = "unknown";
    EXPECT_FALSE(desktop.Schedule(n));
    auto read = [&] {
        // Opens the file anew each time, so the checks see what is on disk right after the call
        // and not what the object holds in memory.
        std::ifstream f(dir.path() / platform::DesktopNotifications::kFileName);
        return nlohmann::json::parse(f);
    };
    auto saved = read();
    ASSERT_EQ(saved["scheduled"].size(), 1u);
    EXPECT_EQ(saved["scheduled"][0]["title"], "Jatka seikkailua");
    desktop.CancelAll();
    EXPECT_TRUE(read()["scheduled"].empty());
}
