#include "match/MatchUi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "match/AudioManager.h"
#include "match/GameManager.h"
#include "match/IngameLeaderboardElement.h"
#include "match/KillfeedElement.h"
#include "match/MatchInput.h"
#include "match/UtilitiesManager.h"
#include "match/VirtualJoystick.h"

using engine::Color;
using engine::Rect;
using engine::SceneObject;
using engine::Shape;
using engine::Sprite;
using engine::TextStyle;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

namespace {

// ---- Palette
constexpr Color kInk{0.06f, 0.06f, 0.1f, 1};
constexpr Color kPlate{0.05f, 0.06f, 0.12f, 0.62f};
constexpr Color kGold{1.0f, 0.82f, 0.2f, 1};
constexpr Color kPaleText{0.78f, 0.82f, 0.9f, 1};
constexpr Color kVictim{1.0f, 0.62f, 0.56f, 1};
constexpr Color kXpBlue{0.55f, 0.85f, 1.0f, 1};
constexpr Color kPlayGreen{0.32f, 0.78f, 0.36f, 1};
constexpr Color kLeaveRed{0.86f, 0.28f, 0.27f, 1};

// ---- Sprites drawn in code. They live for the whole run: the king marker sits in the world and
// may outlast the canvas, and rows copied later reuse the same ones.
const Sprite& Cached(const std::string& key, const std::function<Sprite()>& make) {
    static std::map<std::string, std::unique_ptr<Sprite>> kept;
    auto it = kept.find(key);
    if (it == kept.end()) {
        auto s = std::make_unique<Sprite>(make());
        s->name = key;
        it = kept.emplace(key, std::move(s)).first;
    }
    return *it->second;
}

Shape RectShape(Vec2 center, Vec2 size, float corner, Color fill, Color outline = Color::Clear(),
                float outlineWidth = 0) {
    Shape s;
    s.kind = Shape::Kind::Rect;
    s.center = center;
    s.size = size;
    s.corner = corner;
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    return s;
}

Shape CircleShape(Vec2 center, float radius, Color fill, Color outline = Color::Clear(), float outlineWidth = 0) {
    Shape s;
    s.kind = Shape::Kind::Circle;
    s.center = center;
    s.size = {radius, radius};
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    return s;
}

Shape PolygonShape(std::vector<Vec2> points, Color fill, Color outline = Color::Clear(), float outlineWidth = 0) {
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.points = std::move(points);
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    return s;
}

Shape LineShape(std::vector<Vec2> points, float width, Color color) {
    Shape s;
    s.kind = Shape::Kind::Line;
    s.points = std::move(points);
    s.width = width;
    s.fill = color;
    return s;
}

std::string SizeKey(const char* kind, Vec2 size) {
    return std::string(kind) + "_" + std::to_string(static_cast<int>(size.x)) + "x" +
           std::to_string(static_cast<int>(size.y));
}

// A plate in its own pixel size, so the corners stay round: white, tinted by the image colour.
const Sprite& PlateSprite(Vec2 size, float corner) {
    return Cached(SizeKey("hudPlate", size), [=] {
        Sprite s;
        s.size = size;
        s.shapes.push_back(RectShape({0, 0}, size, corner, Color::White()));
        return s;
    });
}

// A chunky button face: a darker lip under the lit face, dark outline.
const Sprite& ButtonSprite(Vec2 size, Color face) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "hudButton%02x%02x%02x", int(face.r * 255), int(face.g * 255), int(face.b * 255));
    return Cached(SizeKey(tag, size), [=] {
        Sprite s;
        s.size = size;
        Color lip{face.r * 0.62f, face.g * 0.62f, face.b * 0.62f, 1};
        Color shine{std::min(1.0f, face.r * 1.18f), std::min(1.0f, face.g * 1.18f), std::min(1.0f, face.b * 1.18f), 1};
        float corner = std::min(size.x, size.y) * 0.24f;
        s.shapes.push_back(RectShape({0, 0}, size - Vec2{4, 4}, corner, lip, kInk, 5));
        s.shapes.push_back(RectShape({0, 5}, size - Vec2{14, 18}, corner * 0.8f, face));
        s.shapes.push_back(RectShape({0, size.y * 0.22f}, {size.x - 40, size.y * 0.16f}, size.y * 0.08f, shine));
        return s;
    });
}

