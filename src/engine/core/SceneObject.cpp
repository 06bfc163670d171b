#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

SceneObject::~SceneObject() {
    // Children go first, then our behaviours, each told it is disabled if it was running.
    children_.clear();
    for (auto& b : behaviours_) {
        if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            b->OnDisable();
        }
    }
    behaviours_.clear();
}

Scene* SceneObject::scene() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

SceneObject& SceneObject::CreateChild(std::string childName) {
    children_.push_back(std::make_unique<SceneObject>(std::move(childName)));
    SceneObject& c = *children_.back();
    c.parent_ = this;
    c.activeInHierarchy_ = activeInHierarchy_;
    return c;
}

Scene* SceneObject::CountPassMembers(int pass, int delta) {
    SceneObject* o = this;
    for (;; o = o->parent_) {
        o->passMembers_[pass] += delta;
        if (!o->parent_) break;
    }
    return o->scene_;
}

void SceneObject::RefreshPasses(Behaviour& b, bool updateLists) {
    const uint8_t wanted = b.WantedPasses();
    const uint8_t changed = wanted ^ b.inPasses_;
    if (!changed) return;
    b.inPasses_ = wanted;
    for (int pass = 0; pass < 2; ++pass) {
        const uint8_t bit = pass == 0 ? passes::kFixed : passes::kUpdate;
        if (!(changed & bit)) continue;
        const bool joins = (wanted & bit) != 0;
        Scene* s = CountPassMembers(pass, joins ? 1 : -1);
        if (s && updateLists) {
            if (joins)
                s->InsertMember(pass, &b);
            else
                s->RemoveMember(pass, &b);
        }
    }
}

void SceneObject::TakeOutOfLists(Scene* s) const {
    if (s)
        for (int pass = 0; pass < 2; ++pass) s->RemoveSubtree(*this, pass, passMembers_[pass]);
}

void SceneObject::PutIntoLists(Scene* s) const {
    if (s) s->InsertSubtree(*this);
}

std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    if (!parent_) return nullptr;
    // Our members leave the scene's lists and the old ancestors' counts.
    TakeOutOfLists(scene());
    for (int pass = 0; pass < 2; ++pass)
        if (passMembers_[pass]) parent_->CountPassMembers(pass, -passMembers_[pass]);
    auto& sib = parent_->children_;
    // Pools append and take from the end: look from there.
    auto it = std::find_if(sib.rbegin(), sib.rend(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    sib.erase(std::next(it).base());
    LayoutChanged();
    parent_ = nullptr;
    return self;
}

void SceneObject::SetParent(SceneObject& newParent) {
    if (&newParent == parent_ || &newParent == this) return;
    bool wasActive = activeInHierarchy_;
    auto self = DetachFromParent();
    if (!self) return;  // roots cannot move
    parent_ = &newParent;
    newParent.children_.push_back(std::move(self));
    for (int pass = 0; pass < 2; ++pass)
        if (passMembers_[pass]) newParent.CountPassMembers(pass, passMembers_[pass]);
    bool nowActive = newParent.activeInHierarchy_ && active_;
    if (wasActive != nowActive) SetHierarchyActive(nowActive);
    PutIntoLists(scene());  // before any OnEnable/OnDisable, which may change the tree again
    if (wasActive != nowActive) PropagateActive(nowActive);
}

int SceneObject::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int from = GetSiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == to) return;
    Scene* s = passMembers_[0] || passMembers_[1] ? scene() : nullptr;  // the pass order follows the tree
    TakeOutOfLists(s);
    auto self = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + to, std::move(self));
    PutIntoLists(s);
    LayoutChanged();
}

void SceneObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* o = this;
    while (!path.empty() && o) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        o = o->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(o);
}

void SceneObject::Destroy() {
    if (destroyed_) return;
    SetActive(false);
    destroyed_ = true;
    Scene* s = scene();
    if (s) {
        s->doomed_.push_back(this);
    } else if (parent_) {
        DetachFromParent();  // the returned owner frees us
    }
}

