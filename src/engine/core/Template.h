#pragma once
// Templates and pools. A template builds a fresh object tree under a parent; a pool reuses the
// first hidden child and builds from the template only when none is hidden.
#include <functional>

#include "engine/core/SceneObject.h"

namespace engine {

using Template = std::function<SceneObject&(SceneObject& parent)>;

// The first hidden child of `parent` in child order, or a new copy of the template inside it.
// The child's shown state is left to the caller.
inline SceneObject& GetOrInstantiateAvailableChild(SceneObject& parent, const Template& tmpl) {
    for (size_t i = 0; i < parent.childCount(); ++i)
        if (!parent.child(i)->activeSelf() && !parent.child(i)->destroyed()) return *parent.child(i);
    return tmpl(parent);
}

inline void DisableAllChildren(SceneObject& parent) {
    for (size_t i = 0; i < parent.childCount(); ++i) parent.child(i)->SetActive(false);
}

}  // namespace engine