const Sprite& StickBackgroundSprite() {
    return Cached("hudStickBackground", [] {
        Sprite s;
        s.size = {100, 100};
        // Dark glass with a light rim reads on the pale floor and on the dark walls alike.
        s.shapes.push_back(CircleShape({0, 0}, 48, Color{0.05f, 0.06f, 0.12f, 0.24f}, Color{1, 1, 1, 0.75f}, 2.5f));
        s.shapes.push_back(CircleShape({0, 0}, 33, Color::Clear(), Color{1, 1, 1, 0.3f}, 1.5f));
        // Four faint notches for the main directions.
        for (int i = 0; i < 4; ++i) {
            Vec2 d = engine::Rotate({1, 0}, 90.0f * static_cast<float>(i));
            Vec2 side = engine::Rotate(d, 90) * 4.0f;
            s.shapes.push_back(PolygonShape({d * 44.0f, d * 38.0f + side, d * 38.0f - side}, Color{1, 1, 1, 0.7f}));
        }
        return s;
    });
}

const Sprite& MoveKnobSprite() {
    return Cached("hudMoveKnob", [] {
        Sprite s;
        s.size = {100, 100};
        s.shapes.push_back(CircleShape({0, -3}, 46, Color{0.04f, 0.05f, 0.1f, 0.35f}));
        s.shapes.push_back(CircleShape({0, 0}, 45, Color{0.9f, 0.95f, 1.0f, 1}, kInk, 4));
        s.shapes.push_back(CircleShape({0, 0}, 30, Color{0.72f, 0.84f, 0.98f, 1}));
        s.shapes.push_back(CircleShape({-10, 12}, 9, Color{1, 1, 1, 0.8f}));
        return s;
    });
}

const Sprite& AimKnobSprite() {
    return Cached("hudAimKnob", [] {
        Sprite s;
        s.size = {100, 100};
        Color red{0.95f, 0.36f, 0.3f, 1};
        s.shapes.push_back(CircleShape({0, -3}, 46, Color{0.04f, 0.05f, 0.1f, 0.35f}));
        s.shapes.push_back(CircleShape({0, 0}, 45, red, kInk, 4));
        s.shapes.push_back(CircleShape({0, 0}, 24, Color::Clear(), Color::White(), 5));
        s.shapes.push_back(LineShape({{0, 12}, {0, 34}}, 5, Color::White()));
        s.shapes.push_back(LineShape({{0, -12}, {0, -34}}, 5, Color::White()));
        s.shapes.push_back(LineShape({{12, 0}, {34, 0}}, 5, Color::White()));
        s.shapes.push_back(LineShape({{-12, 0}, {-34, 0}}, 5, Color::White()));
        return s;
    });
}

const Sprite& CrownSprite() {
    return Cached("hudCrown", [] {
        Sprite s;
        s.size = {100, 80};
        s.shapes.push_back(
            PolygonShape({{-44, -30}, {-48, 26}, {-22, 2}, {0, 36}, {22, 2}, {48, 26}, {44, -30}}, kGold, kInk, 5));
        s.shapes.push_back(RectShape({0, -26}, {88, 12}, 3, Color{0.86f, 0.62f, 0.1f, 1}));
        s.shapes.push_back(CircleShape({0, -6}, 7, Color{0.9f, 0.25f, 0.3f, 1}));
        return s;
    });
}

// Points along +x from its tip at the pivot, so the body stays inside the view at the edge.
const Sprite& KingArrowSprite() {
    return Cached("hudKingArrow", [] {
        Sprite s;
        s.size = {1.3f, 0.9f};
        s.pivot = {0.65f, 0};
        s.shapes.push_back(PolygonShape(
            {{0, 0}, {-0.5f, 0.4f}, {-0.42f, 0.13f}, {-1.0f, 0.13f}, {-1.0f, -0.13f}, {-0.42f, -0.13f}, {-0.5f, -0.4f}},
            kGold, kInk, 0.06f));
        // A crown on the tail says whom it points at.
        s.shapes.push_back(PolygonShape({{-1.14f, -0.2f},
                                         {-1.17f, 0.2f},
                                         {-1.04f, 0.06f},
                                         {-0.95f, 0.26f},
                                         {-0.86f, 0.06f},
                                         {-0.73f, 0.2f},
                                         {-0.76f, -0.2f}},
                                        kGold, kInk, 0.05f));
        return s;
    });
}

const Sprite& DotSprite() {
    return Cached("hudDot", [] {
        Sprite s;
        s.size = {10, 10};
        s.shapes.push_back(CircleShape({0, 0}, 5, Color::White()));
        return s;
    });
}

