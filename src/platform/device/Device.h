#pragma once
// Device services the game asks for: the system language, opening a web address, and being told
// when the application loses or regains focus (the app forwards window focus events).
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Device {
public:
    using FocusListener = std::function<void(bool focused)>;

    virtual ~Device() = default;

    // A language name as the engine spells them: "English", "Finnish", "Swedish", ... ("Unknown"
    // for a language we don't name).
    virtual std::string SystemLanguage() const = 0;
    // Opens an http(s) address in the user's browser; false (logged) for anything else or on failure.
    virtual bool OpenUrl(const std::string& url) = 0;

    // Listeners hear every change of focus, in the order they were added.
    int AddFocusListener(FocusListener listener);
    void RemoveFocusListener(int handle);
    // Called by the app on SDL_WINDOWEVENT_FOCUS_LOST / FOCUS_GAINED; repeats of the same state are ignored.
    void NotifyFocus(bool focused);
    bool focused() const { return focused_; }

private:
    struct Entry {
        int handle;
        FocusListener listener;
    };
    std::vector<Entry> listeners_;
    int nextHandle_ = 1;
    bool focused_ = true;  // a window starts in front
};

}  // namespace platform
