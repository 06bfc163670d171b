/*
 * Builds burst effects from a ring and a few sparks, and recycles them. A spawn takes a hidden
 * effect of the right group, or the longest-showing one if the group is at its reserved size, or
 * else a new copy. The chosen effect is placed, its animators restarted and an entry with its hide
 * time appended to a shared list, which Update walks to hide what has expired. An effect's active
 * flag is what marks it as taken.
 */
#include "match/EffectsManager.h"

#include <tuple>

#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "match/FighterTemplate.h"

using engine::AnimationClip;
using engine::Animator;
using engine::Color;
using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;

EffectsManager* EffectsManager::instance = nullptr;

namespace {
constexpr int kEffectOrder = 25;
constexpr const char* kPlayClip = "Burst";
constexpr int kSparks = 5;

// Fades a sprite with its animator's opacity.
void Fade(Animator& anim, SpriteRenderer& sr) {
    // The callback holds a reference to the renderer, so the renderer must live as long as the
    // animator; here both sit on the same object.
    anim.onOpacity = [&sr](float a) { sr.color.a = a; };
}

}  // namespace

EffectsManager::EffectsManager() { instance = this; }

EffectsManager::~EffectsManager() {
    if (instance == this) instance = nullptr;
}

SceneObject& EffectsManager::BuildEffect(SceneObject& group, const char* name, Color color, float size,
                                         const engine::SpriteLibrary* sprites) {
    SceneObject& effect = group.CreateChild(name);
    // Built hidden, so SpawnEffect sees it as free.
    effect.SetActive(false);

    // The ring: grows and fades.
    SceneObject& ring = effect.CreateChild("Ring");
    // Size also picks the sprite: 0.6 gets the puff, 1.6 the death burst.
    auto& ringSr = ring.AddBehaviour<SpriteRenderer>(
        FighterTemplate::BuiltInSprite(sprites, size > 0.8f ? "deathBurst" : "hitPuff"), kEffectOrder);
    ringSr.color = color;
    auto& ringAnim = ring.AddBehaviour<Animator>();
    AnimationClip burst;
    burst.name = kPlayClip;
    burst.duration = 0.45f;
    burst.ease = engine::Ease::EaseOut;
    // A size of 1.6 grows from 0.48 to 1.6. Copy reads the end value back as the effect's size, so
    // it must stay equal to `size`.
    burst.scale = engine::Tween<Vec2>{{0.3f * size, 0.3f * size}, {size, size}};
    burst.opacity = engine::Tween<float>{1, 0};
    ringAnim.AddClip(burst);
    Fade(ringAnim, ringSr);

    // The particles: a few sparks flying outward.
    for (int i = 0; i < kSparks; ++i) {
        SceneObject& spark = effect.CreateChild("Spark");
        auto& sr = spark.AddBehaviour<SpriteRenderer>(FighterTemplate::BuiltInSprite(sprites, "spark"), kEffectOrder);
        sr.color = color;
        auto& anim = spark.AddBehaviour<Animator>();
        AnimationClip fly;
        fly.name = kPlayClip;
        fly.duration = 0.5f;
        fly.ease = engine::Ease::EaseOut;
        // Spreads the sparks evenly at 20, 92, 164, 236 and 308 degrees. Each flies 0.6 times the
        // size, 0.96 units for a size of 1.6, and is done before kEffectTime hides the effect.
        Vec2 out = engine::Rotate({0, 0.6f * size}, 72.0f * static_cast<float>(i) + 20.0f);
        fly.position = engine::Tween<Vec3>{{0, 0, 0}, Vec3(out, 0)};
        fly.opacity = engine::Tween<float>{1, 0};
        anim.AddClip(fly);
        Fade(anim, sr);
    }
    return effect;
}

EffectsManager& EffectsManager::Create(SceneObject& parent, const engine::SpriteLibrary* sprites) {
    SceneObject& holder = parent.CreateChild("EffectsManager");
    auto& manager = holder.AddBehaviour<EffectsManager>();
    manager.bbHits = &holder.CreateChild("BbHits");
    manager.deaths = &holder.CreateChild("Deaths");
    // These become child 0 of their groups, the place Copy takes its model from.
    BuildEffect(*manager.bbHits, "BbHit", Color{1, 0.95f, 0.75f, 1}, 0.6f, sprites);
    BuildEffect(*manager.deaths, "Death", Color{1, 0.35f, 0.3f, 1}, 1.6f, sprites);
    manager.sprites_ = sprites;
    return manager;
}

