#include "match/EffectsManager.h"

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
    effect.SetActive(false);

    // The ring: grows and fades.
    SceneObject& ring = effect.CreateChild("Ring");
    auto& ringSr = ring.AddBehaviour<SpriteRenderer>(
        FighterTemplate::BuiltInSprite(sprites, size > 0.8f ? "deathBurst" : "hitPuff"), kEffectOrder);
    ringSr.color = color;
    auto& ringAnim = ring.AddBehaviour<Animator>();
    AnimationClip burst;
    burst.name = kPlayClip;
    burst.duration = 0.45f;
    burst.ease = engine::Ease::EaseOut;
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
    BuildEffect(*manager.bbHits, "BbHit", Color{1, 0.95f, 0.75f, 1}, 0.6f, sprites);
    BuildEffect(*manager.deaths, "Death", Color{1, 0.35f, 0.3f, 1}, 1.6f, sprites);
    manager.sprites_ = sprites;
    return manager;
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
    if (!chosen) {
        // A copy of the group's model (its first child).
        SceneObject* model = group->child(0);
        float size = 1;
        Color color = Color::White();
        if (SceneObject* ring = model->FindChild("Ring")) {
            size = ring->GetBehaviour<Animator>() && ring->GetBehaviour<Animator>()->FindClip(kPlayClip)
                       ? ring->GetBehaviour<Animator>()->FindClip(kPlayClip)->scale->to.x
                       : 1.0f;
            if (auto* sr = ring->GetBehaviour<SpriteRenderer>()) color = sr->color.WithAlpha(1);
        }
        chosen = &BuildEffect(*group, model->name.c_str(), color, size, sprites_);
    }

    chosen->SetActive(true);
    chosen->SetWorldPosition(point);
    chosen->localPosition.z = 0;
    for (size_t i = 0; i < chosen->childCount(); ++i)
        if (auto* anim = chosen->child(i)->GetBehaviour<Animator>()) anim->Play(kPlayClip);
    StartSequence(DisableAfter(chosen, kEffectTime));
}

engine::Sequence EffectsManager::DisableAfter(SceneObject* toDisable, float delay) {
    co_await engine::Wait(delay);
    if (toDisable) toDisable->SetActive(false);
}
