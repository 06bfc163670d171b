#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/BackRoute.h"

namespace {

using engine::ui::BackRoute;

// Screens stacked by order; a back press closes the highest open one and only that one.
TEST(BackRouteTest, ThePressGoesToTheHighestOpenHandler) {
    struct Case {
        std::vector<bool> open;  // screens at orders 10, 30, 30 (registered later), 50
        int closed;              // index of the screen the press closed, -1 when none took it
    };
    const Case cases[] = {
        {{true, true, true, true}, 3},    {{true, true, true, false}, 2},     {{true, true, false, false}, 1},
        {{true, false, false, false}, 0}, {{false, false, false, false}, -1},
    };
    const int orders[] = {10, 30, 30, 50};
    for (const Case& c : cases) {
        BackRoute route;
        std::vector<bool> open = c.open;
        std::vector<engine::Subscription> subs;
        for (size_t i = 0; i < open.size(); ++i)
            subs.push_back(route.Register(orders[i], [&open, i] {
                if (!open[i]) return false;
                open[i] = false;
                return true;
            }));
        const bool taken = route.Back();
        EXPECT_EQ(taken, c.closed >= 0);
        for (size_t i = 0; i < open.size(); ++i)
            EXPECT_EQ(open[i], c.open[i] && static_cast<int>(i) != c.closed) << "screen " << i;
    }
}

TEST(BackRouteTest, AScreenThrownAwayOrUnregisteredWhileAPressRunsIsNotAsked) {
    BackRoute route;
    std::vector<std::string> asked;
    std::optional<engine::Subscription> low;
    engine::Subscription high = route.Register(20, [&] {
        asked.push_back("high");
        low.reset();  // closing this screen throws the one under it away
        return false;
    });
    low = route.Register(10, [&] {
        asked.push_back("low");
        return true;
    });
    {
        engine::Subscription gone = route.Register(30, [&] {
            asked.push_back("gone");
            return true;
        });
    }
    EXPECT_EQ(route.handlerCount(), 2u);
    EXPECT_FALSE(route.Back());
    EXPECT_EQ(asked, std::vector<std::string>{"high"});
    EXPECT_EQ(route.handlerCount(), 1u);
}

}  // namespace
