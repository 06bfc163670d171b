/*
 * Assembles a complete fighter body in code and supplies the plain shapes used when the library
 * lacks a sprite. Build hangs colliders, visuals and animators under a hidden root, then adds
 * PlayerScript and hands it pointers to the pieces, so the script finds nothing by name. Make
 * wraps Build in a closure that a pool can call whenever it needs another body. Each body also
 * carries a FootstepEmitter, which reuses its own few puffs in turn instead of creating new ones
 * while walking.
 */
#include "match/FighterTemplate.h"

#include <cstdint>
#include <map>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Shapes.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "match/BotDangerDetector.h"
#include "match/FighterRig.h"
#include "match/PlayerHitDetection.h"
#include "match/PlayerScript.h"
#include "ui/Palette.h"

using engine::AnimationClip;
using engine::Animator;
using engine::Collider;
using engine::ColliderCategory;
using engine::ColliderShape;
using engine::Color;
using engine::SceneObject;
using engine::Shape;
using engine::Shapes;
using engine::Sprite;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;

namespace {

// Drawing orders around the rig (1..14) and the map (walls at -50).
constexpr int kFootstepOrder = -40, kGuideOrder = -31, kAimLineOrder = -30, kArrowOrder = -29, kCrownOrder = 30;

constexpr Color kInk = Palette::kInk;
constexpr float kOutlineWidth = 0.03f;

Sprite Make(const char* name, Vec2 size, std::vector<Shape> shapes) {
    Sprite s;
    s.name = name;
    s.size = size;
    s.shapes = std::move(shapes);
    return s;
}

// Built on the first call and never changed afterwards, so pointers to its sprites stay valid for
// as long as the program runs. The transparent comparator lets a string_view be looked up without
// first making a string.
const std::map<std::string, Sprite, std::less<>>& BuiltIns() {
    static const std::map<std::string, Sprite, std::less<>> sprites = [] {
        std::map<std::string, Sprite, std::less<>> m;
        const Color white = Color::White();
        m["pellet"] = Make("pellet", {0.24f, 0.24f}, {Shapes::Circle({0, 0}, 0.11f, white, kInk, 0.025f)});
        m["pelletShadow"] =
            Make("pelletShadow", {0.24f, 0.24f}, {Shapes::Circle({0, 0}, 0.1f, kInk, Color::Clear(), 0)});
        // The aim line starts at the fighter and runs along its up axis.
        std::vector<Shape> dashes;
        // The dashes sit at y = 0.75, 1.2, 1.65, 2.1, 2.55 and 3.0. Each is 0.26 long, which
        // leaves gaps of 0.19.
        for (int i = 0; i < 6; ++i)
            dashes.push_back(Shapes::Rect({0, 0.75f + 0.45f * static_cast<float>(i)}, {0.07f, 0.26f}, 0.035f, white));
        m["aimLine"] = Make("aimLine", {0.2f, 3.4f}, std::move(dashes));
        // Drawn off centre on purpose: its base at y = 0.5 lies beyond the hit box radius of 0.4,
        // so turning the object about the fighter's centre carries the pointer round the outside
        // of the body.
        m["aimGuide"] = Make(
            "aimGuide", {0.3f, 0.3f},
            {Shapes::Polygon({{-0.09f, 0.5f}, {0.09f, 0.5f}, {0, 0.62f}}, white.WithAlpha(0.55f), Color::Clear(), 0)});
        m["moveArrow"] = Make("moveArrow", {1.6f, 1.6f},
                              {Shapes::Polygon({{-0.16f, 0.58f}, {0.16f, 0.58f}, {0, 0.78f}}, Color{1, 1, 1, 0.8f},
                                               kInk, kOutlineWidth)});
        m["kingCrown"] = Make("kingCrown", {0.6f, 0.4f},
                              {Shapes::Polygon({{-0.26f, -0.12f},
                                                {0.26f, -0.12f},
                                                {0.3f, 0.16f},
                                                {0.14f, 0.02f},
                                                {0, 0.2f},
                                                {-0.14f, 0.02f},
                                                {-0.3f, 0.16f}},
                                               Color{1.0f, 0.78f, 0.1f, 1}, kInk, kOutlineWidth)});
        m["footPuff"] = Make("footPuff", {0.2f, 0.2f},
                             {Shapes::Circle({0, 0}, 0.07f, Color{0.85f, 0.85f, 0.85f, 0.5f}, Color::Clear(), 0)});
        m["hitPuff"] = Make("hitPuff", {0.5f, 0.5f}, {Shapes::Circle({0, 0}, 0.2f, white, kInk, 0.02f)});
        m["deathBurst"] = Make("deathBurst", {1.2f, 1.2f}, {Shapes::Circle({0, 0}, 0.5f, white, kInk, 0.03f)});
        m["spark"] = Make("spark", {0.16f, 0.16f}, {Shapes::Circle({0, 0}, 0.06f, white, Color::Clear(), 0)});
        return m;
    }();
    return sprites;
}

AnimationClip Clip(std::string name, float duration, bool loop) {
    AnimationClip c;
    c.name = std::move(name);
    c.duration = duration;
    c.loop = loop;
    // Looping clips also run backwards, so a walk or a bob swings back smoothly instead of jumping
    // to its start.
    c.pingPong = loop;
    return c;
}

}  // namespace

