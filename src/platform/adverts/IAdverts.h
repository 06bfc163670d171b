#pragma once
// Rewarded video adverts, as the advertising service offers them: initialise once, load a
// placement, show it, and hear back through callbacks. Callbacks run on the main thread.
#include <functional>
#include <string>

namespace platform {

// How a shown advert ended.
enum class ShowCompletionState { COMPLETED, SKIPPED, UNKNOWN };

inline const char* ToString(ShowCompletionState state) {
    switch (state) {
        case ShowCompletionState::COMPLETED:
            return "COMPLETED";
        case ShowCompletionState::SKIPPED:
            return "SKIPPED";
        case ShowCompletionState::UNKNOWN:
            break;
    }
    return "UNKNOWN";
}

class IAdverts {
public:
    struct InitializationListener {
        std::function<void()> onInitializationComplete;
        std::function<void(const std::string& error, const std::string& message)> onInitializationFailed;
    };
    struct LoadListener {
        std::function<void(const std::string& placement)> onLoaded;
        std::function<void(const std::string& placement, const std::string& error, const std::string& message)>
            onFailedToLoad;
    };
    struct ShowListener {
        std::function<void(const std::string& placement, const std::string& error, const std::string& message)>
            onShowFailure;
        std::function<void(const std::string& placement)> onShowStart;
        std::function<void(const std::string& placement)> onShowClick;
        std::function<void(const std::string& placement, ShowCompletionState state)> onShowComplete;
    };

    virtual ~IAdverts() = default;

    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, InitializationListener listener) = 0;
    virtual void Load(const std::string& placement, LoadListener listener) = 0;
    virtual void Show(const std::string& placement, ShowListener listener) = 0;
};

}  // namespace platform
