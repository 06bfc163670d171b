#include "engine/core/Behaviour.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Behaviour::~Behaviour() {
    if (object_)
        if (auto* s = object_->scene()) s->sequences().StopOwnedBy(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    bool wasOn = isActiveAndEnabled();
    enabled_ = on;
    bool nowOn = isActiveAndEnabled();
    if (wasOn && !nowOn && enabledCalled_) {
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
