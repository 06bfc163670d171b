#pragma once
// Base of every scene script and manager. The scene calls these in scene-tree order, only while
// the behaviour is enabled and its object is active in the hierarchy.
#include <string>

#include "engine/core/Sequence.h"

namespace engine {

class SceneObject;
class Collider;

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

    SceneObject& object() const { return *object_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Timed sequences owned by this behaviour; they stop when its object leaves the hierarchy's
    // active part or the behaviour is destroyed.
    SequenceHandle StartSequence(Sequence seq);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
};

}  // namespace engine
