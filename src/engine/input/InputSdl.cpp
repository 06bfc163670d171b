// The SDL side of Input: what each SDL event means to it (EventPump.cpp drains the queue).
#include <SDL.h>

#include <cstdio>
#include <map>

#include "engine/input/Input.h"

namespace engine {

namespace {

// Open pads by joystick instance id. The map is shared by the whole process rather than held by an
// Input, and it owns the handles: a pad is opened when SDL reports it added and closed when it is
// removed.
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
    static std::map<SDL_JoystickID, SDL_GameController*> open;
    return open;
}

// Scancodes name a key's place on the keyboard, not its letter, so W, A, S and D keep their shape
// on other layouts. On false, `out` is not written.
bool KeyFor(SDL_Scancode code, Key& out) {
    switch (code) {
        case SDL_SCANCODE_W:
            out = Key::W;
            return true;
        case SDL_SCANCODE_A:
            out = Key::A;
            return true;
        case SDL_SCANCODE_S:
            out = Key::S;
            return true;
        case SDL_SCANCODE_D:
            out = Key::D;
            return true;
        case SDL_SCANCODE_UP:
            out = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            out = Key::Down;
            return true;
        case SDL_SCANCODE_LEFT:
            out = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            out = Key::Right;
            return true;
        case SDL_SCANCODE_ESCAPE:
            out = Key::Escape;
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            out = Key::Enter;
            return true;
        case SDL_SCANCODE_BACKSPACE:
            out = Key::Backspace;
            return true;
        case SDL_SCANCODE_SPACE:
            out = Key::Space;
            return true;
        case SDL_SCANCODE_TAB:
            out = Key::Tab;
            return true;
        case SDL_SCANCODE_Q:
            out = Key::Q;
            return true;
        case SDL_SCANCODE_E:
            out = Key::E;
            return true;
        case SDL_SCANCODE_R:
            out = Key::R;
            return true;
        case SDL_SCANCODE_F:
            out = Key::F;
            return true;
        default:
            return false;
    }
}

// Pad buttons become keyboard keys and share their held state and edges. The D-pad therefore
// steers through MoveAxis like the arrow keys, and A and B also queue Enter and Escape for a text
// field.
bool KeyFor(SDL_GameControllerButton button, Key& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = Key::Enter;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            out = Key::Escape;
            return true;
        // The shoulder buttons swipe the menu, as Q and E do.
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = Key::Q;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = Key::E;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = Key::Up;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = Key::Down;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = Key::Left;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = Key::Right;
            return true;
        default:
            return false;
    }
}

// Touch positions come as 0..1 of the window.
Vec2 FingerScreenPos(const SDL_TouchFingerEvent& f) {
    SDL_Window* window = SDL_GetWindowFromID(f.windowID);
    // The event's window id may name no window, so the window under the mouse, then the one with
    // keyboard focus, stands in. With none at all the size stays 0 by 0 and the touch lands at (0,
    // 0).
    if (!window) window = SDL_GetMouseFocus();
    if (!window) window = SDL_GetKeyboardFocus();
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    // In an 800 pixel wide window, x = 0.25 becomes 200, the same units mouse events use, so both
    // can go through screenToCanvas.
    return {f.x * static_cast<float>(w), f.y * static_cast<float>(h)};
}

// Sint16 reaches one further down than up: -32768 / 32767 falls just below -1, hence the clamp.
float AxisValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

// Translates one event into the Inject calls or SetGamepadAxes, so edges, lost releases and
// clamping are handled there and not here. Events with no case are ignored.
void Input::HandleSdlEvent(const SDL_Event& e, const std::function<Vec2(Vec2)>& screenToCanvas) {
    // With an empty screenToCanvas, window pixels pass through as canvas pixels.
    auto toCanvas = [&](Vec2 screen) { return screenToCanvas ? screenToCanvas(screen) : screen; };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as synthetic mouse events; the finger events already carry them.
            // With the mouse played as a finger, SDL sends its presses as finger events too.
            if (mouseIsFinger || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Vec2 p = toCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            if (e.type == SDL_MOUSEBUTTONDOWN)
                InjectPointerDown(kMousePointer, p);
            else
                InjectPointerUp(kMousePointer, p);
            break;
        }
        case SDL_MOUSEMOTION:
            if (mouseIsFinger || e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Sent whether or not the button is down: InjectPointerMove records the mouse position
            // either way and queues a Move only during a press.
            InjectPointerMove(kMousePointer,
                              toCanvas({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
            break;
        case SDL_FINGERDOWN: {
            // Only a touch down may allocate an id. Motion and up look it up, so a finger whose
            // down was never recorded gets -1 and is dropped.
            int id = FingerPointer(e.tfinger.fingerId, true);
            InjectPointerDown(id, toCanvas(FingerScreenPos(e.tfinger)));
            break;
        }
        case SDL_FINGERMOTION: {
            int id = FingerPointer(e.tfinger.fingerId, false);
            if (id >= 0) InjectPointerMove(id, toCanvas(FingerScreenPos(e.tfinger)));
            break;
        }
        case SDL_FINGERUP: {
            int id = FingerPointer(e.tfinger.fingerId, false);
            if (id < 0) break;
            InjectPointerUp(id, toCanvas(FingerScreenPos(e.tfinger)));
            // Freed only after the up has used it. If fingers 1 and 2 are down and the first
            // lifts, the next touch becomes 1 while the other remains 2.
            fingerIds_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key key;
            // `key` is uninitialised until KeyFor returns true, so it must not be read otherwise.
            // Repeats are passed on because InjectKey still types with them.
            if (KeyFor(e.key.keysym.scancode, key)) InjectKey(key, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        }
        case SDL_TEXTINPUT:
            // Characters come only this way; the key events add just Backspace, Enter and Escape
            // to the text queue, so no letter is typed twice.
            InjectText(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            // Releases made while another window has focus never arrive here, and a gamepad's
            // stick is not heard in the background: let go now rather than keep them held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                std::fprintf(stderr, "Input: cannot open game controller %d: %s\n", e.cdevice.which, SDL_GetError());
                break;
            }
            // When a pad is added, `which` is a device index, which can shift as pads come and go.
            // The removal event carries the instance id instead, so that is the map's key.
            SDL_JoystickID jid = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL counts opens of the same pad, so closing the duplicate below only drops the
            // extra count and the stored handle stays valid.
            auto& open = Controllers();
            if (open.count(jid))
                SDL_GameControllerClose(pad);  // already open (added at start-up twice)
            else
                open[jid] = pad;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto& open = Controllers();
            // A pad that failed to open was never stored, so its removal finds nothing to close.
            auto it = open.find(e.cdevice.which);
            if (it != open.end()) {
                SDL_GameControllerClose(it->second);
                open.erase(it);
            }
            // A pad that is gone sends no centring motion, so a stick held over at that moment
            // would stay deflected.
            if (open.empty()) SetGamepadAxes({}, {});
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Each event carries a single axis. Starting from the current sticks keeps the other
            // three components as they were.
            Vec2 left = leftStick_, right = rightStick_;
            float v = AxisValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    left.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // Stick pushed fully up: -32768 gives v = -1, stored as y = 1, matching the y
                    // up that W adds in MoveAxis.
                    left.y = -v;
                    break;  // SDL's y points down
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    right.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    right.y = -v;
                    break;
                // Other axes, such as the triggers, change nothing; the sticks are written back as
                // they were.
                default:
                    break;
            }
            SetGamepadAxes(left, right);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Key key;
            // No repeat flag is passed, so each press counts as a fresh one; InjectKey still
            // raises a down edge only if the key was not already held.
            if (KeyFor(static_cast<SDL_GameControllerButton>(e.cbutton.button), key))
                InjectKey(key, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
