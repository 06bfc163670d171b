#pragma once
// Local reminders shown by the device at a set local time, on a registered channel.
#include <chrono>
#include <string>
#include <vector>

namespace platform {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // the platform's default level
    bool showBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    bool canBypassDnd = false;
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    std::string title;
    std::string text;
    std::chrono::system_clock::time_point fireTime;  // when, on the device's clock
    std::string smallIcon;
    std::string largeIcon;
    bool autoCancel = true;  // removed when tapped
};

class INotifications {
public:
    virtual ~INotifications() = default;

    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // False (logged) when the channel is unknown or the time is not in the future; nothing scheduled then.
    virtual bool Schedule(const ScheduledNotification& notification) = 0;
    virtual void Cancel(int id) = 0;
    // Cancels every scheduled notification and removes those already shown.
    virtual void CancelAll() = 0;
    // What is still scheduled, soonest first.
    virtual std::vector<ScheduledNotification> List() const = 0;
    // Called every frame: shows what fell due by `now` while the game runs in the background.
    virtual void Poll(std::chrono::system_clock::time_point /*now*/) {}
};

}  // namespace platform
