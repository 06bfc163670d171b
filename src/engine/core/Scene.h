#pragma once
// The scene: one root object, the sequence scheduler, and the passes over the active behaviours
// in scene-tree order (depth first, children in order, behaviours in attach order).
//
// Each pass keeps its list of members (active, enabled behaviours whose type has that hook, or a
// Start still to run) in tree order as the tree changes: a change touches only the entries of the
// subtree it concerns. Objects count the members of their subtree, so those entries are found by
// a search of the list and gathered visiting only the branches that hold members.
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
    void RunPass(int pass, float dt);
    void StartIfNeeded(Behaviour& b);
    // List upkeep, called as the tree changes (the lists always match the tree).
    void InsertMember(int pass, Behaviour* b);
    void RemoveMember(int pass, Behaviour* b);
    // Takes out the `count` entries of `o`'s subtree, while `o` still sits where they were.
    void RemoveSubtree(const SceneObject& o, int pass, int count);
    // Puts in the entries of `o`'s subtree (none of which are listed) where `o` now sits.
    void InsertSubtree(const SceneObject& o);
    static void Gather(const SceneObject& o, int pass, uint8_t bit, std::vector<Behaviour*>& out);

    SequenceScheduler sequences_;  // declared before the root: behaviours stop their sequences on teardown
    std::unique_ptr<SceneObject> root_;
    std::vector<Behaviour*> lists_[2];
    // The list as a pass began: changes made while it runs show from the next pass on.
    std::vector<Behaviour*> running_[2];
    std::vector<Behaviour*> gathered_;
    std::vector<SceneObject*> doomed_;
    std::vector<SceneObject*> doomedScratch_;
    std::vector<SceneObject*> outermost_;
};

}  // namespace engine
