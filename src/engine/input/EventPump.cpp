#include "engine/input/EventPump.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

EventPump::EventPump(Input& input) : input_(input) { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); }

bool EventPump::Pump(const std::function<Vec2(Vec2)>& screenToCanvas) {
    input_.NewFrame();
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) open = false;
        events.Fire(ev);
        input_.HandleSdlEvent(ev, screenToCanvas);
    }
    return open;
}

}  // namespace engine
