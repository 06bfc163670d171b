#pragma once
// Reminders on a desktop: kept while the game runs and shown through the desktop's notification
// service (libnotify) when they fall due with the game in the background. Every change of the
// schedule is written to <dataFolder>/notifications.json so it can be seen from outside. Without a
// reachable notification service each reminder is logged instead (said once).
#include <filesystem>
#include <memory>

#include "platform/notifications/RecordingNotifications.h"

namespace platform {

class DesktopNotifications final : public RecordingNotifications {
public:
    static constexpr const char* kFileName = "notifications.json";

    DesktopNotifications(std::filesystem::path dataFolder, std::string appName);
    ~DesktopNotifications() override;

    bool Schedule(const ScheduledNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;

    bool serviceReachable() const { return reachable_; }
    const std::filesystem::path& path() const { return path_; }

private:
    void Show(const ScheduledNotification& due) override;
    void CloseShown();
    void Save() const;

    struct Native;
    std::filesystem::path path_;
    std::string appName_;
    bool reachable_ = false;
    bool toldUnreachable_ = false;
    std::unique_ptr<Native> native_;
};

}  // namespace platform
