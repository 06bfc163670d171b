/*
 * Builds the start-up screen in code and runs it until loading is done. Start launches
 * LoadSequence, which waits for the logo and then copies the reported progress into progress once
 * a frame. FixedUpdate eases the bar towards that value and, when it is exactly 1, starts
 * CloseSequence once to hide the screen. The two sides meet in progress alone, so the bar can
 * still be moving after loading has ended.
 */
#include "account/IntroScript.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr Color kSkyDeep{0.176f, 0.486f, 0.875f, 1};

engine::Shape Box(Vec2 centre, Vec2 size, float corner, Color fill, float outlineWidth = 0) {
    engine::Shape s;
    s.kind = engine::Shape::Kind::Rect;
    s.center = centre;
    s.size = size;
    s.corner = corner;
    s.fill = fill;
    s.outline = outlineWidth > 0 ? ScreenStyle::kOutline : Color::Clear();
    s.outlineWidth = outlineWidth;
    return s;
}

// The game's emblem: a pellet ringed by smaller ones, on a white disc.
std::unique_ptr<Sprite> EmblemSprite() {
    auto s = std::make_unique<Sprite>();
    s->name = "introEmblem";
    s->size = {360, 360};
    s->shapes.push_back(ScreenStyle::Circle({6, -10}, 166, ScreenStyle::kOutline.WithAlpha(0.35f)));  // soft shadow
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 162, ScreenStyle::kWhite, 10));
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 74, ScreenStyle::kSun, 9));
    s->shapes.push_back(ScreenStyle::Circle({-22, 24}, 20, ScreenStyle::kWhite.WithAlpha(0.7f)));  // shine
    for (int i = 0; i < 6; ++i) {
        // The six pellets sit at 30, 90, 150, 210, 270 and 330 degrees. At 118 from the middle
        // with radius 20 they cover 98 to 138, clear of the central 74 and inside the disc's 162.
        Vec2 at = engine::Rotate({0, 118}, 60.0f * static_cast<float>(i) + 30.0f);
        s->shapes.push_back(ScreenStyle::Circle(at, 20, i % 2 ? ScreenStyle::kOrange : kSkyDeep, 6));
    }
    return s;
}

std::unique_ptr<Sprite> RoundedSprite(std::string name, Vec2 size, float corner, Color fill, float outlineWidth) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->size = size;
    // The box shrinks by the outline on both sides to leave it room within the sprite: 100 by 40
    // with an outline of 5 gives a box of 90 by 30.
    s->shapes.push_back(Box({0, 0}, size - Vec2{2 * outlineWidth, 2 * outlineWidth}, corner, fill, outlineWidth));
    return s;
}

std::unique_ptr<Sprite> DotSprite() {
    auto s = std::make_unique<Sprite>();
    s->name = "introDot";
    s->size = {40, 40};
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 15, ScreenStyle::kWhite, 5));
    return s;
}

}  // namespace

IntroScript::IntroScript(engine::AudioSystem* audio, const engine::AudioClip* clip) : logoClip(clip) {
    if (audio) logoSound = std::make_unique<engine::AudioSource>(*audio, "logoSound");
}

// Defined here because the header just declares AudioSource, and unique_ptr needs the full type to
// delete it.
IntroScript::~IntroScript() = default;

