/*
 * Plays a house advert as an animated full-screen promo with a countdown and a close button. Build
 * makes the sprites and a hidden screen under its own canvas; Update then advances the
 * HouseAdverts clock and shows or hides that screen to match its playing state. The painter keeps
 * no animation state of its own: each picture is computed from the elapsed time. Pressing close
 * only tells HouseAdverts, and the screen follows at an Update that finds playing false.
 */
#include "platform/adverts/HouseAdvertDisplay.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/adverts/HouseAdverts.h"

namespace platform {

using engine::Color;
using engine::Rect;
using engine::Shape;
using engine::Shapes;
using engine::Sprite;
using engine::Vec2;

namespace {

// The promo itself, drawn from the advert's clock.
class PromoGraphic : public engine::ui::Graphic {
public:
    PromoGraphic(const HouseAdverts& adverts, const HouseAdvertDisplay::Colours& colours, const Sprite& fighter,
                 const Sprite& pellet, const Sprite& pill, const Sprite& ring)
        : adverts_(adverts), colours_(colours), fighter_(fighter), pellet_(pellet), pill_(pill), ring_(ring) {}

protected:
    // Paints back to front, so the order of the blocks decides what covers what. The tint passed
    // in is ignored.
    void OnPaint(engine::Painter& p, const Rect& r, Color) override {
        const float t = adverts_.elapsed();
        // Sky to dusk, in bands.
        for (int i = 0; i < 12; ++i) {
            // Dividing by 11 rather than 12 lets the last band reach k = 1, the full dusk colour.
            // Each band is one unit taller than its share, so rounding opens no seam between
            // neighbours.
            const float k = static_cast<float>(i) / 11;
            p.FillRect({r.x, r.y + r.h * static_cast<float>(i) / 12, r.w, r.h / 12 + 1},
                       Color{0.09f + 0.1f * k, 0.11f + 0.05f * k, 0.25f - 0.08f * k, 1});
        }
        // The arena: a floor with a grid, four fighters circling and trading pellets.
        const Rect floor{r.x + r.w * 0.08f, r.y + r.h * 0.36f, r.w * 0.84f, r.h * 0.44f};
        // The shadow is the floor's own rectangle moved 14 right and 18 down, so it has to be
        // painted before the floor.
        p.FillRect({floor.x + 14, floor.y + 18, floor.w, floor.h}, Color{0, 0, 0, 0.35f});
        p.FillRect(floor, Color{0.36f, 0.62f, 0.42f, 1});
        for (float x = floor.x; x < floor.x + floor.w; x += 80) p.FillRect({x, floor.y, 3, floor.h}, {1, 1, 1, 0.12f});
        for (float y = floor.y; y < floor.y + floor.h; y += 80) p.FillRect({floor.x, y, floor.w, 3}, {1, 1, 1, 0.12f});
        const Color colours[4] = {colours_.coral, colours_.sky, colours_.gold, colours_.green};
        Vec2 at[4];
        for (int i = 0; i < 4; ++i) {
            // Fighters start a quarter turn apart but circle at 0.9, 1.1, 1.3 and 1.5 radians per
            // second, so their spacing keeps changing. The differing width and height factors make
            // the path an ellipse.
            const float a = t * (0.9f + 0.2f * static_cast<float>(i)) + static_cast<float>(i) * engine::kPi / 2;
            at[i] = {floor.center().x + std::cos(a) * floor.w * 0.32f, floor.center().y + std::sin(a) * floor.h * 0.3f};
        }
        // All four positions must be known first, since each shot aims at the next fighter and the
        // last aims at fighter 0. Pellets are drawn before the fighters, so they emerge from
        // beneath one body and vanish under another.
        for (int i = 0; i < 4; ++i) {
            // Each fighter fires at the next; a pellet crosses the gap every 0.6 s.
            const Vec2 from = at[i], to = at[(i + 1) % 4];
            // The fraction of the gap covered, staggered by a quarter per fighter: at t = 1,
            // fighter 1 has 1.6 + 0.25 = 1.85, so its pellet is 0.85 of the way. Both ends are the
            // fighters' current positions, so the pellet still meets a target that moves.
            const float f = std::fmod(t * 1.6f + static_cast<float>(i) * 0.25f, 1.0f);
            const Vec2 shot{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
            p.DrawSprite(pellet_, {shot.x - 14, shot.y - 14, 28, 28}, colours[i]);
        }
        for (int i = 0; i < 4; ++i) {
            const float bob = std::sin(t * 6 + static_cast<float>(i)) * 6;
            p.DrawSprite(fighter_, {at[i].x - 60, at[i].y - 60 + bob, 120, 120}, colours[i]);
        }
        // Title and call to play.
        engine::TextStyle title;
        title.fontSize = 150;
        title.bold = true;
        title.color = colours_.gold;
        title.outline = colours_.ink;
        // Swings between 0.96 and 1.04. It scales the title's box height and the button's box,
        // while the font sizes stay fixed.
        const float pop = 1 + 0.04f * std::sin(t * 4);
        p.DrawText("PELLET ARENA", {r.x, r.y + r.h * 0.06f, r.w, 180 * pop}, title);
        engine::TextStyle tag;
        tag.fontSize = 48;
        tag.bold = true;
        tag.outline = colours_.ink;
        p.DrawText("Eight fighters. One arena. How long is your streak?", {r.x, r.y + r.h * 0.24f, r.w, 70}, tag);
        const float w = 620 * pop, h = 150 * pop;
        const Rect button{r.center().x - w / 2, r.y + r.h * 0.83f, w, h};
        p.DrawSprite(pill_, button, colours_.green);
        // Copied from the tagline style, as are the badge and countdown styles, so bold and the
        // ink outline carry over unless replaced.
        engine::TextStyle cta = tag;
        cta.fontSize = 68;
        p.DrawText("PLAY FREE NOW", button, cta);

        // The "Ad" badge and the seconds left in a ring.
        engine::TextStyle small = tag;
        small.fontSize = 34;
        p.DrawSprite(pill_, {r.x + 36, r.y + 34, 110, 64}, colours_.gold);
        small.color = colours_.ink;
        small.outline = Color::Clear();
        p.DrawText("Ad", {r.x + 36, r.y + 34, 110, 64}, small);
        const float left = adverts_.secondsLeft();
        const Rect ring{r.x + r.w - 300, r.y + 30, 110, 110};
        p.DrawSprite(ring_, ring, Color::White());
        engine::TextStyle count = tag;
        count.fontSize = 54;
        // Rounded up, so the last fraction of a second still reads 1 and 0 appears only when no
        // time is left.
        p.DrawText(std::to_string(static_cast<int>(std::ceil(left))), ring, count);
    }

private:
    // The adverts and sprites are held by reference and must outlive this graphic; the colours are
    // a copy.
    const HouseAdverts& adverts_;
    const HouseAdvertDisplay::Colours colours_;
    const Sprite& fighter_;
    const Sprite& pellet_;
    const Sprite& pill_;
    const Sprite& ring_;
};

// Adds the RectTransform at once, because Build dereferences it without a null check.
engine::SceneObject& Node(engine::SceneObject& parent, const char* name) {
    engine::SceneObject& o = parent.CreateChild(name);
    o.AddBehaviour<engine::ui::RectTransform>();
    return o;
}

}  // namespace

HouseAdvertDisplay& HouseAdvertDisplay::Build(engine::SceneObject& parent, HouseAdverts& adverts,
                                              const Colours& colours) {
    engine::SceneObject& root = parent.CreateChild("HouseAdvert");
    auto& self = root.AddBehaviour<HouseAdvertDisplay>(adverts);
    root.AddBehaviour<engine::ui::Canvas>().sortOrder = kSortOrder;
    // Hands ownership to the display and returns a reference to the sprite. Each sprite has its
    // own heap allocation, so references taken earlier stay valid when the vector grows.
    auto keep = [&self](std::unique_ptr<Sprite> s) -> const Sprite& {
        self.sprites_.push_back(std::move(s));
        return *self.sprites_.back();
    };
    const Sprite& fighter = keep(Shapes::MakeSprite(
        "advertFighter", {120, 120},
        {Shapes::Circle({0, -6}, 52, {0, 0, 0, 0.3f}), Shapes::Circle({0, 0}, 50, Color::White(), colours.ink, 7),
         Shapes::Circle({16, 14}, 9, colours.ink), Shapes::Circle({-14, 14}, 9, colours.ink)}));
    const Sprite& pellet = keep(
        Shapes::MakeSprite("advertPellet", {28, 28}, {Shapes::Circle({0, 0}, 12, Color::White(), colours.ink, 3)}));
    const Sprite& pill = keep(Shapes::MakeSprite(
        "advertPill", {620, 150}, {Shapes::Rect({0, 0}, {612, 142}, 60, Color::White(), colours.ink, 8)}));
    const Sprite& ring = keep(
        Shapes::MakeSprite("advertRing", {110, 110}, {Shapes::Circle({0, 0}, 50, {0, 0, 0, 0.55f}, colours.gold, 7)}));
    // One rounded bar, used at 45 and -45 degrees to form the cross.
    auto bar = [](float rotation) {
        Shape s = Shapes::Rect({0, 0}, {56, 12}, 6, Color::White());
        s.rotation = rotation;
        return s;
    };
    const Sprite& cross = keep(Shapes::MakeSprite(
        "advertClose", {96, 96}, {Shapes::Circle({0, 0}, 44, {0, 0, 0, 0.55f}, Color::White(), 6), bar(45), bar(-45)}));

    engine::SceneObject& screen = Node(root, "AdvertScreen");
    screen.GetBehaviour<engine::ui::RectTransform>()->Stretch();
    screen.AddBehaviour<PromoGraphic>(adverts, colours, fighter, pellet, pill,
                                      ring);  // takes every press but the close
    // A child of the screen, so it is shown and hidden with it.
    engine::SceneObject& close = Node(screen, "CloseButton");
    close.GetBehaviour<engine::ui::RectTransform>()->Place({1, 1}, {96, 96}, {-60, -36}, {1, 1});
    auto& image = close.AddBehaviour<engine::ui::Image>();
    image.sprite = &cross;
    auto& button = close.AddBehaviour<engine::ui::Button>();
    button.targetGraphic = &image;
    // The listener keeps a bare pointer, so the adverts object must outlive the button.
    HouseAdverts* a = &adverts;
    button.onClick.AddListener([a] { a->PressClose(); });
    // Starts hidden; Update runs on the root, which stays active, and can therefore bring the
    // screen back.
    screen.SetActive(false);
    self.screen = &screen;
    self.closeButton = &close;
    return self;
}

void HouseAdvertDisplay::Update(float dt) {
    // The clock moves before the comparison, so an advert that starts or ends in this tick changes
    // the screen in the same frame. SetActive is called only on a change.
    adverts_->Tick(dt);
    if (screen && screen->activeSelf() != adverts_->playing()) screen->SetActive(adverts_->playing());
}

}  // namespace platform
