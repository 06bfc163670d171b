#include "engine/core/SceneObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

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
    c.siblingIndex_ = static_cast<int>(children_.size()) - 1;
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
    b.activeAndEnabled_ = b.enabled_ && activeInHierarchy_;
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
    const size_t at = static_cast<size_t>(siblingIndex_);
    std::unique_ptr<SceneObject> self = std::move(sib[at]);
    sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(at));
    parent_->RenumberChildren(at);  // pools take from the end: nothing to renumber
    siblingIndex_ = 0;
    LayoutChanged();
    parent_ = nullptr;
    return self;
}

void SceneObject::StampLayout() const {
    const uint64_t stamp = ++layoutGeneration_;
    for (const SceneObject* o = this; o; o = o->parent_) o->layoutStamp_ = stamp;
}

void SceneObject::SetParent(SceneObject& newParent) {
    if (&newParent == parent_) return;
    for (const SceneObject* o = &newParent; o; o = o->parent_)
        if (o == this) {
            std::fprintf(stderr, "SetParent: %s cannot move under its own subtree\n", name.c_str());
            return;
        }
    bool wasActive = activeInHierarchy_;
    auto self = DetachFromParent();
    if (!self) return;  // roots cannot move
    parent_ = &newParent;
    newParent.children_.push_back(std::move(self));
    siblingIndex_ = static_cast<int>(newParent.children_.size()) - 1;
    LayoutChanged();   // the new parents' layouts too
    MarkWorldDirty();  // new parents, new world transform
    for (int pass = 0; pass < 2; ++pass)
        if (passMembers_[pass]) newParent.CountPassMembers(pass, passMembers_[pass]);
    bool nowActive = newParent.activeInHierarchy_ && active_;
    if (wasActive != nowActive) SetHierarchyActive(nowActive);
    PutIntoLists(scene());  // before any OnEnable/OnDisable, which may change the tree again
    if (wasActive != nowActive) PropagateActive(nowActive);
}

