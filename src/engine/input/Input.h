#pragma once
// The one place player input reaches the game: pointers (mouse = finger 0, touch fingers 1..),
// keys held, and the gamepad sticks. The EventPump feeds it from SDL events; tests and the headless
// autopilot feed it directly through the Inject calls, so both drive the game the same way.
//
// Frame order: NewFrame() (clears this frame's key edges and any unconsumed queues), then the
// events of the frame, then the scene update (the EventSystem takes the queued pointer and text
// events there).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

enum class Key { W, A, S, D, Up, Down, Left, Right, Escape, Enter, Backspace, Space, Tab, Q, E, R, F, Count };

struct PointerInput {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    int pointerId = 0;
    Vec2 position;  // canvas pixels, y down
};

// Typing for the focused text field: either text, or one of Backspace / Enter / Escape.
struct TextInputEvent {
    std::string text;
    Key key = Key::Count;  // Count when this is text
};

class Input {
public:
    static constexpr int kMousePointer = 0;

    // The instance the app feeds and the game reads.
    static Input& Instance();

    void NewFrame();
    // Forgets everything: held keys, pointers, sticks, queues.
    void Reset();
    // Lets go of everything held, as if released now: each held key goes up (an up edge this
    // frame), each held pointer sends its up, the sticks return to rest. A window that loses focus
    // hears no more releases, so whatever was held then would stay held (and a stick deflected).
    void ReleaseAll();

    void InjectPointerDown(int pointerId, Vec2 canvasPos);
    void InjectPointerMove(int pointerId, Vec2 canvasPos);
    void InjectPointerUp(int pointerId, Vec2 canvasPos);
    // `repeat` is a held key's auto-repeat: it types (Backspace) but changes no key state.
    void InjectKey(Key key, bool down, bool repeat = false);
    void InjectText(std::string_view utf8);
    // Sticks with x right and y up, each component -1..1 (dead zone applied on reading).
    void SetGamepadAxes(Vec2 leftStick, Vec2 rightStick);

    // Only definition that sees SDL (InputSdl.cpp). `screenToCanvas` maps window pixels to canvas
    // pixels (the renderer knows the scale).
    void HandleSdlEvent(const SDL_Event& event, const std::function<Vec2(Vec2)>& screenToCanvas);

    bool GetKey(Key key) const;      // held now
    bool GetKeyDown(Key key) const;  // went down this frame
    bool GetKeyUp(Key key) const;    // went up this frame

    // WASD/arrows plus the left stick, length at most 1, y up.
    Vec2 MoveAxis() const;
    // The right stick, length at most 1, y up.
    Vec2 AimAxis() const;
    Vec2 leftStickRaw() const { return leftStick_; }
    Vec2 rightStickRaw() const { return rightStick_; }
    float stickDeadZone = 0.15f;
    // The mouse plays a finger: its own events are ignored and SDL's touch events from it are
    // used instead (the app asks SDL for those), so the touch path runs on a desktop.
    bool mouseIsFinger = false;

    bool IsPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }
    // Last known position of a held pointer (or of the mouse), else (0, 0).
    Vec2 PointerPosition(int pointerId) const;
    const std::map<int, Vec2>& pointersDown() const { return pointers_; }

    // Consumed by the EventSystem, in arrival order.
    std::vector<PointerInput> TakePointerEvents();
    std::vector<TextInputEvent> TakeTextEvents();

private:
    Vec2 DeadZoned(Vec2 stick) const;
    int FingerPointer(int64_t sdlFinger, bool allocate);

    bool held_[static_cast<int>(Key::Count)] = {};
    bool downEdge_[static_cast<int>(Key::Count)] = {};
    bool upEdge_[static_cast<int>(Key::Count)] = {};
    Vec2 leftStick_, rightStick_;
    std::map<int, Vec2> pointers_;
    Vec2 mousePosition_;
    std::vector<PointerInput> pointerEvents_;
    std::vector<TextInputEvent> textEvents_;
    std::map<int64_t, int> fingerIds_;  // SDL finger id -> our pointer id
};

}  // namespace engine
