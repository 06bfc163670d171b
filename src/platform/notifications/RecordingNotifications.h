#pragma once
// Notifications kept in memory only: for tests and headless runs, where nothing may pop up on a
// desktop. Keeps what is scheduled and every notification that fell due in `shown`.
#include <map>

#include "platform/notifications/INotifications.h"

namespace platform {

class RecordingNotifications : public INotifications {
public:
    void RegisterChannel(const NotificationChannel& channel) override;
    bool Schedule(const ScheduledNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;
    std::vector<ScheduledNotification> List() const override;
    void Poll(std::chrono::system_clock::time_point now) override;

    std::map<std::string, NotificationChannel> channels;
    std::vector<ScheduledNotification> shown;  // fell due and not yet removed
    int cancelAllCalls = 0;

protected:
    // Puts `due` on the screen; the recorder only keeps it.
    virtual void Show(const ScheduledNotification& due) { shown.push_back(due); }
    std::vector<ScheduledNotification> scheduled_;
};

}  // namespace platform