void SceneObject::RenumberChildren(size_t from) {
    for (size_t i = from; i < children_.size(); ++i) children_[i]->siblingIndex_ = static_cast<int>(i);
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
    parent_->RenumberChildren(static_cast<size_t>(std::min(from, to)));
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
    // Only called for objects whose own state lets the change through. The scene is looked up
    // only where a sequence may have to stop: showing needs none.
    Scene* s = nullptr;
    bool sceneKnown = false;
    for (auto& b : behaviours_) {
        if (!b->enabled_) continue;
        if (nowActive && !b->enabledCalled_) {
            b->enabledCalled_ = true;
            b->OnEnable();
        } else if (!nowActive && b->enabledCalled_) {
            b->enabledCalled_ = false;
            if (!sceneKnown) {
                s = scene();
                sceneKnown = true;
            }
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

namespace {
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

void SceneObject::SetLocalPosition(Vec3 p) {
    if (std::bit_cast<uint64_t>(p.xy()) == std::bit_cast<uint64_t>(localPosition_.xy())) {
        localPosition_ = p;
        return;
    }
    const bool wasKnown = !worldDirty_;  // someone reads this object's world values
    MarkWorldDirty();
    localPosition_ = p;
    // Under parents that leave points where they are, the new world position is the local one
    // (what a refresh would give), and nothing else cached here depends on the position but
    // whether this object is an identity: refresh those now. Children stay marked.
    const SceneObject* up = TransformParent();
    const Vec2 local = localPosition_.xy();
    if (wasKnown && (!up || (!up->worldDirty_ && up->identityChain_)) && Finite(local)) {
        identity_ = IsIdentity();
        identityChain_ = identity_ && (!up || up->identityChain_);
        worldPosition_ = up ? Vec2{local.x + 0.0f, local.y + 0.0f} : local;
        KnowWorld();
    }
}

void SceneObject::SetLocalRotation(float degrees) {
    // Bit for bit: sin(-0) is -0, so even a zero's sign shows in the results.
    if (std::bit_cast<uint32_t>(degrees) != std::bit_cast<uint32_t>(localRotation_)) {
        MarkWorldDirty();
        trigDirty_ = true;
    }
    localRotation_ = degrees;
}

void SceneObject::SetLocalScale(Vec2 s) {
    if (std::bit_cast<uint64_t>(s) != std::bit_cast<uint64_t>(localScale_)) MarkWorldDirty();
    localScale_ = s;
}

void SceneObject::MarkWorldDirty() {
    if (worldDirty_) return;  // and so is everything below that follows it
    worldDirty_ = true;
    if (!childKnown_) return;  // no child's world values were worked out since the last marking
    childKnown_ = false;
    for (auto& c : children_)
        if (!c->worldSpace_) c->MarkWorldDirty();
}

void SceneObject::SetWorldSpace(bool on) {
    if (on == worldSpace_) return;
    worldSpace_ = on;
    worldDirty_ = false;  // so that marking runs, reaching the children whose values are known
    MarkWorldDirty();
}

bool SceneObject::IsIdentity() const {
    // Bit for bit: a -0 offset or rotation, or a scale that is not exactly one, moves points.
    return std::bit_cast<uint32_t>(localPosition_.x) == 0 && std::bit_cast<uint32_t>(localPosition_.y) == 0 &&
           std::bit_cast<uint32_t>(localRotation_) == 0 && localScale_.x == 1 && localScale_.y == 1;
}

void SceneObject::RefreshWorld() const {
    const SceneObject* up = TransformParent();
    if (up && up->worldDirty_) up->RefreshWorld();
    identity_ = IsIdentity();
    identityChain_ = identity_ && (!up || up->identityChain_);
    nextMover_ = up ? (up->identity_ ? up->nextMover_ : up) : nullptr;
    unturnedChain_ = localRotation_ == 0 && (!up || up->unturnedChain_);
    unscaledChain_ = localScale_.x == 1 && localScale_.y == 1 && (!up || up->unscaledChain_);
    const Vec2 local = localPosition_.xy();
    if (!up)
        worldPosition_ = local;
    else if (up->identityChain_ && Finite(local))
        worldPosition_ = {local.x + 0.0f, local.y + 0.0f};  // what the walk gives through still levels
    else
        worldPosition_ = up->WalkTransformPoint(local);
    // Rotations add up and scales multiply from here to the root. Parents that neither turn nor
    // scale change nothing: after its first term the sum is never -0, so adding a zero of either
    // sign keeps its bits, and so does multiplying by one.
    float r = 0.0f + localRotation_;
    if (up && !up->unturnedChain_)
        for (const SceneObject* o = up; o; o = o->TransformParent()) r += o->localRotation_;
    Vec2 s = Vec2{1, 1} * localScale_;
    if (up && !up->unscaledChain_)
        for (const SceneObject* o = up; o; o = o->TransformParent()) s = s * o->localScale_;
    worldRotation_ = r;
    worldScale_ = s;
    KnowWorld();
}

void SceneObject::RefreshTrig() const {
    // As Rotate computes them (for the rotation and its inverse), so cached and fresh results are
    // the same bits.
    const float r = localRotation_ * kPi / 180.0f;
    cos_ = std::cos(r);
    sin_ = std::sin(r);
    const float back = -localRotation_ * kPi / 180.0f;
    backCos_ = std::cos(back);
    backSin_ = std::sin(back);
    trigDirty_ = false;
}

Vec2 SceneObject::TransformPoint(Vec2 local) const {
    if (worldDirty_) RefreshWorld();
    return WalkTransformPoint(local);
}

Vec2 SceneObject::WalkTransformPoint(Vec2 local) const {
    // Called on a refreshed object, whose parents are all refreshed. A level that leaves points
    // where they are only loses the sign of a finite point's zeros (its last "+ 0"), and a run of
    // such levels does no more than one: the walk steps over them.
    Vec2 p = local;
    for (const SceneObject* o = this; o;) {
        if (o->identity_ && Finite(p)) {
            p = {p.x + 0.0f, p.y + 0.0f};
            o = o->nextMover_;
            continue;
        }
        if (o->trigDirty_) o->RefreshTrig();
        const Vec2 v = p * o->localScale_;
        p = Vec2{v.x * o->cos_ - v.y * o->sin_, v.x * o->sin_ + v.y * o->cos_} + o->localPosition_.xy();
        o = o->TransformParent();
    }
    return p;
}

Vec2 SceneObject::InverseTransformPoint(Vec2 world) const {
    if (worldDirty_) RefreshWorld();
    return WalkInverseTransformPoint(world);
}

Vec2 SceneObject::WalkInverseTransformPoint(Vec2 world) const {
    // Undo the parents' transforms from the root down, then our own. Levels that leave points
    // where they are keep a finite point with no zero part as it is; zeros may change sign, so
    // such points take every level.
    if (identity_) {
        const Vec2 q = nextMover_ ? nextMover_->WalkInverseTransformPoint(world) : world;
        if (Finite(q) && q.x != 0 && q.y != 0) return q;
        return PlainInverseTransformPoint(world);
    }
    const SceneObject* up = TransformParent();
    return UndoOwnLevel(up ? up->WalkInverseTransformPoint(world) : world);
}

Vec2 SceneObject::PlainInverseTransformPoint(Vec2 world) const {
    const SceneObject* up = TransformParent();
    return UndoOwnLevel(up ? up->PlainInverseTransformPoint(world) : world);
}

Vec2 SceneObject::UndoOwnLevel(Vec2 p) const {
    if (trigDirty_) RefreshTrig();
    const Vec2 v = p - localPosition_.xy();
    p = {v.x * backCos_ - v.y * backSin_, v.x * backSin_ + v.y * backCos_};
    return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0};
}

void SceneObject::SetWorldPosition(Vec2 p) {
    const SceneObject* up = TransformParent();
    Vec2 local = p;
    if (up) {
        if (up->worldDirty_) up->RefreshWorld();
        // Pools and holders leave points where they are: the usual case needs no walk, and what
        // SetLocalPosition would work out is known: a point with no zero part is no identity and
        // comes through the still levels as it is.
        if (up->identityChain_ && Finite(p) && p.x != 0 && p.y != 0) {
            if (std::bit_cast<uint64_t>(p) == std::bit_cast<uint64_t>(localPosition_.xy())) return;
            const bool wasKnown = !worldDirty_;
            MarkWorldDirty();
            localPosition_.x = p.x;
            localPosition_.y = p.y;
            if (wasKnown) {
                identity_ = identityChain_ = false;
                worldPosition_ = p;
                KnowWorld();
            }
            return;
        }
        local = up->WalkInverseTransformPoint(p);
    }
    SetLocalPosition({local, localPosition_.z});
}

}  // namespace engine
