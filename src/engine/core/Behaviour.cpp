/*
 * Ties a behaviour's enabled flag to its object's pass lists and to the OnEnable and OnDisable
 * hooks, and hands its sequences to the scene's scheduler. The behaviour is passed as owner when a
 * sequence starts, which lets the destructor and StopAllSequences stop them together.
 */
#include "engine/core/Behaviour.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Behaviour::~Behaviour() {
    if (object_)
        if (auto* s = object_->scene()) s->sequences().StopOwnedBy(this);
}

uint8_t Behaviour::WantedPasses() const {
    if (!activeAndEnabled_) return 0;
    // Until it has started, a behaviour waits in both lists: Start comes at its first pass of either kind.
    const bool waitsForStart = (hooks_ & passes::kStart) && !started_;
    // A type with only Start has hooks 4: before starting, (4 | 1 | 2) & 3 gives both lists,
    // afterwards 4 & 3 gives none.
    return static_cast<uint8_t>((hooks_ | (waitsForStart ? passes::kFixed | passes::kUpdate : 0)) &
                                (passes::kFixed | passes::kUpdate));
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    bool wasOn = isActiveAndEnabled();
    enabled_ = on;
    if (object_) {
        object_->RefreshPasses(*this);
        if (ShapesLayout()) object_->LayoutChanged();
    }
    // Without an object nothing above has changed the active flag, so no hook runs.
    bool nowOn = isActiveAndEnabled();
    if (wasOn && !nowOn && enabledCalled_) {
        // Cleared before the hook, so an OnDisable that enables the behaviour again can still get
        // its OnEnable.
        enabledCalled_ = false;
        OnDisable();
    } else if (!wasOn && nowOn && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    }
}

SequenceHandle Behaviour::StartSequence(Sequence seq) {
    Scene* s = object_ ? object_->scene() : nullptr;
    if (!s) {
        std::fprintf(stderr, "StartSequence on an object outside the scene: %s\n",
                     object_ ? object_->name.c_str() : "?");
        return {};
    }
    if (!object_->activeInHierarchy()) return {};  // hidden objects run no sequences
    return s->sequences().Start(std::move(seq), this);
}

void Behaviour::StopSequence(SequenceHandle& handle) {
    if (object_)
        if (auto* s = object_->scene()) s->sequences().Stop(handle);
    handle = {};
}

void Behaviour::StopAllSequences() {
    if (object_)
        if (auto* s = object_->scene()) s->sequences().StopOwnedBy(this);
}

}  // namespace engine
