#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene() : root_(std::make_unique<SceneObject>("Root")) {
    root_->scene_ = this;
    lists_[0].reserve(256);
    lists_[1].reserve(256);
}

Scene::~Scene() { root_.reset(); }

void Scene::Rebuild(int pass) {
    auto& out = lists_[pass];
    out.clear();
    const uint8_t bit = pass == 0 ? passes::kFixed : passes::kUpdate;
    struct Walker {
        std::vector<Behaviour*>& out;
        int pass;
        uint8_t bit;
        void Visit(const SceneObject& o) {
            for (auto& b : o.behaviours_)
                if (b->inPasses_ & bit) out.push_back(b.get());
            for (auto& c : o.children_)
                if (c->passMembers_[pass]) Visit(*c);
        }
    } walker{out, pass, bit};
    if (root_->passMembers_[pass]) walker.Visit(*root_);
    passStale_[pass] = false;
}

const std::vector<Behaviour*>& Scene::PassMembers(int pass) {
    if (passStale_[pass]) Rebuild(pass);
    return lists_[pass];
}

void Scene::StartIfNeeded(Behaviour& b) {
    if (!b.started_) {
        b.started_ = true;
        b.object().RefreshPasses(b);  // a behaviour that only had a Start to run leaves the lists
        b.Start();
    }
}

void Scene::RunPass(int pass, float dt) {
    if (passStale_[pass]) Rebuild(pass);
    // The list stays as it is through the pass (changes only mark it stale), like the snapshot of
    // the tree it stands for; members that left meanwhile are passed over.
    const auto& list = lists_[pass];
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b->isActiveAndEnabled()) continue;
        StartIfNeeded(*b);
        if (!b->isActiveAndEnabled()) continue;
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
