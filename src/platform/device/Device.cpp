#include "platform/device/Device.h"

#include <algorithm>

namespace platform {

int Device::AddFocusListener(FocusListener listener) {
    listeners_.push_back({nextHandle_, std::move(listener)});
    return nextHandle_++;
}

void Device::RemoveFocusListener(int handle) {
    std::erase_if(listeners_, [handle](const Entry& e) { return e.handle == handle; });
}

void Device::NotifyFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    // A copy, so a listener may add or remove listeners while being told.
    const auto listeners = listeners_;
    for (auto& e : listeners)
        if (e.listener) e.listener(focused);
}

}  // namespace platform
