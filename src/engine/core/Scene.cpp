#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene() : root_(std::make_unique<SceneObject>("Root")) {
    root_->scene_ = this;
    pass_.reserve(256);
}

Scene::~Scene() { root_.reset(); }

void Scene::CollectActive() {
    pass_.clear();
    // Iterative depth-first walk in child order, skipping hidden subtrees.
    struct Walker {
        std::vector<Behaviour*>& out;
        void Visit(SceneObject& o) {
            if (!o.activeSelf()) return;
            for (auto& b : o.behaviours()) out.push_back(b.get());
            for (size_t i = 0; i < o.childCount(); ++i) Visit(*o.child(i));
        }
    } walker{pass_};
    walker.Visit(*root_);
}

void Scene::StartIfNeeded(Behaviour& b) {
    if (!b.started_) {
        b.started_ = true;
        b.Start();
    }
}

void Scene::RunFixedUpdate(float dt) {
    CollectActive();
    for (size_t i = 0; i < pass_.size(); ++i) {
        Behaviour* b = pass_[i];
        if (!b->isActiveAndEnabled()) continue;
        StartIfNeeded(*b);
        if (b->isActiveAndEnabled()) b->FixedUpdate(dt);
    }
}

void Scene::RunUpdate(float dt) {
    CollectActive();
    for (size_t i = 0; i < pass_.size(); ++i) {
        Behaviour* b = pass_[i];
        if (!b->isActiveAndEnabled()) continue;
        StartIfNeeded(*b);
        if (b->isActiveAndEnabled()) b->Update(dt);
    }
}

void Scene::CollectGarbage() {
    if (doomed_.empty()) return;
    auto doomed = std::move(doomed_);
    doomed_.clear();
    // A doomed object may sit under another doomed one: pick the outermost ones before any is freed.
    std::vector<SceneObject*> outermost;
    for (SceneObject* o : doomed) {
        bool ancestorDoomed = false;
        for (SceneObject* p = o->parent_; p; p = p->parent_)
            if (p->destroyed_) ancestorDoomed = true;
        if (!ancestorDoomed) outermost.push_back(o);
    }
    for (SceneObject* o : outermost) o->DetachFromParent();  // the returned owner frees it
}

}  // namespace engine