void FootstepEmitter::Update(float dt) {
    // Puffs are in world space: they stay where they were left on the floor while the body walks on.
    for (Puff& p : puffs) {
        if (!p.object->activeSelf()) continue;
        p.age += dt;
        if (p.age >= kLifetime) {
            p.object->SetActive(false);
            continue;
        }
        // Fades in a straight line from 0.5: a puff aged 0.25 of its 0.5 seconds has an alpha of
        // 0.25.
        p.sr->color.a = 0.5f * (1 - p.age / kLifetime);
    }
    // Counts on while the body stands still, so the first puff appears at once when walking
    // resumes after a pause.
    sinceLast_ += dt;
    if (!emitting || puffs.empty() || sinceLast_ < kInterval) return;
    // Set to zero rather than reduced by the interval, so a long pause gives one puff and not a
    // burst.
    sinceLast_ = 0;
    Puff& p = puffs[next_];
    // Advanced before the side is chosen, so slot 0 sees 1 and goes to +0.1, slot 1 sees 2 and
    // goes to -0.1. The sides alternate across the wrap only because the number of puffs is even.
    // A slot comes round again after at least 4 * 0.22 = 0.88 seconds, by which time its old puff
    // has passed its 0.5 second life.
    next_ = (next_ + 1) % puffs.size();
    p.age = 0;
    // Alternate feet either side of the walking direction.
    Vec2 side = engine::Rotate({next_ % 2 ? 0.1f : -0.1f, 0}, startRotation);
    p.worldPos = object().worldPosition() + side;
    p.object->SetActive(true);
    p.object->SetWorldPosition(p.worldPos);
    p.object->SetLocalRotation(startRotation);
    p.sr->color.a = 0.5f;
}

const Sprite* FighterTemplate::BuiltInSprite(const engine::SpriteLibrary* sprites, std::string_view name) {
    // A library sprite overrides the built-in shape of the same name; with a null library only the
    // built-in shapes are searched.
    if (sprites)
        if (const Sprite* s = sprites->Get(name)) return s;
    const auto& builtIns = BuiltIns();
    auto it = builtIns.find(name);
    return it != builtIns.end() ? &it->second : nullptr;
}

namespace {

FootstepEmitter& BuildFootsteps(SceneObject& root, const engine::SpriteLibrary& sprites) {
    SceneObject& footsteps = root.CreateChild("Footsteps");
    auto& emitter = footsteps.AddBehaviour<FootstepEmitter>();
    const Sprite* puffSprite = FighterTemplate::BuiltInSprite(&sprites, "footPuff");
    for (int i = 0; i < FootstepEmitter::kPuffCount; ++i) {
        SceneObject& puff = footsteps.CreateChild("Puff");
        puff.SetWorldSpace(true);  // left on the floor, not carried along
        auto& sr = puff.AddBehaviour<SpriteRenderer>(puffSprite, kFootstepOrder);
        puff.SetActive(false);
        // Starts hidden and with its life already used up, so nothing is drawn until the emitter
        // picks this slot. The emitter points at its own children, which live under the same
        // object.
        emitter.puffs.push_back({&puff, &sr, {}, FootstepEmitter::kLifetime});
    }
    return emitter;
}

void AddAimLineClips(Animator& aimLine, SpriteRenderer& aimLineSr) {
    AnimationClip hidden = Clip("AimLineHidden", 0.1f, false);
    hidden.opacity = engine::Tween<float>{0.6f, 0};
    // Only the length changes, since the line runs along y. The two clips mirror each other, so
    // hiding starts from the look that showing ends with: alpha 0.6 at full length.
    hidden.scale = engine::Tween<Vec2>{{1, 1}, {1, 0.3f}};
    AnimationClip shown = Clip("AimLineShown", 0.12f, false);
    shown.ease = engine::Ease::EaseOut;
    shown.opacity = engine::Tween<float>{0, 0.6f};
    shown.scale = engine::Tween<Vec2>{{1, 0.3f}, {1, 1}};
    aimLine.AddClip(std::move(hidden));
    aimLine.AddClip(std::move(shown));
    aimLine.MapState(0, "AimLineHidden");
    aimLine.MapState(1, "AimLineShown");
    // Writes the alpha alone, so a tint given to the line survives the fade. The captured renderer
    // sits on the same object as this animator.
    aimLine.onOpacity = [&aimLineSr](float a) { aimLineSr.color.a = a; };
}

// Hold poses: where the gun sits and how far it comes back when drawn.
void AddHoldPoses(Animator& gunHold) {
    struct Pose {
        const char* name;
        Vec3 at;
    };
    for (const Pose& pose :
         {Pose{"OneHand", {0.2f, 0.36f}}, Pose{"TwoHand", {0.08f, 0.38f}}, Pose{"Heavy", {0.06f, 0.3f}}}) {
        AnimationClip c = Clip(pose.name, 0.18f, false);
        c.ease = engine::Ease::EaseOut;
        // The gun slides forward into place from 0.08 behind its resting point: TwoHand goes from
        // y = 0.30 to 0.38. No pose is played here, so until one is, the gun stays where the rig
        // put it.
        c.position = engine::Tween<Vec3>{pose.at - Vec3{0, 0.08f, 0}, pose.at};
        gunHold.AddClip(std::move(c));
    }
}

}  // namespace