const Sprite& SlotFrameSprite() {
    return Cached("hudSlotFrame", [] {
        Sprite s;
        s.size = {100, 120};
        s.shapes.push_back(RectShape({0, 0}, {96, 116}, 14, Color{0.18f, 0.2f, 0.28f, 1}, kInk, 5));
        s.shapes.push_back(RectShape({0, 5}, {80, 90}, 10, Color{0.28f, 0.31f, 0.4f, 1}));
        return s;
    });
}

// ---- Element helpers. Positions follow RectTransform: anchors in the parent, y up.
SceneObject& Node(SceneObject& parent, const std::string& name) {
    SceneObject& o = parent.CreateChild(name);
    o.AddBehaviour<RectTransform>();
    return o;
}

RectTransform& Rt(SceneObject& o) { return *o.GetBehaviour<RectTransform>(); }

SceneObject& PlaceNode(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos,
                       Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject& o = Node(parent, name);
    Rt(o).Place(anchor, size, pos, pivot);
    return o;
}

SceneObject& FillNode(SceneObject& parent, const std::string& name) {
    SceneObject& o = Node(parent, name);
    Rt(o).Stretch();
    return o;
}

// A child at {x, y, w, h} measured from the parent's top left, y down (rows and panels).
SceneObject& BoxNode(SceneObject& parent, const std::string& name, Rect r) {
    return PlaceNode(parent, name, {0, 1}, {r.w, r.h}, {r.x, -r.y}, {0, 1});
}

// Decoration: lets pointers through to the arena below.
Image& AddImage(SceneObject& o, const Sprite* sprite, Color color = Color::White()) {
    Image& img = o.AddBehaviour<Image>();
    img.sprite = sprite;
    img.color = color;
    img.raycastTarget = false;
    return img;
}

TextStyle Style(float size, bool bold, Color color = Color::White(), engine::HAlign h = engine::HAlign::Center,
                Color outline = Color::Clear()) {
    TextStyle st;
    st.fontSize = size;
    st.bold = bold;
    st.color = color;
    st.hAlign = h;
    st.vAlign = engine::VAlign::Middle;
    st.outline = outline;
    return st;
}

Text& AddText(SceneObject& o, std::string text, const TextStyle& style) {
    return o.AddBehaviour<Text>(std::move(text), style);
}

Text& Label(SceneObject& parent, const std::string& name, Rect r, std::string text, const TextStyle& style) {
    return AddText(BoxNode(parent, name, r), std::move(text), style);
}

Button& MakeButton(SceneObject& o, Vec2 size, Color face, const std::string& caption, float fontSize) {
    Image& img = o.AddBehaviour<Image>();
    img.sprite = &ButtonSprite(size, face);
    Button& b = o.AddBehaviour<Button>();
    b.onClick.AddListener([] {
        if (AudioManager::instance) AudioManager::instance->ClickSound();
    });
    SceneObject& label = FillNode(o, "Label");
    Rt(label).anchoredPosition = {0, 4};  // sits on the lit face, above the lip
    AddText(label, caption, Style(fontSize, true, Color::White(), engine::HAlign::Center, kInk));
    return b;
}

// Fades a group with its animator's opacity.
void FadeWith(engine::Animator& anim, CanvasGroup& group) {
    CanvasGroup* g = &group;
    anim.onOpacity = [g](float alpha) { g->alpha = alpha; };
}

// ---- Behaviours private to this interface.

// Lights the weapon slot that "State" names and dims the rest; frames take the tier of the
// local player's weapons once a match has filled them.
class WeaponSlotHighlight : public engine::Behaviour {
public:
    engine::Animator* anim = nullptr;
    std::array<SceneObject*, 4> slots{};
    std::array<CanvasGroup*, 4> groups{};
    std::array<Image*, 4> icons{};
    std::array<Image*, 4> frames{};

    void Update(float dt) override {
        int state = anim ? std::clamp(anim->GetInteger(engine::Animator::kState), 0, 3) : 0;
        const GameManager* gm = GameManager::instance;
        const DefinitionsManager::Item* weapons[4] = {nullptr, nullptr, nullptr, nullptr};
        if (gm) {
            weapons[0] = gm->localPlayer.weapon0;
            weapons[1] = gm->localPlayer.weapon1;
            weapons[2] = gm->localPlayer.weapon2;
            weapons[3] = gm->localPlayer.weapon3;
        }
        float t = engine::Clamp01(dt * 12);
        for (size_t i = 0; i < 4; ++i) {
            bool lit = static_cast<int>(i) == state;
            if (slots[i]) {
                float target = lit ? 1.14f : 0.92f;
                Vec2 s = slots[i]->localScale;
                float k = engine::Lerp(s.x, target, t);
                slots[i]->localScale = {k, k};
            }
            if (groups[i]) groups[i]->alpha = lit ? 1.0f : 0.5f;
            if (icons[i]) icons[i]->SetEnabled(icons[i]->sprite != nullptr);  // an empty image would paint a box
            if (frames[i] && weapons[i]) ApplyTier(*frames[i], weapons[i]->tier);
        }
    }

