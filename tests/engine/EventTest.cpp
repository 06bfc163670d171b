/*
 * Checks how long an event's callbacks stay connected, using vectors and counters that the
 * callbacks fill in. Subscribe hands back a Subscription, and its destructor or Reset ends the
 * calls. The harder cases change the subscribers, or destroy the event, from inside a running
 * Fire.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;
using engine::Subscription;

TEST(EventTest, SubscribersHearEachFireUntilTheirSubscriptionEnds) {
    Event<int> changed;
    std::vector<int> a, b;
    Subscription sa = changed.Subscribe([&](int v) { a.push_back(v); });
    {
        Subscription sb = changed.Subscribe([&](int v) { b.push_back(v); });
        changed.Fire(1);
    }
    changed.Fire(2);
    sa.Reset();
    changed.Fire(3);
    EXPECT_EQ(a, (std::vector<int>{1, 2}));
    EXPECT_EQ(b, (std::vector<int>{1}));
    EXPECT_EQ(changed.subscriberCount(), 0u);
}

TEST(EventTest, UnsubscribingDuringFireSkipsTheRemovedAndNewcomersWaitForTheNextFire) {
    Event<> changed;
    std::vector<char> heard;
    // Declared ahead of the callbacks, which capture them by reference and reset or assign them
    // while running.
    Subscription first, second, late;
    first = changed.Subscribe([&] {
        heard.push_back('a');
        second.Reset();  // later in the same Fire: must not be called
        first.Reset();   // itself, while running
        late = changed.Subscribe([&] { heard.push_back('c'); });
    });
    second = changed.Subscribe([&] { heard.push_back('b'); });
    changed.Fire();
    changed.Fire();
    // The first Fire hears only 'a', and the second only 'c', since late is the one subscription
    // left.
    EXPECT_EQ(heard, (std::vector<char>{'a', 'c'}));
    EXPECT_EQ(changed.subscriberCount(), 1u);
}

TEST(EventTest, OwnerDestroyedWhileFiringAndSubscriptionOutlivingItAreSafe) {
    auto owner = std::make_unique<Event<>>();
    int calls = 0;
    Subscription kill = owner->Subscribe([&] {
        ++calls;
        owner.reset();
    });
    Subscription after = owner->Subscribe([&] { ++calls; });
    owner->Fire();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(calls, 2);  // the pass finishes on the kept state
    // The subscription itself still exists here, but reports inactive once its event is destroyed.
    EXPECT_FALSE(after.active());
    after.Reset();  // the event is gone: nothing to do, nothing to crash
}
