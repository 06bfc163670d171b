#pragma once
// Drains the window's event queue once a frame: the one place the game loop meets SDL's events.
// Every event is offered to `events` first (the device service hears its focus changes there),
// then Input takes what it understands. Window runs only: headless runs and tests feed Input
// through its Inject calls.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class Input;

class EventPump {
public:
    // Opens SDL's game-controller support so gamepads are seen.
    explicit EventPump(Input& input);
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // Starts the input frame, then drains every waiting event. False once the window was asked to
    // close. `screenToCanvas` maps window pixels to canvas pixels (the renderer knows the scale).
    bool Pump(const std::function<Vec2(Vec2)>& screenToCanvas);
    // The mouse plays a finger: SDL sends its presses and moves as touch events, and Input leaves
    // the mouse's own events alone (the touch path played on a desktop).
    void PlayMouseAsFinger();
    // The last Pump drained a key, text, pointer, touch or gamepad event (window and focus
    // events are not the player's).
    bool sawPlayerInput() const { return sawPlayerInput_; }

    Event<const SDL_Event&> events;

private:
    Input& input_;
    bool sawPlayerInput_ = false;
};

}  // namespace engine
