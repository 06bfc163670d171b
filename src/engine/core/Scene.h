#pragma once
// The scene: one root object, the sequence scheduler, and the passes over the active behaviours
// in scene-tree order (depth first, children in order, behaviours in attach order).
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();

    SceneObject& root() { return *root_; }
    SequenceScheduler& sequences() { return sequences_; }

    void RunFixedUpdate(float dt);
    void RunUpdate(float dt);
    // Frees objects destroyed during the frame.
    void CollectGarbage();

private:
    friend class SceneObject;
    void CollectActive();
    void StartIfNeeded(Behaviour& b);

    SequenceScheduler sequences_;  // declared before the root: behaviours stop their sequences on teardown
    std::unique_ptr<SceneObject> root_;
    std::vector<Behaviour*> pass_;
    std::vector<SceneObject*> doomed_;
};

}  // namespace engine
