/*
 * Passes the window's waiting events on to listeners and to Input once a frame, noting whether the
 * player caused any and whether closing was requested. The Input is held by reference and must
 * outlive the pump.
 */
#include "engine/input/EventPump.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

namespace {

bool IsPlayerInput(Uint32 type) {
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return true;
        default:
            return false;
    }
}

}  // namespace

EventPump::EventPump(Input& input) : input_(input) { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); }

void EventPump::PlayMouseAsFinger() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    input_.mouseIsFinger = true;
}

bool EventPump::Pump(const std::function<Vec2(Vec2)>& screenToCanvas) {
    // Must come before the drain, so that the events below count toward the new frame.
    input_.NewFrame();
    bool open = true;
    sawPlayerInput_ = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // The loop goes on after a quit request, so events queued behind it are still delivered.
        if (ev.type == SDL_QUIT) open = false;
        if (IsPlayerInput(ev.type)) sawPlayerInput_ = true;
        events.Fire(ev);
        input_.HandleSdlEvent(ev, screenToCanvas);
    }
    return open;
}

}  // namespace engine