IntroScript& IntroScript::Build(SceneObject& parent, engine::AudioSystem* audio, const engine::AudioClip* clip) {
    SceneObject& screen = parent.CreateChild("IntroScreen");
    screen.AddBehaviour<ui::Canvas>().sortOrder = kSortOrder;
    IntroScript& intro = screen.AddBehaviour<IntroScript>(audio, clip);

    ScreenStyle::Stretched(screen, "Background").AddBehaviour<ui::Image>().color = ScreenStyle::kSky;
    SceneObject& ground = ScreenStyle::Element(screen, "Ground", {0.5f, 0}, {0, 300}, {0, 0}, {0.5f, 0});
    ground.GetBehaviour<ui::RectTransform>()->anchorMin = {0, 0};
    ground.GetBehaviour<ui::RectTransform>()->anchorMax = {1, 0};
    ground.AddBehaviour<ui::Image>().color = kSkyDeep;

    // The images get raw pointers, so the sprites must live as long as the screen. Each has its
    // own allocation, which keeps those pointers good when the vector grows.
    intro.sprites_.push_back(EmblemSprite());
    ScreenStyle::Element(screen, "Logo", {0.5f, 0.5f}, {360, 360}, {0, 190}).AddBehaviour<ui::Image>().sprite =
        intro.sprites_.back().get();

    auto& title = ScreenStyle::Element(screen, "Title", {0.5f, 0.5f}, {1600, 160}, {0, -70}).AddBehaviour<ui::Text>();
    title.text = "PELLET ARENA";
    title.style.fontSize = 128;
    title.style.bold = true;
    title.style.color = ScreenStyle::kSun;
    title.style.outline = ScreenStyle::kOutline;

    // The bar: a dark track with the fill growing from its left edge.
    intro.sprites_.push_back(RoundedSprite("introBarTrack", {960, 64}, 26, ScreenStyle::kOutline, 0));
    SceneObject& track = ScreenStyle::Element(screen, "LoadBarTrack", {0.5f, 0.5f}, {960, 64}, {0, -250});
    track.AddBehaviour<ui::Image>().sprite = intro.sprites_.back().get();
    // An inset of 12 on each side leaves 936 by 40 of the 960 by 64 track for the fill.
    SceneObject& fillArea = ScreenStyle::Stretched(track, "FillArea", 12, 12, 12, 12);
    SceneObject& bar = ScreenStyle::Stretched(fillArea, "LoadBar");
    // With the pivot on the left edge, scaling x from 0 to 1 grows the bar to the right; a central
    // pivot would grow it both ways.
    bar.GetBehaviour<ui::RectTransform>()->pivot = {0, 0.5f};
    bar.AddBehaviour<ui::Image>().color = ScreenStyle::kSun;
    bar.SetLocalScale({0, 1});
    intro.loadBar = &bar;

    intro.sprites_.push_back(DotSprite());
    SceneObject& loop =
        ScreenStyle::BusyDots(screen, "LoadingLoop", {0.5f, 0.5f}, {0, -350}, intro.sprites_.back().get());
    loop.SetActive(false);
    intro.loadingLoop = &loop;
    return intro;
}

void IntroScript::Start() { StartSequence(LoadSequence()); }

void IntroScript::SetLoadProgress(float value) { reportedProgress_ = engine::Clamp01(value); }

float IntroScript::ReportedProgress() const {
    return progressSource ? engine::Clamp01(progressSource()) : reportedProgress_;
}

// The sound plays at 1.5 seconds, the dots appear at 2 and progress is first read at 3, so even a
// load that finishes at once leaves the logo up that long.
engine::Sequence IntroScript::LoadSequence() {
    co_await engine::Wait(1.5f);
    if (logoSound) logoSound->PlayOneShot(logoClip);
    co_await engine::Wait(0.5f);
    if (loadingLoop) loadingLoop->SetActive(true);
    co_await engine::Wait(1.0f);
    if (loadBar) loadBar->SetLocalScale({0, 1});
    if (loadingLoop) loadingLoop->SetActive(true);
    loadStarted_ = true;
    for (;;) {
        float p = ReportedProgress();
        if (p >= 1) break;
        progress = p;
        co_await engine::WaitEndOfFrame();
    }
    // Set to exactly 1, as FixedUpdate compares for equality before it closes the screen.
    progress = 1;
}

void IntroScript::FixedUpdate(float /*dt*/) {
    // If progress jumps from 0 to 1, the bar shows about 0.28 after one step and 0.48 after two.
    // It nears the target without a jump.
    progressVisual = engine::Lerp(progressVisual, progress, kBarEasing);
    if (loadBar) loadBar->SetLocalScale({progressVisual, 1});
    // completed is set before the sequence starts, so later steps don't start a second one.
    if (!completed && progress == 1) {
        completed = true;
        StartSequence(CloseSequence());
    }
}

// One second in all, during which FixedUpdate goes on filling the bar before the screen switches
// itself off.
engine::Sequence IntroScript::CloseSequence() {
    co_await engine::Wait(0.5f);
    co_await engine::Wait(0.5f);
    object().SetActive(false);
}
