#pragma once
// A node of the scene: name, tag, shown/hidden, ordered children, a local transform and the
// behaviours attached to it.
#include <memory>
#include <string>
#include <string_view>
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
    Vec3 localPosition;
    float localRotation = 0;  // degrees about the screen axis, counter-clockwise
    Vec2 localScale{1, 1};

    // Hierarchy. Children are owned by their parent; the order is the drawing and update order.
    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const { return children_[i].get(); }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject& CreateChild(std::string childName);
    // Moves this object (and ownership) under another parent, appended as the last child.
    void SetParent(SceneObject& newParent);
    int GetSiblingIndex() const;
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
    bool activeInHierarchy() const;

    // Transforms (2D; z is a drawing hint only).
    Vec2 worldPosition() const;
    void SetWorldPosition(Vec2 p);
    float worldRotation() const;
    Vec2 worldScale() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    // Behaviours.
    template <class T, class... Args>
    T& AddBehaviour(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetBehaviour() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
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
    void Attach(std::unique_ptr<Behaviour> b);
    void PropagateActive(bool nowActive);
    std::unique_ptr<SceneObject> DetachFromParent();

    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on the root only
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool active_ = true;
    bool destroyed_ = false;
};

}  // namespace engine
