#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "platform/adverts/HouseAdverts.h"

using platform::HouseAdverts;
using platform::IAdverts;
using platform::ShowCompletionState;

namespace {
// Records every callback with the thread it ran on.
struct Calls {
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    void Add(std::string what) {
        seen.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    }
};

IAdverts::LoadListener Loading(Calls& calls) {
    IAdverts::LoadListener l;
    l.onLoaded = [&calls](const std::string& p) { calls.Add("loaded " + p); };
    l.onFailedToLoad = [&calls](const std::string& p, const std::string& e, const std::string&) {
        calls.Add("failed " + p + " " + e);
    };
    return l;
}

IAdverts::ShowListener Showing(Calls& calls) {
    IAdverts::ShowListener l;
    l.onShowStart = [&calls](const std::string& p) { calls.Add("start " + p); };
    l.onShowFailure = [&calls](const std::string& p, const std::string& e, const std::string&) {
        calls.Add("show failed " + p + " " + e);
    };
    l.onShowComplete = [&calls](const std::string& p, ShowCompletionState s) {
        calls.Add("complete " + p + " " + platform::ToString(s));
    };
    return l;
}

// The service answers onto the queue; nothing runs until the main thread drains it.
void Settle(HouseAdverts& ads, engine::MainThreadQueue& queue) {
    ads.WaitForRequests();
    queue.Drain();
}
}  // namespace

TEST(HouseAdvertsTest, AnswersArriveOnTheMainThreadOnlyWhenItDrainsTheQueue) {
    engine::MainThreadQueue queue;
    HouseAdverts ads(queue);
    Calls calls;
    ads.Initialize("game", true, {});
    ads.Load("Rewarded", Loading(calls));
    ads.WaitForRequests();
    EXPECT_TRUE(calls.seen.empty());
    queue.Drain();
    ASSERT_EQ(calls.seen, (std::vector<std::string>{"loaded Rewarded"}));
    EXPECT_EQ(calls.threads[0], std::this_thread::get_id());

    ads.Show("Rewarded", Showing(calls));
    EXPECT_TRUE(ads.playing());
    ads.Show("Rewarded", Showing(calls));  // one advert at a time
    for (int i = 0; i < 299; ++i) ads.Tick(1.0f / 60);
    EXPECT_TRUE(ads.playing());
    ads.Tick(1.0f / 60);  // five seconds in
    EXPECT_FALSE(ads.playing());
    Settle(ads, queue);
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"loaded Rewarded", "start Rewarded",
                                                    "show failed Rewarded NOT_READY", "complete Rewarded COMPLETED"}));
}

TEST(HouseAdvertsTest, ClosingEarlySkipsAndAFailingLoadOrAnUnloadedShowFails) {
    engine::MainThreadQueue queue;
    HouseAdverts ads(queue);
    Calls calls;
    ads.Initialize("game", true, {});
    ads.Load("Rewarded", Loading(calls));
    Settle(ads, queue);
    ads.Show("Rewarded", Showing(calls));
    ads.Tick(1);
    ads.PressClose();
    Settle(ads, queue);
    // A watched video is used up: showing it again needs a new load.
    ads.Show("Rewarded", Showing(calls));
    ads.SetFailToLoad(true);
    ads.Load("Rewarded", Loading(calls));
    Settle(ads, queue);
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"loaded Rewarded", "start Rewarded", "complete Rewarded SKIPPED",
                                                    "show failed Rewarded NOT_READY", "failed Rewarded NO_FILL"}));
    for (auto id : calls.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Answers travel in reused slots: a callback that asks for the next advert (as the game's does,
// showing from its load answer) takes a slot while its own is being delivered, and each answer
// must still carry its own placement and callback, advert after advert.
TEST(HouseAdvertsTest, RequestsMadeFromACallbackKeepTheirOwnPlacementAcrossAdverts) {
    engine::MainThreadQueue queue;
    HouseAdverts ads(queue);
    Calls calls;
    ads.Initialize("game", true, {});
    for (const std::string placement : {"RewardedVideoLongName", "R2"}) {
        IAdverts::LoadListener load = Loading(calls);
        load.onLoaded = [&calls, &ads, placement](const std::string& p) {
            calls.Add("loaded " + p);
            ads.Show(placement, Showing(calls));
            ads.Load("Other", Loading(calls));  // answered after this one, under its own name
        };
        ads.Load(placement, std::move(load));
        Settle(ads, queue);
        Settle(ads, queue);
        ads.PressClose();
        Settle(ads, queue);
    }
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"loaded RewardedVideoLongName", "start RewardedVideoLongName",
                                                    "loaded Other", "complete RewardedVideoLongName SKIPPED",
                                                    "loaded R2", "start R2", "loaded Other", "complete R2 SKIPPED"}));
}

// The game throws its service away before the last drain of the queue at shutdown: answers still
// queued then reach nobody, not a service made later in the same place.
TEST(HouseAdvertsTest, AnswersOfAServiceThatIsGoneDeliverNothing) {
    engine::MainThreadQueue queue;
    Calls calls;
    {
        HouseAdverts ads(queue);
        ads.Initialize("game", true, {});
        ads.Load("Rewarded", Loading(calls));
        ads.WaitForRequests();
    }
    HouseAdverts later(queue);
    queue.Drain();
    EXPECT_TRUE(calls.seen.empty());
}
