#pragma once
// Base of every scene script and manager. The scene calls these in scene-tree order, only while
// the behaviour is enabled and its object is active in the hierarchy.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Sequence.h"

namespace engine {

class SceneObject;
class Collider;
class Behaviour;

// The passes a behaviour type takes part in, read from which hooks it overrides: the scene calls
// only those, so a type that overrides none costs nothing per step.
namespace passes {
inline constexpr uint8_t kFixed = 1;   // FixedUpdate
inline constexpr uint8_t kUpdate = 2;  // Update
inline constexpr uint8_t kStart = 4;   // Start

// True unless `&T::name` names Behaviour's own hook (an override that cannot be named counts).
#define ARENA_OVERRIDES_HOOK(Trait, name, Signature) \
    template <class T, class = void>                 \
    struct Trait : std::true_type {};                \
    template <class T>                               \
    struct Trait<T, std::enable_if_t<std::is_same_v<decltype(&T::name), Signature>>> : std::false_type {};
ARENA_OVERRIDES_HOOK(OverridesFixedUpdate, FixedUpdate, void (Behaviour::*)(float))
ARENA_OVERRIDES_HOOK(OverridesUpdate, Update, void (Behaviour::*)(float))
ARENA_OVERRIDES_HOOK(OverridesStart, Start, void (Behaviour::*)())
#undef ARENA_OVERRIDES_HOOK

template <class T>
constexpr uint8_t Of() {
    return (OverridesFixedUpdate<T>::value ? kFixed : 0) | (OverridesUpdate<T>::value ? kUpdate : 0) |
           (OverridesStart<T>::value ? kStart : 0);
}
}  // namespace passes

// One address per behaviour type, for look-ups by type without RTTI string compares.
template <class T>
const void* TypeKey() {
    static const char key = 0;
    return &key;
}

class Behaviour {
public:
    virtual ~Behaviour();

    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void FixedUpdate(float /*dt*/) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // A trigger of this object's physics body began touching `other`; delivered after the step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // Whether showing, hiding, adding, moving or reordering its object can change an interface
    // layout (rectangles, lists and their settings answer yes).
    virtual bool ShapesLayout() const { return false; }

    SceneObject& object() const { return *object_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Kept up to date as the behaviour is enabled and its object shown, hidden or moved.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    // Timed sequences owned by this behaviour; they stop when its object leaves the hierarchy's
    // active part or the behaviour is destroyed.
    SequenceHandle StartSequence(Sequence seq);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();

protected:
    // An idle behaviour is passed over by the Update and FixedUpdate passes until it wakes, as if
    // its hooks had returned at once: for one that would have nothing to do (an animator with no
    // clip playing). Start still comes when due.
    void SetIdle(bool idle) { idle_ = idle; }

private:
    friend class SceneObject;
    friend class Scene;
    // The pass lists this behaviour belongs in now (bits of passes::kFixed / kUpdate).
    uint8_t WantedPasses() const;

    SceneObject* object_ = nullptr;
    const void* typeKey_ = nullptr;  // TypeKey of the most derived type
    uint8_t hooks_ = 0;              // passes:: bits of the hooks the type overrides
    uint8_t inPasses_ = 0;           // pass lists it is counted in
    bool enabled_ = true;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool activeAndEnabled_ = false;
    bool idle_ = false;
};

}  // namespace engine
