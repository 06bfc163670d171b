#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/EventPump.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Events waiting in SDL's queue reach both the listeners and Input, in order, within one pump; a
// close request ends the run only once the queue is drained.
TEST(EventPumpTest, DrainsTheQueueIntoListenersAndInput) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input input;
    EventPump pump(input);
    std::vector<Uint32> heard;
    Subscription sub = pump.events.Subscribe([&](const SDL_Event& e) { heard.push_back(e.type); });

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(focus);
    Push(quit);
    Push(key);

    EXPECT_FALSE(pump.Pump({}));
    EXPECT_EQ(heard, (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_QUIT, SDL_KEYDOWN}));
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    EXPECT_TRUE(pump.sawPlayerInput());

    // The next pump starts a new input frame: the key is still held but no longer new.
    EXPECT_TRUE(pump.Pump({}));
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKeyDown(Key::W));
    EXPECT_FALSE(pump.sawPlayerInput());

    // A window event is not the player's.
    Push(focus);
    EXPECT_TRUE(pump.Pump({}));
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_FALSE(pump.sawPlayerInput());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
