#pragma once
// The desktop's advertising service: it behaves like a mobile advertising SDK (initialise, load
// and show a placement; answers come through callbacks from its own thread, delivered onto the
// main thread's queue) and plays a house advert, a short animated promo of the game, full screen
// with a countdown and a close button. Closing before the end reports SKIPPED, watching to the end
// COMPLETED. The advert runs on game time (frames), so headless runs complete it after its length.
// Loads can be told to fail, for tests.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "platform/adverts/IAdverts.h"

namespace platform {

class HouseAdverts final : public IAdverts {
public:
    static constexpr float kDefaultAdvertSeconds = 5.0f;

    explicit HouseAdverts(engine::MainThreadQueue& mainThread);
    ~HouseAdverts() override;
    HouseAdverts(const HouseAdverts&) = delete;
    HouseAdverts& operator=(const HouseAdverts&) = delete;

    bool IsInitialized() const override;
    void Initialize(const std::string& gameId, bool testMode, InitializationListener listener) override;
    void Load(const std::string& placement, LoadListener listener) override;
    void Show(const std::string& placement, ShowListener listener) override;

    // Test switch: every load from now on fails with "NO_FILL".
    void SetFailToLoad(bool fail) { failToLoad_ = fail; }
    float advertSeconds = kDefaultAdvertSeconds;

    // The advert being shown: advances its clock (the display calls this every frame) and ends it
    // as COMPLETED when its time is up.
    void Tick(float dt);
    // The advert's close button: SKIPPED before the end.
    void PressClose();
    bool playing() const { return playing_; }
    float elapsed() const { return elapsed_; }
    float secondsLeft() const;

    // Blocks until every request handed to the service thread has been answered onto the queue.
    void WaitForRequests();

private:
    void Post(std::function<void()> job);
    void Finish(ShowCompletionState state);
    void Run();

    engine::MainThreadQueue& mainThread_;
    bool initialized_ = false;
    bool failToLoad_ = false;
    // Whether a placement is loaded (main thread only). Its entry stays once made, so loading
    // the same placement again copies no text.
    bool Loaded(const std::string& placement) const;
    void SetLoaded(const std::string& placement, bool loaded);
    struct Placement {
        std::string name;
        bool loaded = false;
    };
    std::vector<Placement> placements_;
    bool playing_ = false;
    float elapsed_ = 0;
    std::string showingPlacement_;
    ShowListener showing_;

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform
