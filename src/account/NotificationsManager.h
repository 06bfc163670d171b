#pragma once
// Local reminders: when the game loses the focus, one for the next free wheel spin and two play
// reminders a day and a week later, in the selected language; when it comes back, every shown and
// scheduled reminder is cancelled.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"

namespace platform {
class INotifications;
class Device;
}  // namespace platform

class NotificationsManager : public engine::Behaviour {
public:
    static NotificationsManager* instance;
    static constexpr int kMinDelaySeconds = 6;
    static constexpr int kDaySeconds = 86400;
    static constexpr int kWeekSeconds = 604800;
    static constexpr const char* kChannelId = "channel_id";

    // `device` may be null: then only LeaveApplicationGlobal / ResumeApplicationGlobal called by hand act.
    NotificationsManager(platform::INotifications& notifications, platform::Device* device);
    ~NotificationsManager() override;

    // Title and text of a reminder type in the selected language; both empty for an unknown type.
    static std::pair<std::string, std::string> Texts(const std::string& type);

    void AddNotification(const std::string& type, int64_t delaySeconds);
    void RemoveNotifications();
    void LeaveApplicationGlobal();
    void ResumeApplicationGlobal() { RemoveNotifications(); }

    void Start() override;
    void Update(float dt) override;

    // Seconds until the next free spin; unset while the wheel's timer does not exist (no reminder then).
    std::function<std::optional<int64_t>()> freeSpinSecondsLeft;
    // The clock reminders are set by; tests move it.
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };

private:
    platform::INotifications& notifications_;
    platform::Device* device_;
    int focusHandle_ = 0;
    int nextId_ = 1;
};