    static void ApplyTier(Image& frame, int tier) {
        const UtilitiesManager* u = UtilitiesManager::instance;
        if (!u || tier < 0) return;
        auto index = static_cast<size_t>(tier);
        if (index < u->tierSlots.size() && u->tierSlots[index]) {
            frame.sprite = u->tierSlots[index];
            frame.color = Color::White();
        } else if (index < u->tierColors.size()) {
            frame.sprite = &SlotFrameSprite();
            frame.color = u->tierColors[index];
        }
    }
};

// A ring of dots with a bright head running round it.
class SpinnerGraphic : public engine::ui::Graphic {
public:
    static constexpr int kDots = 10;
    float speed = 1.1f;  // turns per second
    void Update(float dt) override { phase_ = std::fmod(phase_ + dt * speed, 1.0f); }

protected:
    void OnPaint(engine::Painter& painter, const Rect& rect, Color tint) override {
        Vec2 c = rect.center();
        float radius = std::min(rect.w, rect.h) * 0.4f;
        float dot = std::min(rect.w, rect.h) * 0.14f;
        int head = static_cast<int>(phase_ * kDots) % kDots;
        for (int i = 0; i < kDots; ++i) {
            float a = 2 * engine::kPi * static_cast<float>(i) / kDots;
            Vec2 p{c.x + std::sin(a) * radius, c.y - std::cos(a) * radius};
            int behind = (head - i + kDots) % kDots;  // 0 at the head, growing along its tail
            float glow = std::max(0.18f, 1.0f - static_cast<float>(behind) * 0.16f);
            float size = dot * (0.7f + 0.3f * glow);
            painter.DrawSprite(DotSprite(), {p.x - size / 2, p.y - size / 2, size, size},
                               tint.WithAlpha(tint.a * glow));
        }
    }

private:
    float phase_ = 0;
};