void SceneObject::SetActive(bool active) {
    if (active_ == active || destroyed_) return;
    bool wasActive = activeInHierarchy_;
    active_ = active;
    LayoutChanged();
    bool nowActive = (!parent_ || parent_->activeInHierarchy_) && active_;
    if (wasActive != nowActive) {
        // The whole subtree's state and list entries first, so every OnEnable/OnDisable below
        // sees the final ones.
        Scene* s = scene();
        TakeOutOfLists(s);
        SetHierarchyActive(nowActive);
        PutIntoLists(s);
        PropagateActive(nowActive);
    }
}

void SceneObject::SetHierarchyActive(bool nowActive) {
    activeInHierarchy_ = nowActive;
    for (auto& b : behaviours_) RefreshPasses(*b, false);
    for (auto& c : children_)
        if (c->active_ && c->activeInHierarchy_ != nowActive) c->SetHierarchyActive(nowActive);
}

void SceneObject::PropagateActive(bool nowActive) {
    // Only called for objects whose own state lets the change through.
    Scene* s = scene();
    for (auto& b : behaviours_) {
        if (!b->enabled_) continue;
        if (nowActive && !b->enabledCalled_) {
            b->enabledCalled_ = true;
            b->OnEnable();
        } else if (!nowActive && b->enabledCalled_) {
            b->enabledCalled_ = false;
            if (s) s->sequences().StopOwnedBy(b.get());
            b->OnDisable();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->PropagateActive(nowActive);
}

void SceneObject::Attach(std::unique_ptr<Behaviour> b) {
    b->object_ = this;
    behaviours_.push_back(std::move(b));
    Behaviour& ref = *behaviours_.back();
    RefreshPasses(ref);
    if (ref.ShapesLayout()) {
        shapesLayout_ = true;
        LayoutChanged();
    }
    if (ref.enabled_ && activeInHierarchy()) {
        ref.enabledCalled_ = true;
        ref.OnEnable();
    }
}

void SceneObject::RefreshTrig() const {
    // As Rotate computes them (for the rotation and its inverse), so cached and fresh results are
    // the same bits.
    const float r = localRotation * kPi / 180.0f;
    cos_ = std::cos(r);
    sin_ = std::sin(r);
    const float back = -localRotation * kPi / 180.0f;
    backCos_ = std::cos(back);
    backSin_ = std::sin(back);
    trigRotation_ = localRotation;
}

Vec2 SceneObject::TransformPoint(Vec2 local) const {
    Vec2 p = local;
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (o->localRotation != o->trigRotation_) o->RefreshTrig();
        const Vec2 v = p * o->localScale;
        p = Vec2{v.x * o->cos_ - v.y * o->sin_, v.x * o->sin_ + v.y * o->cos_} + o->localPosition.xy();
    }
    return p;
}

Vec2 SceneObject::InverseTransformPoint(Vec2 world) const {
    // Undo the parents' transforms from the root down, then our own.
    Vec2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    if (localRotation != trigRotation_) RefreshTrig();
    const Vec2 v = p - localPosition.xy();
    p = {v.x * backCos_ - v.y * backSin_, v.x * backSin_ + v.y * backCos_};
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0};
}

Vec2 SceneObject::worldPosition() const {
    return parent_ ? parent_->TransformPoint(localPosition.xy()) : localPosition.xy();
}

void SceneObject::SetWorldPosition(Vec2 p) {
    Vec2 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    localPosition.x = local.x;
    localPosition.y = local.y;
}

float SceneObject::worldRotation() const {
    float r = 0;
    for (const SceneObject* o = this; o; o = o->parent_) r += o->localRotation;
    return r;
}

Vec2 SceneObject::worldScale() const {
    Vec2 s{1, 1};
    for (const SceneObject* o = this; o; o = o->parent_) s = s * o->localScale;
    return s;
}

}  // namespace engine
