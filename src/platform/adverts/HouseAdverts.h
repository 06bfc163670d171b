#pragma once
// The desktop's advertising service: it behaves like a mobile advertising SDK (initialise, load
// and show a placement; answers come through callbacks from its own thread, delivered onto the
// main thread's queue) and plays a house advert, a short animated promo of the game, full screen
// with a countdown and a close button. Closing before the end reports SKIPPED, watching to the end
// COMPLETED. The advert runs on game time (frames), so headless runs complete it after its length.
// Loads can be told to fail, for tests.
#include <condition_variable>
#include <cstdint>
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
    // One answer on its way to the main thread. Slots are reused, so an advert's answers cost no
    // allocation once the first advert has made them: the worker is handed a slot's number and
    // posts back a call small enough for the queue to hold without the heap.
    enum class AnswerKind { Initialized, Loaded, LoadFailed, ShowFailed, Started, Completed };
    struct Answer {
        AnswerKind kind = AnswerKind::Initialized;
        bool inUse = false;
        bool failed = false;
        const char* why = "";
        ShowCompletionState state = ShowCompletionState::UNKNOWN;
        std::string placement;
        InitializationListener init;
        LoadListener load;
        ShowListener show;  // only the callback this answer calls is set
    };
    // A free slot (main thread only), marked taken.
    Answer& TakeSlot(AnswerKind kind, const std::string& placement);
    // Hands the slot to the service thread, which answers it onto the main thread's queue.
    void Post(const Answer& answer);
    void Deliver(size_t slot);
    void Finish(ShowCompletionState state);
    void Run();

    static uint32_t Register();

    engine::MainThreadQueue& mainThread_;
    const uint32_t id_;  // among the services alive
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
    std::vector<Answer> answers_;  // main thread only
    std::string delivered_;        // the placement of the answer being delivered

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<size_t> jobs_;  // slots waiting for the service thread, oldest from jobsHead_
    size_t jobsHead_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform
