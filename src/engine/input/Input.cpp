/*
 * Turns injected presses, moves and typing into two sorts of state. Held keys, held pointers and
 * stick positions last until something changes them, while key edges and the event queues belong
 * to one frame and are wiped by NewFrame. The Inject calls update both sorts together, so queries
 * and queued events agree, and the Take calls hand a queue over and leave it empty.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
int Index(Key k) { return static_cast<int>(k); }
// Key::Count is a legal Key value (it marks plain text in TextInputEvent) but lies one past the
// key arrays, so every lookup by a caller's key passes through here first.
bool Valid(Key k) { return Index(k) >= 0 && k < Key::Count; }
}  // namespace

Input& Input::Instance() {
    static Input instance;
    return instance;
}

void Input::NewFrame() {
    // held_ is left alone: a key kept down reads true from GetKey on later frames, but GetKeyDown
    // only on the first.
    for (int i = 0; i < Index(Key::Count); ++i) downEdge_[i] = upEdge_[i] = false;
    pointerEvents_.clear();
    textEvents_.clear();
}

void Input::Reset() {
    for (int i = 0; i < Index(Key::Count); ++i) held_[i] = downEdge_[i] = upEdge_[i] = false;
    leftStick_ = rightStick_ = {};
    pointers_.clear();
    mousePosition_ = {};
    pointerEvents_.clear();
    textEvents_.clear();
    // A finger still on the glass now has no id, so its moves and lift are ignored until it
    // touches down again.
    fingerIds_.clear();
}

void Input::ReleaseAll() {
    for (int i = 0; i < Index(Key::Count); ++i)
        if (held_[i]) InjectKey(static_cast<Key>(i), false);
    // A copy: each up takes its pointer out of the map.
    const std::map<int, Vec2> held = pointers_;
    for (const auto& [id, at] : held) InjectPointerUp(id, at);
    SetGamepadAxes({}, {});
}

void Input::InjectPointerDown(int pointerId, Vec2 canvasPos) {
    // Keeps downs and ups paired for the consumer: a second down at (50, 50) after one at (10, 10)
    // queues Up (10, 10), then Down (50, 50).
    if (pointers_.count(pointerId)) InjectPointerUp(pointerId, pointers_[pointerId]);  // lost release
    pointers_[pointerId] = canvasPos;
    if (pointerId == kMousePointer) mousePosition_ = canvasPos;
    pointerEvents_.push_back({PointerInput::Kind::Down, pointerId, canvasPos});
}

void Input::InjectPointerMove(int pointerId, Vec2 canvasPos) {
    if (pointerId == kMousePointer) mousePosition_ = canvasPos;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;  // hovering moves nothing in the interface
    if (it->second == canvasPos) return;
    it->second = canvasPos;
    pointerEvents_.push_back({PointerInput::Kind::Move, pointerId, canvasPos});
}

void Input::InjectPointerUp(int pointerId, Vec2 canvasPos) {
    if (pointerId == kMousePointer) mousePosition_ = canvasPos;
    // An up for a pointer not held queues nothing, such as the real release that arrives after
    // ReleaseAll.
    if (!pointers_.erase(pointerId)) return;
    pointerEvents_.push_back({PointerInput::Kind::Up, pointerId, canvasPos});
}

void Input::InjectKey(Key key, bool down, bool repeat) {
    if (!Valid(key)) return;
    // Comes before the repeat check, so a held Backspace goes on deleting while its down edge
    // fires once.
    if (down && (key == Key::Backspace || key == Key::Enter || key == Key::Escape))
        textEvents_.push_back({std::string{}, key});
    if (repeat) return;
    int i = Index(key);
    // Edges compare with the old held_, so it is written last. A press and release within one
    // frame leaves both edges set.
    if (down && !held_[i]) downEdge_[i] = true;
    if (!down && held_[i]) upEdge_[i] = true;
    held_[i] = down;
}

void Input::InjectText(std::string_view utf8) {
    if (utf8.empty()) return;
    textEvents_.push_back({std::string(utf8), Key::Count});
}

void Input::SetGamepadAxes(Vec2 leftStick, Vec2 rightStick) {
    auto clampAxis = [](Vec2 v) { return Vec2{std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)}; };
    leftStick_ = clampAxis(leftStick);
    rightStick_ = clampAxis(rightStick);
}

bool Input::GetKey(Key key) const { return Valid(key) && held_[Index(key)]; }
bool Input::GetKeyDown(Key key) const { return Valid(key) && downEdge_[Index(key)]; }
bool Input::GetKeyUp(Key key) const { return Valid(key) && upEdge_[Index(key)]; }

Vec2 Input::DeadZoned(Vec2 stick) const {
    // Radial dead zone, rescaled so the stick still reaches full speed at its rim.
    float len = stick.Length();
    if (len <= stickDeadZone || len < 1e-6f) return {};
    // With a dead zone of 0.15, a length of 0.575 gives 0.425 / 0.85 = 0.5. A corner such as (1,
    // 1) is longer than 1 and is capped.
    float scaled = std::min(1.0f, (len - stickDeadZone) / (1.0f - stickDeadZone));
    return stick * (scaled / len);
}

Vec2 Input::MoveAxis() const {
    Vec2 keys{0, 0};
    if (GetKey(Key::D) || GetKey(Key::Right)) keys.x += 1;
    if (GetKey(Key::A) || GetKey(Key::Left)) keys.x -= 1;
    if (GetKey(Key::W) || GetKey(Key::Up)) keys.y += 1;
    if (GetKey(Key::S) || GetKey(Key::Down)) keys.y -= 1;
    // Keys are normalised first so a diagonal is no faster than a straight line; a sum shorter
    // than 1 is kept, so a slight tilt stays slow.
    Vec2 sum = keys.Normalized() + DeadZoned(leftStick_);
    return sum.Length() > 1 ? sum.Normalized() : sum;
}

Vec2 Input::AimAxis() const { return DeadZoned(rightStick_); }

Vec2 Input::PointerPosition(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it != pointers_.end()) return it->second;
    return pointerId == kMousePointer ? mousePosition_ : Vec2{};
}

std::vector<PointerInput> Input::TakePointerEvents() { return std::exchange(pointerEvents_, {}); }
std::vector<TextInputEvent> Input::TakeTextEvents() { return std::exchange(textEvents_, {}); }

int Input::FingerPointer(int64_t sdlFinger, bool allocate) {
    auto it = fingerIds_.find(sdlFinger);
    if (it != fingerIds_.end()) return it->second;
    if (!allocate) return -1;
    // Lowest free id from 1, so ids stay small and are reused as fingers lift.
    int id = 1;
    // The map is ordered by finger, not by id, so each raise of id needs a fresh scan: with 1 and
    // 3 in use, 1 is taken, then 2 passes.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [finger, used] : fingerIds_)
            if (used == id) {
                taken = true;
                ++id;
                break;
            }
    }
    fingerIds_[sdlFinger] = id;
    return id;
}

}  // namespace engine