VirtualJoystick& BuildStick(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, const Sprite& knob) {
    constexpr float kSize = 380;
    SceneObject& o = PlaceNode(parent, name, anchor, {kSize, kSize}, pos);
    Image& bg = o.AddBehaviour<Image>();
    bg.sprite = &StickBackgroundSprite();  // takes the touch
    SceneObject& k = PlaceNode(o, "Knob", {0.5f, 0.5f}, {160, 160}, {0, 0});
    Image& knobImage = AddImage(k, &knob);
    VirtualJoystick& stick = o.AddBehaviour<VirtualJoystick>();
    stick.backgroundImage = &bg;
    stick.joystickImage = &knobImage;
    return stick;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rows

SceneObject& MatchUi::BuildScoreboardRow(SceneObject& group) {
    constexpr Vec2 kRow{440, 60};
    SceneObject& row = Node(group, "ScoreboardRow");
    Rt(row).Place({0, 1}, kRow, {0, 0}, {0, 1});
    auto& el = row.AddBehaviour<IngameLeaderboardElement>();
    el.background = &AddImage(row, &PlateSprite(kRow, 16), kPlate);
    el.normalColor = Color::White();
    el.kingColor = kGold;
    el.posText = &Label(row, "Pos", {8, 0, 60, 60}, "1.", Style(30, true, kPaleText));
    SceneObject& crown = BoxNode(row, "Crown", {70, 13, 42, 34});
    el.crownImage = &AddImage(crown, &CrownSprite());
    crown.SetActive(false);
    el.nameText = &Label(row, "Name", {120, 0, 250, 60}, "", Style(30, false, Color::White(), engine::HAlign::Left));
    el.nameText->style.richText = false;  // names are typed by players
    el.scoreText = &Label(row, "Score", {360, 0, 64, 60}, "0", Style(34, true, Color::White(), engine::HAlign::Right));
    row.SetActive(false);
    return row;
}

SceneObject& MatchUi::BuildKillfeedRow(SceneObject& group) {
    constexpr Vec2 kRow{620, 60};
    SceneObject& row = Node(group, "KillfeedRow");
    Rt(row).Place({0, 1}, kRow, {0, 0}, {0, 1});
    // The animated part scales about its own centre; the row itself is placed by the list.
    SceneObject& content = FillNode(row, "Content");
    auto& fade = content.AddBehaviour<CanvasGroup>();
    auto& anim = content.AddBehaviour<engine::Animator>();
    engine::AnimationClip spawn;
    spawn.name = std::string(KillfeedElement::kSpawnAnim);
    spawn.duration = 0.22f;
    spawn.ease = engine::Ease::EaseOut;
    spawn.scale = engine::Tween<Vec2>{{1.12f, 1.12f}, {1, 1}};
    spawn.opacity = engine::Tween<float>{0, 1};
    anim.AddClip(spawn);
    engine::AnimationClip despawn;
    despawn.name = std::string(KillfeedElement::kDespawnAnim);
    despawn.duration = KillfeedElement::kDespawnTime;
    despawn.ease = engine::Ease::EaseInOut;
    despawn.scale = engine::Tween<Vec2>{{1, 1}, {0.94f, 0.94f}};
    despawn.opacity = engine::Tween<float>{1, 0};
    anim.AddClip(despawn);

    AddImage(content, &PlateSprite(kRow, 16), kPlate);
    auto& el = row.AddBehaviour<KillfeedElement>();
    el.spawnAnims = &anim;
    el.fade = &fade;
    el.ConnectFade();
    el.killerNameText =
        &Label(content, "Killer", {12, 0, 266, 60}, "", Style(28, true, Color::White(), engine::HAlign::Right));
    el.killerNameText->style.richText = false;
    SceneObject& weapon = BoxNode(content, "Weapon", {284, 4, 52, 52});
    el.weaponImage = &AddImage(weapon, nullptr);
    el.weaponImage->preserveAspect = true;
    el.targetNameText =
        &Label(content, "Target", {344, 0, 264, 60}, "", Style(28, false, kVictim, engine::HAlign::Left));
    row.SetActive(false);
    el.targetNameText->style.richText = false;
    return row;
}

SceneObject& MatchUi::BuildKingMarker(SceneObject& worldParent) {
    SceneObject& marker = worldParent.CreateChild("KingMarker");
    auto& sr = marker.AddBehaviour<engine::SpriteRenderer>(&KingArrowSprite(), 900);
    sr.shadow = true;
    marker.SetActive(false);
    return marker;
}

// ---------------------------------------------------------------------------------------------
// Screens

MatchUi& MatchUi::Build(SceneObject& parent) {
    SceneObject& root = parent.CreateChild("MatchUi");
    auto& canvas = root.AddBehaviour<engine::ui::Canvas>();
    canvas.sortOrder = kCanvasSortOrder;
    MatchUi& ui = root.AddBehaviour<MatchUi>();
    ui.canvas = &canvas;
    ui.BuildIngame(root);
    ui.BuildMenu(root);
    ui.BuildSearch(root);

    auto& input = root.AddBehaviour<MatchInput>();
    input.movementStick = ui.movementStick;
    input.aimStick = ui.aimStick;
    input.canvas = &canvas;
    ui.matchInput = &input;
    return ui;
}

void MatchUi::BuildIngame(SceneObject& canvasObject) {
    SceneObject& ui = FillNode(canvasObject, "ingameUi");
    ingameUi = &ui;
    // Order is drawing order: the controls first, pop-ups over them.
    BuildAlive(ui);
    BuildDead(ui);
    BuildTopBar(ui);

    SceneObject& watch = PlaceNode(ui, "spectating", {0.5f, 1}, {640, 118}, {0, -166}, {0.5f, 1});
    AddImage(watch, &PlateSprite({640, 118}, 22), kPlate);
    Label(watch, "Title", {0, 8, 640, 40}, "SPECTATING", Style(28, true, kPaleText));
    spectatingNameText = &Label(watch, "spectatingNameText", {0, 46, 640, 62}, "",
                                Style(44, true, Color::White(), engine::HAlign::Center, kInk));
    spectatingNameText->style.richText = false;
    watch.SetActive(false);
    spectating = &watch;

    // The streak pop-up: a burst that holds, then fades (its opacity runs from 4 down to 0, and
    // the group shows at most full opacity, so the first half of the clip stays solid).
    SceneObject& pop = PlaceNode(ui, "killstreakTextPop", {0.5f, 1}, {560, 230}, {0, -420});
    auto& popFade = pop.AddBehaviour<CanvasGroup>();
    popFade.alpha = 0;
    popFade.blocksRaycasts = false;
    auto& popAnim = pop.AddBehaviour<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = std::string(kStreakPopAnim);
    clip.duration = 1.5f;
    clip.ease = engine::Ease::EaseOut;
    clip.scale = engine::Tween<Vec2>{{1.45f, 1.45f}, {1, 1}};
    clip.opacity = engine::Tween<float>{4, 0};
    popAnim.AddClip(clip);
    FadeWith(popAnim, popFade);
    killstreakTextPopText = &Label(pop, "killstreakTextPopText", {0, 0, 560, 120}, "",
                                   Style(112, true, kGold, engine::HAlign::Center, kInk));
    Label(pop, "Caption", {0, 114, 560, 50}, "KILL STREAK",
          Style(38, true, Color::White(), engine::HAlign::Center, kInk));
    killstreakXpTextPopText = &Label(pop, "killstreakXpTextPopText", {0, 166, 560, 56}, "",
                                     Style(44, true, kXpBlue, engine::HAlign::Center, kInk));
    pop.SetActive(false);
    killstreakTextPop = &pop;
    killstreakTextPopAnim = &popAnim;

    ui.SetActive(false);
}

void MatchUi::BuildTopBar(SceneObject& ui) {
    SceneObject& leave = PlaceNode(ui, "LeaveButton", {0, 1}, {210, 100}, {24, -24}, {0, 1});
    leaveButton = &MakeButton(leave, {210, 100}, kLeaveRed, "LEAVE", 34);

    Label(ui, "ScoreboardTitle", {28, 142, 440, 36}, "TOP STREAKS",
          Style(28, true, kPaleText, engine::HAlign::Left, kInk));
    SceneObject& board = PlaceNode(ui, "ingameLeaderboardGroup", {0, 1}, {440, 196}, {24, -182}, {0, 1});
    auto& boardList = board.AddBehaviour<engine::ui::VerticalLayoutGroup>();
    boardList.spacing = 8;
    for (int i = 0; i < kScoreboardRows; ++i) BuildScoreboardRow(board);
    ingameLeaderboardGroup = &board;

    SceneObject& streak = PlaceNode(ui, "StreakCounter", {0.5f, 1}, {250, 126}, {0, -20}, {0.5f, 1});
    AddImage(streak, &PlateSprite({250, 126}, 24), kPlate);
    Label(streak, "Title", {0, 8, 250, 34}, "STREAK", Style(28, true, kGold));
    yourStreakText = &Label(streak, "yourStreakText", {0, 40, 250, 80}, "0",
                            Style(68, true, Color::White(), engine::HAlign::Center, kInk));

    SceneObject& feed =
        PlaceNode(ui, "killfeedGroup", {1, 1}, {620, 60 * kKillfeedRows + 8 * (kKillfeedRows - 1)}, {-24, -24}, {1, 1});
    auto& feedList = feed.AddBehaviour<engine::ui::VerticalLayoutGroup>();
    feedList.spacing = 8;
    feedList.childAlignment = engine::ui::ChildAlignment::UpperRight;
    for (int i = 0; i < kKillfeedRows; ++i) BuildKillfeedRow(feed);
    killfeedGroup = &feed;
}

void MatchUi::BuildAlive(SceneObject& ui) {
    SceneObject& alive = FillNode(ui, "ingameAliveUi");
    ingameAliveUi = &alive;
    movementStick = &BuildStick(alive, "MovementStick", {0, 0}, {300, 290}, MoveKnobSprite());
    aimStick = &BuildStick(alive, "AimStick", {1, 0}, {-300, 290}, AimKnobSprite());
    const TextStyle hint = Style(28, true, Color{1, 1, 1, 0.85f}, engine::HAlign::Center, kInk);
    Label(movementStick->object(), "Hint", {0, 384, 380, 36}, "MOVE", hint);
    Label(aimStick->object(), "Hint", {0, 384, 380, 36}, "AIM & FIRE", hint);

    constexpr Vec2 kSlot{112, 134};
    constexpr float kGap = 22;
    const float width = 4 * kSlot.x + 3 * kGap;
    SceneObject& slots = PlaceNode(alive, "WeaponSlots", {0.5f, 0}, {width, 190}, {0, 24}, {0.5f, 0});
    auto& anim = slots.AddBehaviour<engine::Animator>();
    for (int i = 0; i < 4; ++i) {
        engine::AnimationClip pulse;
        pulse.name = "WeaponSlot" + std::to_string(i);
        pulse.duration = 0.35f;
        pulse.ease = engine::Ease::EaseOut;
        pulse.scale = engine::Tween<Vec2>{{1.1f, 1.1f}, {1, 1}};
        anim.AddClip(pulse);
        anim.MapState(i, pulse.name);
    }
    ingameWeaponUiAnim = &anim;
    auto& highlight = slots.AddBehaviour<WeaponSlotHighlight>();
    highlight.anim = &anim;
    for (size_t i = 0; i < 4; ++i) {
        float x = static_cast<float>(i) * (kSlot.x + kGap);
        SceneObject& slot =
            PlaceNode(slots, "Slot" + std::to_string(i), {0, 1}, kSlot, {x + kSlot.x / 2, -kSlot.y / 2 - 12});
        highlight.slots[i] = &slot;
        highlight.groups[i] = &slot.AddBehaviour<CanvasGroup>();
        Image& frame = AddImage(slot, &SlotFrameSprite());
        ingameWeaponFrames[i] = &frame;
        highlight.frames[i] = &frame;
        SceneObject& icon = PlaceNode(slot, "Icon", {0.5f, 0.5f}, {86, 86}, {0, 8});
        Image& iconImage = AddImage(icon, nullptr);
        iconImage.preserveAspect = true;
        iconImage.SetEnabled(false);
        ingameWeaponImages[i] = &iconImage;
        highlight.icons[i] = &iconImage;
        std::string caption = kSlotStreaks[i] == 0 ? "START" : std::to_string(kSlotStreaks[i]) + "+";
        Label(slots, "Need" + std::to_string(i), {x, kSlot.y + 18, kSlot.x, 34}, caption,
              Style(28, true, kPaleText, engine::HAlign::Center, kInk));
    }
    alive.SetActive(false);
}

void MatchUi::BuildDead(SceneObject& ui) {
    SceneObject& dead = FillNode(ui, "ingameDeadUi");
    ingameDeadUi = &dead;
    // Below the game-over panel, clear of the spectating label at the top.
    SceneObject& timer = PlaceNode(dead, "RespawnTimer", {0.5f, 0.5f}, {380, 170}, {0, -430});
    AddImage(timer, &PlateSprite({380, 170}, 28), kPlate);
    Label(timer, "Title", {0, 10, 380, 40}, "RESPAWN IN", Style(30, true, kPaleText));
    respawnTimerText = &Label(timer, "respawnTimerText", {0, 46, 380, 116}, "5",
                              Style(92, true, Color::White(), engine::HAlign::Center, kInk));

    // The game-over panel: the run's coins, experience and score, and the offer to triple them.
    SceneObject& panel = PlaceNode(dead, "gameOverRewardsHolder", {0.5f, 0.5f}, {860, 500}, {0, -110});
    AddImage(panel, &PlateSprite({860, 500}, 36), Color{0.07f, 0.08f, 0.16f, 0.92f});
    Label(panel, "Title", {0, 24, 860, 80}, "RUN OVER", Style(64, true, kGold, engine::HAlign::Center, kInk));
    const UtilitiesManager* util = UtilitiesManager::instance;
    struct Row {
        const char* name;
        const char* caption;
        const Sprite* icon;
        engine::ui::Text** text;
    };
    const Row rows[] = {
        {"Coins", "COINS", util ? util->coinsSingle : nullptr, &gameOverCoinsCollectedText},
        {"Experience", "EXPERIENCE", util ? util->xpSprite0 : nullptr, &gameOverXpCollectedText},
        {"Score", "STREAK", util ? util->trophySingle : nullptr, &gameOverScoreText},
    };
    for (size_t i = 0; i < 3; ++i) {
        const float x = 40 + static_cast<float>(i) * 265;
        SceneObject& cell = BoxNode(panel, rows[i].name, {x, 130, 250, 200});
        AddImage(cell, &PlateSprite({250, 200}, 24), Color{1, 1, 1, 0.08f});
        SceneObject& icon = PlaceNode(cell, "Icon", {0.5f, 1}, {70, 70}, {0, -50});
        AddImage(icon, rows[i].icon).preserveAspect = true;
        *rows[i].text = &Label(cell, "Amount", {0, 92, 250, 64}, "0",
                               Style(56, true, Color::White(), engine::HAlign::Center, kInk));
        Label(cell, "Caption", {0, 152, 250, 36}, rows[i].caption, Style(28, true, kPaleText));
    }
    gameOverTripleRewardsButton =
        &PlaceNode(panel, "gameOverTripleRewardsButton", {0.5f, 0}, {560, 120}, {0, 30}, {0.5f, 0});
    tripleRewardsButton = &MakeButton(*gameOverTripleRewardsButton, {560, 120}, kPlayGreen, "TRIPLE REWARDS", 46);
    gameOverTripleRewardsButton->SetActive(false);
    panel.SetActive(false);
    gameOverPanel = &panel;
    gameOverRewardsHolder = &panel;
    dead.SetActive(false);
}

void MatchUi::BuildMenu(SceneObject& canvasObject) {
    // The home screen's swipe menu is built into this group by the game; the match only shows and
    // hides it.
    menuUi = &FillNode(canvasObject, "menuUi");
}

void MatchUi::BuildSearch(SceneObject& canvasObject) {
    SceneObject& screen = FillNode(canvasObject, "findGameScreen");
    findGameScreen = &screen;
    Image& back = screen.AddBehaviour<Image>();  // takes every press while searching
    back.color = Color{0.05f, 0.06f, 0.12f, 0.94f};
    Label(screen, "Title", {0, 330, 1920, 110}, "FINDING A GAME", Style(84, true, kGold, engine::HAlign::Center, kInk));
    SceneObject& spin = PlaceNode(screen, "Spinner", {0.5f, 0.5f}, {190, 190}, {0, -20});
    spin.AddBehaviour<SpinnerGraphic>().raycastTarget = false;
    Label(screen, "Status", {0, 680, 1920, 50}, "Looking for players near you...", Style(34, false, kPaleText));
    screen.SetActive(false);
}

// ---------------------------------------------------------------------------------------------

void MatchUi::AssignTo(GameManager& gm) {
    gm.ingameUi = ingameUi;
    gm.ingameAliveUi = ingameAliveUi;
    gm.ingameDeadUi = ingameDeadUi;
    gm.menuUi = menuUi;
    gm.findGameScreen = findGameScreen;
    gm.spectating = spectating;
    gm.spectatingNameText = spectatingNameText;
    gm.respawnTimerText = respawnTimerText;
    gm.gameOverRewardsHolder = gameOverRewardsHolder;
    gm.gameOverTripleRewardsButton = gameOverTripleRewardsButton;
    gm.gameOverCoinsCollectedText = gameOverCoinsCollectedText;
    gm.gameOverXpCollectedText = gameOverXpCollectedText;
    gm.gameOverScoreText = gameOverScoreText;
    gm.movementStick = movementStick;
    gm.aimStick = aimStick;
    gm.yourStreakText = yourStreakText;
    gm.killstreakTextPop = killstreakTextPop;
    gm.killstreakTextPopAnim = killstreakTextPopAnim;
    gm.killstreakTextPopText = killstreakTextPopText;
    gm.killstreakXpTextPopText = killstreakXpTextPopText;
    gm.ingameWeaponUiAnim = ingameWeaponUiAnim;
    gm.ingameWeaponImages = ingameWeaponImages;
    gm.ingameLeaderboardGroup = ingameLeaderboardGroup;
    gm.killfeedGroup = killfeedGroup;
    gm.ingameLeaderboardRowTemplate = ScoreboardRowTemplate();
    gm.killfeedRowTemplate = KillfeedRowTemplate();

    GameManager* bound = &gm;
    // The manager may be gone (a test throws its game away) before a late click arrives.
    if (leaveButton)
        leaveButton->onClick.AddListener([bound] {
            if (GameManager::instance == bound) bound->LeaveGame();
        });
    if (tripleRewardsButton)
        tripleRewardsButton->onClick.AddListener([bound] {
            if (GameManager::instance == bound) bound->TripleRewards();
        });
    if (playButton)
        playButton->onClick.AddListener([bound] {
            if (GameManager::instance == bound) bound->FindGame();
        });
    if (matchInput)
        matchInput->fighterCanvasPosition = [bound]() -> std::optional<Vec2> {
            // While the local fighter lives the camera follows it; aim from where it stands.
            if (GameManager::instance != bound || !bound->camera || !bound->cameraObjectToFollow) return std::nullopt;
            if (!bound->ingameAliveUi || !bound->ingameAliveUi->activeInHierarchy()) return std::nullopt;
            return bound->camera->WorldToCanvas(bound->cameraObjectToFollow->worldPosition());
        };
}

void MatchUi::SetWeaponSlots(const std::array<const DefinitionsManager::Item*, 4>& weapons) {
    for (size_t i = 0; i < 4; ++i) {
        const DefinitionsManager::Item* w = weapons[i];
        if (Image* icon = ingameWeaponImages[i]) {
            icon->sprite = w ? w->uiSprite : nullptr;
            icon->SetEnabled(icon->sprite != nullptr);
        }
        if (Image* frame = ingameWeaponFrames[i]) {
            if (w)
                WeaponSlotHighlight::ApplyTier(*frame, w->tier);
            else {
                frame->sprite = &SlotFrameSprite();
                frame->color = Color::White();
            }
        }
    }
}