SceneObject& FighterTemplate::Build(SceneObject& parent, const engine::SpriteLibrary& sprites,
                                    const std::vector<DefinitionsManager::Item>& characters,
                                    const Sprite* emptySprite) {
    SceneObject& root = parent.CreateChild("Fighter");
    // Built hidden: the pool hands it out and ResetPlayer shows it.
    root.SetActive(false);
    auto& rb = root.AddBehaviour<engine::Rigidbody>(engine::BodyType::Dynamic);

    // The circles share the root's centre. The hit box (0.4) reaches 0.05 past the solid body
    // (0.35), and the danger sensor (1.1) reaches well beyond both.
    SceneObject& solid = root.CreateChild("PhysicalCollider");
    auto& physical = solid.AddBehaviour<Collider>(ColliderShape::Circle(kBodyRadius), ColliderCategory::Fighter, false);

    SceneObject& hitBox = root.CreateChild("HitBox");
    hitBox.tag = "Player";
    hitBox.AddBehaviour<Collider>(ColliderShape::Circle(kHitBoxRadius), ColliderCategory::HitBox, true);
    auto& hitDetection = hitBox.AddBehaviour<PlayerHitDetection>();

    SceneObject& danger = root.CreateChild("DangerDetector");
    danger.tag = "BotDangerDetector";
    auto& dangerSensor =
        danger.AddBehaviour<Collider>(ColliderShape::Circle(kDangerRadius), ColliderCategory::DangerSensor, true);
    auto& dangerDetector = danger.AddBehaviour<BotDangerDetector>();

    // Footsteps first so they lie under everything else of the body.
    FootstepEmitter& emitter = BuildFootsteps(root, sprites);

    SceneObject& arrowLineHolder = root.CreateChild("ArrowLineHolder");
    arrowLineHolder.CreateChild("AimGuide")
        .AddBehaviour<SpriteRenderer>(BuiltInSprite(&sprites, "aimGuide"), kGuideOrder);

    SceneObject& aimLineObj = root.CreateChild("AimLine");
    auto& aimLineSr = aimLineObj.AddBehaviour<SpriteRenderer>(BuiltInSprite(&sprites, "aimLine"), kAimLineOrder);
    // Starts invisible because no state has been played yet; from then on the clips drive the
    // alpha.
    aimLineSr.color = Color{1, 1, 1, 0};
    auto& aimLine = aimLineObj.AddBehaviour<Animator>();
    AddAimLineClips(aimLine, aimLineSr);

    SceneObject& alignWithMove = root.CreateChild("AlignWithMove");
    SceneObject& legs = alignWithMove.CreateChild("Legs");
    auto& legsAnim = legs.AddBehaviour<Animator>();
    {
        AnimationClip walk = Clip("Walk", 0.35f, true);
        walk.ease = engine::Ease::EaseInOut;
        walk.scale = engine::Tween<Vec2>{{1, 0.9f}, {1, 1.1f}};
        legsAnim.AddClip(std::move(walk));
        legsAnim.Play("Walk");
        legsAnim.SetEnabled(false);  // advanced by the body at its walking speed
    }

    SceneObject& directionArrow = root.CreateChild("DirectionArrow");
    directionArrow.AddBehaviour<SpriteRenderer>(BuiltInSprite(&sprites, "moveArrow"), kArrowOrder);

    SceneObject& alignWithLook = root.CreateChild("AlignWithLook");
    SceneObject& wabble = alignWithLook.CreateChild("WalkWabble");
    auto& wabbleAnim = wabble.AddBehaviour<Animator>();
    {
        AnimationClip clip = Clip("Wabble", 0.35f, true);
        clip.ease = engine::Ease::EaseInOut;
        clip.rotation = engine::Tween<float>{-6, 6};
        wabbleAnim.AddClip(std::move(clip));
        wabbleAnim.Play("Wabble");
        // Switched off like the legs' animator, and handed to PlayerScript further down through
        // walkWabbleAnim.
        wabbleAnim.SetEnabled(false);
    }

    // Built under the swaying node so that the upper body rocks with it. The leg pieces are moved
    // out afterwards, which keeps them free of both the sway and the aim; the rig's renderer
    // pointers stay good because the objects move and are not rebuilt.
    FighterRig rig = FighterRig::Build(wabble, sprites, characters, emptySprite);
    // Legs turn with the walking direction, the upper body with the aim.
    for (SpriteRenderer* sr :
         {rig.rightShoeSr, rig.leftShoeSr, rig.rightPantsSr0, rig.leftPantsSr0, rig.rightPantsSr1, rig.leftPantsSr1})
        sr->object().SetParent(legs);

    SceneObject& gun = rig.gunSr->object();
    // Placed on the gun's own object, so a hold pose shifts the gun and leaves the hands alone.
    auto& gunHold = gun.AddBehaviour<Animator>();
    AddHoldPoses(gunHold);

    SceneObject& kingEffect = root.CreateChild("KingEffect");
    kingEffect.SetLocalPosition({0, 0.55f, 0});
    kingEffect.AddBehaviour<SpriteRenderer>(BuiltInSprite(&sprites, "kingCrown"), kCrownOrder);
    auto& crownAnim = kingEffect.AddBehaviour<Animator>();
    {
        AnimationClip bob = Clip("KingBob", 0.6f, true);
        bob.ease = engine::Ease::EaseInOut;
        bob.position = engine::Tween<Vec3>{{0, 0.52f, 0}, {0, 0.62f, 0}};
        crownAnim.AddClip(std::move(bob));
        // Started before the crown is hidden, so showing the object is all that is needed to see
        // it bob.
        crownAnim.Play("KingBob");
    }
    kingEffect.SetActive(false);

    // Both points hang from one pivot, so turning the pivot swings them together while they stay
    // 2.0 apart.
    SceneObject& pivot = root.CreateChild("SidePointPivot");
    SceneObject& left = pivot.CreateChild("LeftSidePoint");
    left.SetLocalPosition({-kSidePointOffset, 0, 0});
    SceneObject& right = pivot.CreateChild("RightSidePoint");
    right.SetLocalPosition({kSidePointOffset, 0, 0});

    SceneObject& aimPoint = root.CreateChild("AimPoint");

    // Added after the parts it points to. The two detectors were made earlier and can only be
    // given their owner now that the script exists.
    auto& ps = root.AddBehaviour<PlayerScript>();
    ps.body = &rb;
    ps.physicalCollider = &physical;
    ps.dangerSensor = &dangerSensor;
    ps.alignWithMove = &alignWithMove;
    ps.alignWithLook = &alignWithLook;
    ps.aimLine = &aimLine;
    ps.directionArrow = &directionArrow;
    ps.arrowLineHolder = &arrowLineHolder;
    ps.legsAnim = &legsAnim;
    ps.walkWabbleAnim = &wabbleAnim;
    ps.footstepPs = &emitter;
    ps.gunTopSr = rig.gunSr;
    ps.gunHoldAnims = &gunHold;
    ps.kingEffect = &kingEffect;
    ps.sidePointPivot = &pivot;
    ps.leftSidePoint = &left;
    ps.rightSidePoint = &right;
    ps.aimPoint = &aimPoint;
    // Copies the rig's pointers, not its scene objects, so this copy and the local one refer to
    // the same renderers.
    ps.rig = rig;
    hitDetection.parentPlayer = &ps;
    dangerDetector.parentPlayer = &ps;
    return root;
}

engine::Template FighterTemplate::Make(const engine::SpriteLibrary& sprites,
                                       const std::vector<DefinitionsManager::Item>& characters,
                                       const Sprite* emptySprite) {
    // Keeps references to the library and the character list, not copies: a body built late in a
    // match still reads them, so both must outlive the returned template.
    return [&sprites, &characters, emptySprite](SceneObject& parent) -> SceneObject& {
        return Build(parent, sprites, characters, emptySprite);
    };
}
