#pragma once
// A node of the scene: name, tag, shown/hidden, ordered children, a local transform and the
// behaviours attached to it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;

class SceneObject {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;

    // Local transform. Set through these so that the world transforms cached below this object
    // know to recompute.
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalZ(float z) { localPosition_.z = z; }       // a drawing hint: no world transform moves
    float localRotation() const { return localRotation_; }  // degrees about the screen axis, counter-clockwise
    void SetLocalRotation(float degrees);
    const Vec2& localScale() const { return localScale_; }
    void SetLocalScale(Vec2 s);

    // Hierarchy. Children are owned by their parent; the order is the drawing and update order.
    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const { return children_[i].get(); }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject& CreateChild(std::string childName);
    // Moves this object (and ownership) under another parent, appended as the last child. A move
    // under its own subtree is refused.
    void SetParent(SceneObject& newParent);
    int GetSiblingIndex() const { return siblingIndex_; }
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    SceneObject* FindChild(std::string_view childName) const;
    // Path of names separated by '/', relative to this object.
    SceneObject* Find(std::string_view path) const;
    // Hides the object now and frees it at the end of the frame (at once outside a scene).
    void Destroy();
    bool destroyed() const { return destroyed_; }

    // Shown state.
    void SetActive(bool active);
    bool activeSelf() const { return active_; }
    // Raised on an object and all its parents whenever an object with a behaviour that ShapesLayout
    // is shown, hidden, added, moved or reordered in its subtree: a layout of the subtree done at
    // an older value may be out of date, one done at this value is not.
    uint64_t layoutStamp() const { return layoutStamp_; }
    // The last stamp given out anywhere: while it stays, no layout anywhere went out of date.
    static uint64_t layoutGeneration() { return layoutGeneration_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    // Transforms (2D; z is a drawing hint only). World position, rotation and scale are cached
    // until this object or one of its parents moves, and give the same bits as walking the parents.
    Vec2 worldPosition() const {
        if (worldDirty_) RefreshWorld();
        return worldPosition_;
    }
    void SetWorldPosition(Vec2 p);
    float worldRotation() const {
        if (worldDirty_) RefreshWorld();
        return worldRotation_;
    }
    Vec2 worldScale() const {
        if (worldDirty_) RefreshWorld();
        return worldScale_;
    }
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    // An object in world space takes its local transform as its world one: it keeps its place on
    // the floor while its parent moves, yet still shows, hides and goes with the parent (a trail).
    void SetWorldSpace(bool on);
    bool worldSpace() const { return worldSpace_; }

    // Behaviours.
    template <class T, class... Args>
    T& AddBehaviour(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Behaviour& base = ref;
        base.typeKey_ = TypeKey<T>();
        base.hooks_ = passes::Of<T>();
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetBehaviour() const {
        for (auto& b : behaviours_)
            if (auto* t = As<T>(b.get())) return t;
        return nullptr;
    }
    // `b` as a T, or null. Behaviour types are told apart by their type key; whether one type
    // derives from another is worked out once per pair of types (main thread only).
    template <class T>
    static T* As(Behaviour* b) {
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            if (b->typeKey_ == TypeKey<T>()) return static_cast<T*>(b);
            if constexpr (std::is_final_v<T>) {
                return nullptr;
            } else {
                return DerivesFrom<T>(b) ? static_cast<T*>(b) : nullptr;
            }
        } else {
            return dynamic_cast<T*>(b);  // interfaces beside Behaviour
        }
    }
    template <class T>
    T* GetBehaviourInChildren() const {
        if (auto* t = GetBehaviour<T>()) return t;
        for (auto& c : children_)
            if (auto* t = c->GetBehaviourInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    Scene* scene() const;

private:
    friend class Scene;
    friend class Behaviour;
    template <class T>
    static bool DerivesFrom(Behaviour* b) {
        if (!b->typeKey_) return dynamic_cast<T*>(b) != nullptr;
        struct Known {
            const void* type;
            bool derives;
        };
        static std::vector<Known> known;
        for (const Known& k : known)
            if (k.type == b->typeKey_) return k.derives;
        const bool derives = dynamic_cast<T*>(b) != nullptr;
        known.push_back({b->typeKey_, derives});
        return derives;
    }
    void Attach(std::unique_ptr<Behaviour> b);
    // Sets the cached shown-in-hierarchy state of this subtree and its pass counts; no calls, and
    // the scene's lists are left to the caller.
    void SetHierarchyActive(bool nowActive);
    void PropagateActive(bool nowActive);
    std::unique_ptr<SceneObject> DetachFromParent();
    // Counts `delta` pass members of list `pass` into this object and its ancestors; returns the
    // scene the tree belongs to, if any.
    Scene* CountPassMembers(int pass, int delta);
    // Brings `b`'s active-and-enabled state and pass counts (and, unless told not to, the scene's
    // lists) up to date.
    void RefreshPasses(Behaviour& b, bool updateLists = true);
    // Takes this subtree's entries out of the scene's lists (where it still sits), or puts them in
    // (where it now sits).
    void TakeOutOfLists(Scene* s) const;
    void PutIntoLists(Scene* s) const;

    // Gives the children from `from` on their places again after an insert or erase.
    void RenumberChildren(size_t from);

    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on the root only
    int siblingIndex_ = 0;    // place among the parent's children, kept as they change
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool shapesLayout_ = false;  // some behaviour here ShapesLayout
    mutable uint64_t layoutStamp_ = 0;
    static inline uint64_t layoutGeneration_ = 0;
    void LayoutChanged() const {
        if (shapesLayout_) StampLayout();
    }
    void StampLayout() const;
    int passMembers_[2] = {0, 0};  // members of the fixed and update lists in this subtree

    Vec3 localPosition_;
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};

    // World values as a walk of the parents gives them. Dirty here means dirty in the whole
    // subtree: marking stops at a dirty object, and refreshing refreshes the parents first.
    void MarkWorldDirty();
    void RefreshWorld() const;
    Vec2 WalkTransformPoint(Vec2 local) const;
    Vec2 WalkInverseTransformPoint(Vec2 world) const;
    // The undoing walk level by level, for points the shortcuts through still levels cannot take.
    Vec2 PlainInverseTransformPoint(Vec2 world) const;
    Vec2 UndoOwnLevel(Vec2 p) const;
    bool IsIdentity() const;
    // The parent whose transform ours is relative to: none in world space.
    const SceneObject* TransformParent() const { return worldSpace_ ? nullptr : parent_; }
    bool worldSpace_ = false;
    // What follows is known while the world values are: a change here or above marks them dirty.
    mutable bool worldDirty_ = true;
    // Some child's world values were worked out since this object's were last marked dirty:
    // while it is false every child that follows this object is dirty, and marking stops here.
    mutable bool childKnown_ = false;
    // Marks this object's world values as worked out.
    void KnowWorld() const {
        worldDirty_ = false;
        if (parent_) parent_->childKnown_ = true;
    }
    mutable bool identity_ = false;       // this object leaves points where they are
    mutable bool identityChain_ = false;  // this object and all its parents leave points where they are
    mutable bool unturnedChain_ = false;  // neither it nor any parent turns (a rotation of either zero)
    mutable bool unscaledChain_ = false;  // neither it nor any parent scales
    // The nearest parent that moves points (not an identity), if any: the walks step over the
    // still ones between.
    mutable const SceneObject* nextMover_ = nullptr;
    mutable Vec2 worldPosition_;
    mutable float worldRotation_ = 0;
    mutable Vec2 worldScale_{1, 1};

    // Sine and cosine of the local rotation and of its inverse; transforms reuse them until it
    // changes.
    void RefreshTrig() const;
    mutable bool trigDirty_ = false;
    mutable float cos_ = 1;
    mutable float sin_ = 0;
    mutable float backCos_ = 1;
    mutable float backSin_ = -0.0f;  // sin(-0), as Rotate gives it
};

}  // namespace engine
