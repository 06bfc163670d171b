#pragma once
// The scene: one root object, the sequence scheduler, and the passes over the active behaviours
// in scene-tree order (depth first, children in order, behaviours in attach order).
//
// Each pass keeps its list of members (active, enabled behaviours whose type has that hook, or a
// Start still to run) between steps. Objects count the members of their subtree, so a list made
// stale by a change is rebuilt visiting only the branches that hold members.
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

    // The current members of a pass in call order (0: FixedUpdate, 1: Update); for tests.
    const std::vector<Behaviour*>& PassMembers(int pass);

private:
    friend class SceneObject;
    void Rebuild(int pass);
    void RunPass(int pass, float dt);
    void StartIfNeeded(Behaviour& b);

    SequenceScheduler sequences_;  // declared before the root: behaviours stop their sequences on teardown
    std::unique_ptr<SceneObject> root_;
    std::vector<Behaviour*> lists_[2];
    bool passStale_[2] = {true, true};
    std::vector<SceneObject*> doomed_;
    std::vector<SceneObject*> doomedScratch_;
    std::vector<SceneObject*> outermost_;
};

}  // namespace engine