// Rebuilds the effect from size and colour read off the model's ring, not by cloning objects. A
// model without a ring gives size 1 and white.
SceneObject& EffectsManager::Copy(SceneObject& group) {
    // A copy of the group's model (its first child).
    SceneObject* model = group.child(0);
    float size = 1;
    Color color = Color::White();
    if (SceneObject* ring = model->FindChild("Ring")) {
        size = ring->GetBehaviour<Animator>() && ring->GetBehaviour<Animator>()->FindClip(kPlayClip)
                   ? ring->GetBehaviour<Animator>()->FindClip(kPlayClip)->scale->to.x
                   : 1.0f;
        // The model is played like any other effect and may have faded to alpha 0, so only its
        // colour is taken over.
        if (auto* sr = ring->GetBehaviour<SpriteRenderer>()) color = sr->color.WithAlpha(1);
    }
    return BuildEffect(group, model->name.c_str(), color, size, sprites_);
}

void EffectsManager::Reserve(size_t hitCount, size_t deathCount) {
    const std::tuple<SceneObject*, size_t, size_t*> groups[] = {{bbHits, hitCount, &hitsCap_},
                                                                {deaths, deathCount, &deathsCap_}};
    for (auto [group, count, cap] : groups) {
        // A group without a model has nothing to copy.
        if (!group || group->childCount() == 0) continue;
        while (group->childCount() < count) Copy(*group);
        *cap = group->childCount();
    }
    // Makes room up front, so showing effects during a match need not reallocate the list.
    shown_.reserve(shown_.size() + hitCount + deathCount);
}

SceneObject* EffectsManager::Reuse(SceneObject& group) {
    // The list is in showing order, so the first match is the group's oldest. Its entry must go
    // because SpawnEffect appends a new one; left in, the old hide time would cut the replay
    // short.
    for (size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].group == &group) {
            SceneObject* effect = shown_[i].effect;
            shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
            return effect;
        }
    return nullptr;
}

void EffectsManager::SpawnEffect(std::string_view effect, Vec2 point) {
    SceneObject* group = effect == "BbHit" ? bbHits : effect == "Death" ? deaths : nullptr;
    if (!group || group->childCount() == 0) return;

    SceneObject* chosen = nullptr;
    for (size_t i = group->childCount(); i-- > 0;)
        if (!group->child(i)->activeSelf() && !group->child(i)->destroyed()) {
            chosen = group->child(i);
            break;
        }
    const size_t cap = group == bbHits ? hitsCap_ : deathsCap_;
    // A cap of 0 means nothing was reserved, so the group grows instead of reusing.
    if (!chosen && cap > 0 && group->childCount() >= cap) chosen = Reuse(*group);
    if (!chosen) chosen = &Copy(*group);

    chosen->SetActive(true);
    chosen->SetWorldPosition(point);
    chosen->SetLocalZ(0);
    // Ring and sparks share one clip name, so the same call restarts them all.
    for (size_t i = 0; i < chosen->childCount(); ++i)
        if (auto* anim = chosen->child(i)->GetBehaviour<Animator>()) anim->Play(kPlayClip);
    shown_.push_back({chosen, group, engine::Time::time + kEffectTime});
}

// Compacts the list in place and keeps its order, which Reuse depends on to find the oldest. The
// write index never passes the read position.
void EffectsManager::Update(float) {
    size_t kept = 0;
    for (const Shown& s : shown_)
        if (engine::Time::time >= s.hideAt)
            s.effect->SetActive(false);
        else
            shown_[kept++] = s;
    shown_.resize(kept);
}

engine::Sequence EffectsManager::DisableAfter(SceneObject* toDisable, float delay) {
    co_await engine::Wait(delay);
    if (toDisable) toDisable->SetActive(false);
}
