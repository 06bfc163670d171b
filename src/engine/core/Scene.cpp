#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene() : root_(std::make_unique<SceneObject>("Root")) {
    root_->scene_ = this;
    for (int pass = 0; pass < 2; ++pass) {
        lists_[pass].reserve(256);
        running_[pass].reserve(256);
    }
}

Scene::~Scene() { root_.reset(); }

namespace {

int Depth(const SceneObject* o) {
    int d = 0;
    for (; o->parent(); o = o->parent()) ++d;
    return d;
}

// Whether `x` comes before `y` (x != y) in a depth-first walk of their tree: an ancestor first,
// otherwise the order of the two branches under the nearest common ancestor. `dy` is y's depth:
// a search of a list compares many entries with one object, whose depth it works out once.
bool ObjectBefore(const SceneObject* x, const SceneObject* y, int dy) {
    int dx = Depth(x);
    const SceneObject* a = x;
    const SceneObject* b = y;
    for (; dx > dy; --dx) a = a->parent();
    if (a == y) return false;  // y is an ancestor of x
    for (; dy > dx; --dy) b = b->parent();
    if (b == x) return true;  // x is an ancestor of y
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    return a->GetSiblingIndex() < b->GetSiblingIndex();
}

// Orders list entries against one behaviour `b` (at depth `depth`).
struct BeforeBehaviour {
    const Behaviour* b;
    int depth;
    bool operator()(const Behaviour* a, const Behaviour*) const {
        if (&a->object() != &b->object()) return ObjectBefore(&a->object(), &b->object(), depth);
        for (auto& p : a->object().behaviours()) {
            if (p.get() == a) return a != b;
            if (p.get() == b) return false;
        }
        return false;
    }
};

// Whether the entry `e` comes before every entry of `o`'s subtree (e being outside it).
struct BeforeSubtree {
    int depth;  // o's
    bool operator()(const Behaviour* e, const SceneObject* o) const {
        return &e->object() != o && ObjectBefore(&e->object(), o, depth);
    }
};

uint8_t PassBit(int pass) { return pass == 0 ? passes::kFixed : passes::kUpdate; }

}  // namespace

void Scene::Gather(const SceneObject& o, int pass, uint8_t bit, std::vector<Behaviour*>& out) {
    for (auto& b : o.behaviours_)
        if (b->inPasses_ & bit) out.push_back(b.get());
    for (auto& c : o.children_)
        if (c->passMembers_[pass]) Gather(*c, pass, bit, out);
}

void Scene::InsertMember(int pass, Behaviour* b) {
    auto& list = lists_[pass];
    list.insert(std::lower_bound(list.begin(), list.end(), b, BeforeBehaviour{b, Depth(&b->object())}), b);
}

void Scene::RemoveMember(int pass, Behaviour* b) {
    auto& list = lists_[pass];
    auto it = std::lower_bound(list.begin(), list.end(), b, BeforeBehaviour{b, Depth(&b->object())});
    if (it != list.end() && *it == b) list.erase(it);
}

void Scene::RemoveSubtree(const SceneObject& o, int pass, int count) {
    if (count <= 0) return;
    auto& list = lists_[pass];
    auto it = std::lower_bound(list.begin(), list.end(), &o, BeforeSubtree{Depth(&o)});
    const auto n = std::min<std::ptrdiff_t>(count, list.end() - it);
    list.erase(it, it + n);
}

void Scene::InsertSubtree(const SceneObject& o) {
    for (int pass = 0; pass < 2; ++pass) {
        if (!o.passMembers_[pass]) continue;
        gathered_.clear();
        Gather(o, pass, PassBit(pass), gathered_);
        auto& list = lists_[pass];
        auto it = std::lower_bound(list.begin(), list.end(), &o, BeforeSubtree{Depth(&o)});
        list.insert(it, gathered_.begin(), gathered_.end());
    }
}

const std::vector<Behaviour*>& Scene::PassMembers(int pass) { return lists_[pass]; }

void Scene::StartIfNeeded(Behaviour& b) {
    if (!b.started_) {
        b.started_ = true;
        b.object().RefreshPasses(b);  // a behaviour that only had a Start to run leaves the lists
        b.Start();
    }
}

void Scene::RunPass(int pass, float dt) {
    // The pass runs over the list as it began, like the snapshot of the tree it stands for;
    // members that left meanwhile are passed over.
    auto& list = running_[pass];
    // Grown as the list grew (assign alone would reallocate at every new largest size).
    if (list.capacity() < lists_[pass].size()) list.reserve(lists_[pass].capacity());
    list.assign(lists_[pass].begin(), lists_[pass].end());
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b->isActiveAndEnabled()) continue;
        StartIfNeeded(*b);
        if (!b->isActiveAndEnabled() || b->idle_) continue;
        if (pass == 0)
            b->FixedUpdate(dt);
        else
            b->Update(dt);
    }
}

void Scene::RunFixedUpdate(float dt) { RunPass(0, dt); }

void Scene::RunUpdate(float dt) { RunPass(1, dt); }

void Scene::CollectGarbage() {
    if (doomed_.empty()) return;
    doomedScratch_.swap(doomed_);
    doomed_.clear();
    // A doomed object may sit under another doomed one: pick the outermost ones before any is freed.
    outermost_.clear();
    for (SceneObject* o : doomedScratch_) {
        bool ancestorDoomed = false;
        for (SceneObject* p = o->parent_; p; p = p->parent_)
            if (p->destroyed_) ancestorDoomed = true;
        if (!ancestorDoomed) outermost_.push_back(o);
    }
    doomedScratch_.clear();
    for (SceneObject* o : outermost_) o->DetachFromParent();  // the returned owner frees it
}

}  // namespace engine
