/*
 * Schedules local reminders when the game loses the focus and cancels them when it returns. The
 * constructor hooks the device's focus changes to LeaveApplicationGlobal and
 * ResumeApplicationGlobal; leaving passes each reminder through AddNotification, which looks up
 * its texts and sets its time from `now`. Start has to register the channel that the reminders
 * name.
 */
#include "account/NotificationsManager.h"

#include <map>
#include <vector>

#include "account/SettingsManager.h"
#include "platform/device/Device.h"
#include "platform/notifications/INotifications.h"

NotificationsManager* NotificationsManager::instance = nullptr;

namespace {
using List = std::vector<std::string>;
struct Reminder {
    List title, text;
};
// Built on the first call. Both play reminders get a copy of the same texts, so they differ just
// in their type and delay.
const std::map<std::string, Reminder>& Reminders() {
    static const Reminder play{{"Continue your adventure", "Jatka seikkailua"}, {"Play now!", "Pelaa nyt!"}};
    static const std::map<std::string, Reminder> table{
        {"FreeSpin",
         {{"Your daily spin is available!", "Ilmainen pyöräytys on saatavilla!"}, {"Claim now!", "Lunasta nyt!"}}},
        {"PlayReminder0", play},
        {"PlayReminder1", play},
    };
    return table;
}
}  // namespace

NotificationsManager::NotificationsManager(platform::INotifications& notifications, platform::Device* device)
    : notifications_(notifications), device_(device) {
    instance = this;
    if (device_)
        focusHandle_ = device_->AddFocusListener([this](bool focused) {
            if (focused)
                ResumeApplicationGlobal();
            else
                LeaveApplicationGlobal();
        });
}

NotificationsManager::~NotificationsManager() {
    // The listener captures `this`, so it must be gone before the object is. A handle of 0 means
    // none was registered.
    if (device_ && focusHandle_) device_->RemoveFocusListener(focusHandle_);
    // A newer manager may have taken over the pointer; it is cleared just when it still points
    // here.
    if (instance == this) instance = nullptr;
}

std::pair<std::string, std::string> NotificationsManager::Texts(const std::string& type) {
    const auto& table = Reminders();
    auto it = table.find(type);
    if (it == table.end()) return {"", ""};
    return {SettingsManager::Translate(it->second.title), SettingsManager::Translate(it->second.text)};
}

void NotificationsManager::Start() {
    // Drops reminders still pending from an earlier run, since the player is now in the game.
    notifications_.CancelAll();
    platform::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Notifications Channel";
    channel.description = "Generic notifications";
    notifications_.RegisterChannel(channel);
}

void NotificationsManager::Update(float) { notifications_.Poll(now()); }

void NotificationsManager::AddNotification(const std::string& type, int64_t delaySeconds) {
    // Also covers zero and negative delays: 5 seconds schedules nothing, 6 does.
    if (delaySeconds < kMinDelaySeconds) return;
    platform::ScheduledNotification n;
    n.id = nextId_++;
    n.channelId = kChannelId;
    std::tie(n.title, n.text) = Texts(type);
    n.fireTime = now() + std::chrono::seconds(delaySeconds);
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    n.autoCancel = true;
    notifications_.Schedule(n);
}

void NotificationsManager::RemoveNotifications() { notifications_.CancelAll(); }

void NotificationsManager::LeaveApplicationGlobal() {
    // Two cases skip this reminder: no callback set, or a callback that returns no value.
    if (freeSpinSecondsLeft)
        if (auto left = freeSpinSecondsLeft()) AddNotification("FreeSpin", *left);
    AddNotification("PlayReminder0", kDaySeconds);
    AddNotification("PlayReminder1", kWeekSeconds);
}
