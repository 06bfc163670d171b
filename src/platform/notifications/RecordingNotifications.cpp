/*
 * Holds the schedule as a list sorted by fire time and moves reminders to `shown` as they fall
 * due. Schedule keeps the order that Poll relies on, and Poll hands each due reminder to the
 * virtual Show, where a derived class can put it on a screen.
 */
#include "platform/notifications/RecordingNotifications.h"

#include <algorithm>
#include <cstdio>

namespace platform {

// Registering an id again replaces the earlier channel.
void RecordingNotifications::RegisterChannel(const NotificationChannel& channel) { channels[channel.id] = channel; }

bool RecordingNotifications::Schedule(const ScheduledNotification& notification) {
    if (!channels.count(notification.channelId)) {
        std::fprintf(stderr, "Notifications: unknown channel \"%s\"\n", notification.channelId.c_str());
        return false;
    }
    if (notification.fireTime <= std::chrono::system_clock::now()) {
        std::fprintf(stderr, "Notifications: \"%s\" is not in the future\n", notification.title.c_str());
        return false;
    }
    // Ids are not checked for duplicates; Cancel removes every entry with the given id.
    scheduled_.push_back(notification);
    // Stable, so reminders with equal times keep the order in which they were scheduled.
    std::stable_sort(scheduled_.begin(), scheduled_.end(),
                     [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    return true;
}

void RecordingNotifications::Cancel(int id) {
    std::erase_if(scheduled_, [id](const auto& n) { return n.id == id; });
    std::erase_if(shown, [id](const auto& n) { return n.id == id; });
}

void RecordingNotifications::CancelAll() {
    ++cancelAllCalls;
    scheduled_.clear();
    shown.clear();
}

std::vector<ScheduledNotification> RecordingNotifications::List() const { return scheduled_; }

void RecordingNotifications::Poll(std::chrono::system_clock::time_point now) {
    // With fire times 10, 20 and 30 and `now` at 20, the first two are shown and the loop stops at
    // 30.
    while (!scheduled_.empty() && scheduled_.front().fireTime <= now) {
        // Copied because the erase destroys the element, and erased before Show so that an
        // override saving the schedule no longer finds it there.
        ScheduledNotification due = scheduled_.front();
        scheduled_.erase(scheduled_.begin());
        Show(due);
    }
}

}  // namespace platform
