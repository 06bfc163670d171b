/*
 * Sets up an idle scene of one arena with a fighter for each character, then turns the fighters
 * slowly and draws their names and the title. Build picks standing places on a grid around the
 * floor's centre and must run before the other methods have anything to show. Update changes only
 * the rotations, so the names drawn by DrawOverlay stay where they are.
 */
#include "app/FrontScreen.h"

#include <algorithm>
#include <cmath>

#include "account/DocumentKeys.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteLibrary.h"
#include "match/MapView.h"
#include "match/UtilitiesManager.h"

using engine::Vec2;

namespace {
float DistanceToWall(Vec2 p, const WallData& w) {
    Vec2 local = engine::Rotate(p - w.center, -w.angle);
    Vec2 half = w.size * 0.5f;
    Vec2 out{std::max(std::fabs(local.x) - half.x, 0.0f), std::max(std::fabs(local.y) - half.y, 0.0f)};
    return out.Length();
}

// Open floor near the centre, clear of walls and of each other, nearest first.
std::vector<Vec2> OpenSpots(const MapData& map, size_t count) {
    constexpr float kStep = 0.8f, kWallClearance = 0.9f, kSpacing = 2.4f;
    constexpr Vec2 kView{9.5f, 4.0f};  // keep everyone inside the front screen's view
    std::vector<Vec2> candidates;
    for (float y = -kView.y; y <= kView.y; y += kStep)
        for (float x = -kView.x; x <= kView.x; x += kStep) {
            Vec2 p = map.floorCenter + Vec2{x, y};
            bool clear = true;
            for (const auto& w : map.walls) clear = clear && DistanceToWall(p, w) >= kWallClearance;
            if (clear) candidates.push_back(p);
        }
    // Grid points often tie on distance; the stable sort keeps those in scan order, so the same
    // map gives the same places.
    std::stable_sort(candidates.begin(), candidates.end(), [&](Vec2 a, Vec2 b) {
        return (a - map.floorCenter).SqrLength() < (b - map.floorCenter).SqrLength();
    });
    std::vector<Vec2> spots;
    // Takes the nearest candidate that keeps its distance from those already taken. A cramped map
    // can yield fewer places than asked for, even none.
    for (Vec2 c : candidates) {
        if (spots.size() == count) break;
        bool apart = true;
        for (Vec2 s : spots) apart = apart && engine::Distance(s, c) >= kSpacing;
        if (apart) spots.push_back(c);
    }
    return spots;
}
}  // namespace

void FrontScreen::Build(const MapData& map, const engine::SpriteLibrary& sprites) {
    auto& arena = object().CreateChild("Arena");
    MapView::Build(arena, map);
    mapName_ = map.name;
    centre_ = map.floorCenter;

    // DefinitionsManager must exist and be loaded by now. Each fighter keeps a pointer into this
    // list, so the list must not be refilled while the screen lives.
    const auto& characters = DefinitionsManager::instance->characters;
    const engine::Sprite* empty = UtilitiesManager::instance ? UtilitiesManager::instance->emptySprite : nullptr;
    auto& crowd = object().CreateChild("Fighters");
    const std::vector<Vec2> spots = OpenSpots(map, characters.size());
    for (size_t i = 0; i < characters.size(); ++i) {
        Fighter f;
        f.character = &characters[i];
        f.name = UtilitiesManager::GenerateRandomName();
        f.body = &crowd.CreateChild(characters[i].itemId);
        // Fighters left without a place stand on the centre, overlapping if there are several.
        Vec2 p = i < spots.size() ? spots[i] : map.floorCenter;
        f.body->SetLocalPosition({p.x, p.y, 0});
        f.body->SetLocalRotation(engine::Random::Range(-180.0f, 180.0f));
        f.rig = FighterRig::Build(*f.body, sprites, characters, empty);
        f.rig.UpdateSkin(characters[i]);
        const auto* weapons = &DefinitionsManager::instance->weapons0;
        // Weapons are handed out in turn and start over: with 5 weapons, fighter 7 gets number 2.
        if (!weapons->empty()) f.rig.SetWeapon(&(*weapons)[i % weapons->size()]);
        fighters_.push_back(std::move(f));
    }
}

void FrontScreen::Update(float dt) {
    // A slow idle turn so the window does not look frozen.
    clock_ += dt;
    // The turning speed swings between -25 and 25 degrees a second over about 7.9 seconds, so each
    // fighter sways back and forth instead of spinning round. Adding the index shifts each one by
    // a radian, which keeps them out of step.
    for (size_t i = 0; i < fighters_.size(); ++i)
        fighters_[i].body->SetLocalRotation(fighters_[i].body->localRotation() +
                                            std::sin(clock_ * 0.8f + static_cast<float>(i)) * 25.0f * dt);
}

void FrontScreen::DrawOverlay(engine::Painter& painter, const engine::Camera& camera) const {
    engine::TextStyle nameStyle;
    nameStyle.fontSize = 28;
    nameStyle.bold = true;
    nameStyle.outline = engine::Color{0.06f, 0.06f, 0.1f, 1};
    for (const Fighter& f : fighters_) {
        // The offset is added in world space, so the name stays above the body however it is
        // turned; the 400 by 44 box is centred on that point.
        Vec2 at = camera.WorldToCanvas(f.body->worldPosition() + Vec2{0, 0.75f});
        painter.DrawText(f.name, {at.x - 200, at.y - 22, 400, 44}, nameStyle);
    }
    Vec2 canvas = painter.canvasSize();
    // The band comes after the names, so a name reaching the top of the screen is dimmed behind it
    // and the title stays readable.
    painter.FillRect({0, 0, canvas.x, 120}, {0.05f, 0.06f, 0.12f, 0.7f});
    engine::TextStyle title;
    title.fontSize = 64;
    title.bold = true;
    title.color = {1.0f, 0.82f, 0.25f, 1};
    painter.DrawText("Pellet Arena", {0, 10, canvas.x, 100}, title);
}
