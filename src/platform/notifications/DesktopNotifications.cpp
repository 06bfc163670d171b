/*
 * Adds a desktop popup and a JSON mirror to the in-memory schedule of the base class. The base's
 * Poll takes due reminders off the schedule and calls Show here, which records, saves and then
 * tries libnotify. Whether that service can be used is decided in the constructor and can later
 * only change from yes to no. Popups that were shown stay referenced in Native so that CancelAll
 * can withdraw them.
 */
#include "platform/notifications/DesktopNotifications.h"

#include <libnotify/notify.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SharedLibrary.h"

namespace platform {

namespace {

// libnotify is opened by the first desktop that asks for it, not linked: runs that never show a
// reminder (headless ones) then never load it and the GLib, GIO and gdk-pixbuf trees it brings.
#define ARENA_NOTIFY_FUNCTIONS(X)                                                                              \
    X(notify_is_initted)                                                                                       \
    X(notify_init)                                                                                             \
    X(notify_get_server_caps) X(notify_get_server_info) X(notify_notification_new) X(notify_notification_show) \
        X(notify_notification_close) X(g_list_free_full) X(g_free) X(g_object_unref) X(g_error_free)

// The one function list makes both these pointers and their lookup in LoadNotify, so a function
// added to the list gets both.
struct NotifyApi {
    ARENA_NOTIFY_FUNCTIONS(ARENA_LIBRARY_POINTER)
};

const NotifyApi* LoadNotify() {
    return engine::SharedLibrary::LoadOnce<NotifyApi>(
        "libnotify.so.4", "Notifications: ", [](engine::SharedLibrary& library, NotifyApi& api) {
            return true ARENA_NOTIFY_FUNCTIONS(ARENA_LIBRARY_FIND);
        });
}

}  // namespace

// The pointer `api` may be null, but `shown` gains entries only after a successful call through
// it, so loops over `shown` may use it unchecked.
struct DesktopNotifications::Native {
    const NotifyApi* api = LoadNotify();
    // Holds one GObject reference per popup, released in CloseShown or the destructor.
    std::vector<NotifyNotification*> shown;
};

DesktopNotifications::DesktopNotifications(std::filesystem::path dataFolder, std::string appName)
    : path_(std::move(dataFolder) / kFileName), appName_(std::move(appName)), native_(std::make_unique<Native>()) {
    // notify_init only names the application; whether a service answers shows at the first message.
    const NotifyApi* api = native_->api;
    reachable_ = api && (api->notify_is_initted() || api->notify_init(appName_.c_str()));
    if (reachable_) {
        GList* caps = api->notify_get_server_caps();
        // A null capability list can mean either no answer or an empty list, so the server
        // information is asked for before giving up.
        reachable_ = caps != nullptr || api->notify_get_server_info(nullptr, nullptr, nullptr, nullptr);
        // The caller owns both the list and its strings, hence g_free for each element.
        if (caps) api->g_list_free_full(caps, api->g_free);
    }
    // Nothing is scheduled yet, so this replaces the file of an earlier run with empty lists.
    Save();
}

// Drops the references without asking the service to close the popups, unlike CloseShown.
DesktopNotifications::~DesktopNotifications() {
    for (NotifyNotification* n : native_->shown) native_->api->g_object_unref(n);
}

bool DesktopNotifications::Schedule(const ScheduledNotification& notification) {
    const bool ok = RecordingNotifications::Schedule(notification);
    // A refused reminder leaves the schedule as it was, so there is nothing new to write.
    if (ok) Save();
    return ok;
}

void DesktopNotifications::Cancel(int id) {
    RecordingNotifications::Cancel(id);
    Save();
}

void DesktopNotifications::CancelAll() {
    RecordingNotifications::CancelAll();
    CloseShown();
    Save();
}

void DesktopNotifications::CloseShown() {
    const NotifyApi* api = native_->api;
    for (NotifyNotification* n : native_->shown) {
        api->notify_notification_close(n, nullptr);
        api->g_object_unref(n);
    }
    native_->shown.clear();
}

void DesktopNotifications::Show(const ScheduledNotification& due) {
    // Recorded and saved before the service is tried, so the file lists the reminder under "shown"
    // even if the popup fails.
    RecordingNotifications::Show(due);
    Save();
    if (reachable_) {
        const NotifyApi* api = native_->api;
        NotifyNotification* n = api->notify_notification_new(due.title.c_str(), due.text.c_str(), nullptr);
        GError* error = nullptr;
        if (api->notify_notification_show(n, &error)) {
            // The reference from notify_notification_new is kept here, not released, because
            // closing the popup later needs the object.
            native_->shown.push_back(n);
            return;
        }
        std::fprintf(stderr, "Notifications: the desktop refused a reminder: %s\n", error ? error->message : "?");
        if (error) api->g_error_free(error);
        api->g_object_unref(n);
        // One refusal turns popups off for the rest of this object's life. The refused reminder
        // itself falls through to the log below.
        reachable_ = false;
    }
    if (!toldUnreachable_) {
        std::fprintf(stderr, "Notifications: no desktop notification service; reminders are only logged\n");
        toldUnreachable_ = true;
    }
    std::fprintf(stderr, "Notifications: %s - %s\n", due.title.c_str(), due.text.c_str());
}

void DesktopNotifications::Save() const {
    nlohmann::ordered_json out{{"version", 1}};
    auto& list = out["scheduled"] = nlohmann::ordered_json::array();
    // Fire times are written as whole seconds since the epoch, the fraction cut off: 100.9 s
    // becomes 100.
    for (const auto& n : scheduled_)
        list.push_back(
            {{"id", n.id},
             {"channel", n.channelId},
             {"title", n.title},
             {"text", n.text},
             {"fireTime", std::chrono::duration_cast<std::chrono::seconds>(n.fireTime.time_since_epoch()).count()}});
    // Adding this key may move the members of an ordered_json, which keeps them in a vector, so
    // `list` must not be used from here on.
    auto& done = out["shown"] = nlohmann::ordered_json::array();
    for (const auto& n : shown) done.push_back({{"id", n.id}, {"title", n.title}});
    // Written beside and renamed over, so a crash leaves the old schedule or the new one.
    std::error_code ec;
    // Works on a copy because concat changes its path in place. The temporary file sits in the
    // same folder, which keeps the rename within one directory.
    const auto tmp = std::filesystem::path(path_).concat(".tmp");
    {
        std::ofstream f(tmp, std::ios::trunc);
        if (!f) {
            std::fprintf(stderr, "Notifications: cannot write %s\n", tmp.string().c_str());
            return;
        }
        // The enclosing block ends right after this so that the stream is flushed and closed
        // before the rename.
        f << out.dump(1) << "\n";
    }
    std::filesystem::rename(tmp, path_, ec);
    if (ec) std::fprintf(stderr, "Notifications: cannot write %s: %s\n", path_.string().c_str(), ec.message().c_str());
}

}  // namespace platform
