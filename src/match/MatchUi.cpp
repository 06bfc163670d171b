/*
 * Builds the match's screens under one canvas and connects them to a manager. Build runs the
 * builders, which store pointers to the texts, images and groups in `hud`, then adds the input and
 * the panel fading, which need those pointers. AssignTo copies `hud` into the manager and joins
 * the buttons to it, so whatever the manager should see must be set before that call. After that
 * the manager works on the same objects through its copy, and SetWeaponSlots refreshes the weapon
 * bar through this one. Positions are in canvas units, and children created later draw over
 * earlier ones.
 */
#include "match/MatchUi.h"

#include <algorithm>
#include <functional>

#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "match/GameManager.h"
#include "match/HudClearance.h"
#include "match/HudLayout.h"
#include "match/HudSprites.h"
#include "match/IngameLeaderboardElement.h"
#include "match/KillfeedElement.h"
#include "match/MatchInput.h"
#include "match/SpinnerGraphic.h"
#include "match/UtilitiesManager.h"
#include "match/VirtualJoystick.h"
#include "match/WeaponSlotHighlight.h"
#include "ui/Palette.h"

using engine::Color;
using engine::Rect;
using engine::SceneObject;
using engine::Sprite;
using engine::TextStyle;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::Text;
using H = HudLayout;

namespace {

using List = std::vector<std::string>;

// `list` holds the same words in two languages, English first and Finnish second; labels are made
// with an empty string and get their words here.
engine::ui::Text& Tr(engine::ui::Text& text, List list) { return TranslatedText::Set(text, std::move(list)); }
Button& TrButton(Button& button, List list) {
    if (auto* label = button.object().GetBehaviourInChildren<engine::ui::Text>()) Tr(*label, std::move(list));
    return button;
}

VirtualJoystick& BuildStick(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, const Sprite& knob) {
    constexpr float kSize = 380;
    SceneObject& o = H::PlaceNode(parent, name, anchor, {kSize, kSize}, pos);
    Image& bg = o.AddBehaviour<Image>();
    bg.sprite = &HudSprites::StickBackground();  // takes the touch
    SceneObject& k = H::PlaceNode(o, "Knob", {0.5f, 0.5f}, {160, 160}, {0, 0});
    Image& knobImage = H::AddImage(k, &knob);
    o.AddBehaviour<CanvasGroup>();  // MatchInput fades the stick while keys or a mouse play
    VirtualJoystick& stick = o.AddBehaviour<VirtualJoystick>();
    stick.backgroundImage = &bg;
    stick.joystickImage = &knobImage;
    return stick;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rows

SceneObject& MatchUi::BuildScoreboardRow(SceneObject& group) {
    // Boxes in the row are x, y, width, height from its top left. The crown's place, 70 to 112,
    // stays free while the crown is hidden, so a name starting at 120 does not shift when its
    // owner is crowned.
    constexpr Vec2 kRow{440, 60};
    SceneObject& row = H::Node(group, "ScoreboardRow");
    H::Rt(row).Place({0, 1}, kRow, {0, 0}, {0, 1});
    auto& el = row.AddBehaviour<IngameLeaderboardElement>();
    el.background = &H::AddImage(row, &HudSprites::Plate(kRow, 16), Palette::kPlate);
    el.normalColor = Color::White();
    el.kingColor = Palette::kGold;
    el.posText = &H::Label(row, "Pos", {8, 0, 60, 60}, "1.", H::Style(30, true, Palette::kPaleText));
    SceneObject& crown = H::BoxNode(row, "Crown", {70, 13, 42, 34});
    el.crownImage = &H::AddImage(crown, &HudSprites::Crown());
    crown.SetActive(false);
    el.nameText =
        &H::Label(row, "Name", {120, 0, 250, 60}, "", H::Style(30, false, Color::White(), engine::HAlign::Left));
    el.nameText->style.richText = false;  // names are typed by players
    el.nameText->fitToWidth = true;
    el.scoreText =
        &H::Label(row, "Score", {360, 0, 64, 60}, "0", H::Style(34, true, Color::White(), engine::HAlign::Right));
    row.SetActive(false);
    return row;
}

SceneObject& MatchUi::BuildKillfeedRow(SceneObject& group) {
    // The names hug the weapon: the killer is right-aligned and ends at 12 + 266 = 278, the icon
    // takes 284 to 336, and the target starts at 344 on the left. Both outer margins are 12, as
    // 344 + 264 = 608 of 620.
    constexpr Vec2 kRow{620, 60};
    SceneObject& row = H::Node(group, "KillfeedRow");
    H::Rt(row).Place({0, 1}, kRow, {0, 0}, {0, 1});
    // The animated part scales about its own centre; the row itself is placed by the list.
    SceneObject& content = H::FillNode(row, "Content");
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
    // Shares the element's constant instead of a number of its own, so a new fade-out time is set
    // in one place.
    despawn.duration = KillfeedElement::kDespawnTime;
    despawn.ease = engine::Ease::EaseInOut;
    // Starts at full size and opacity, just where the spawn clip ends, so the row does not jump
    // between the two.
    despawn.scale = engine::Tween<Vec2>{{1, 1}, {0.94f, 0.94f}};
    despawn.opacity = engine::Tween<float>{1, 0};
    anim.AddClip(despawn);

    H::AddImage(content, &HudSprites::Plate(kRow, 16), Palette::kPlate);
    auto& el = row.AddBehaviour<KillfeedElement>();
    el.spawnAnims = &anim;
    el.fade = &fade;
    // Comes after `spawnAnims` and `fade` are set; before that the element has neither to connect.
    el.ConnectFade();
    el.killerNameText =
        &H::Label(content, "Killer", {12, 0, 266, 60}, "", H::Style(28, true, Color::White(), engine::HAlign::Right));
    // Names are typed by players here too: markup in one must show as plain characters. The same
    // goes for the target below.
    el.killerNameText->style.richText = false;
    el.killerNameText->fitToWidth = true;
    SceneObject& weapon = H::BoxNode(content, "Weapon", {284, 4, 52, 52});
    el.weaponImage = &H::AddImage(weapon, nullptr);
    el.weaponImage->preserveAspect = true;
    el.targetNameText = &H::Label(content, "Target", {344, 0, 264, 60}, "",
                                  H::Style(28, false, Palette::kVictim, engine::HAlign::Left));
    row.SetActive(false);
    el.targetNameText->style.richText = false;
    el.targetNameText->fitToWidth = true;
    return row;
}

SceneObject& MatchUi::BuildKingMarker(SceneObject& worldParent) {
    // Hangs in the world, not on the canvas, so it is placed in world coordinates like the
    // fighters. Build does not make it: the caller puts it in `hud.kingMarker` before AssignTo.
    SceneObject& marker = worldParent.CreateChild("KingMarker");
    auto& sr = marker.AddBehaviour<engine::SpriteRenderer>(&HudSprites::KingArrow(), 900);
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
    // The search screen comes last so it covers the menu and the match. All three run before the
    // input and clearance below, which read the sticks, texts and groups they store in `hud`.
    ui.BuildIngame(root);
    ui.BuildMenu(root);
    ui.BuildSearch(root);
    ui.hud.ingameLeaderboardRowTemplate = ScoreboardRowTemplate();
    ui.hud.killfeedRowTemplate = KillfeedRowTemplate();

    auto& input = root.AddBehaviour<MatchInput>();
    input.movementStick = ui.hud.movementStick;
    input.aimStick = ui.hud.aimStick;
    input.canvas = &canvas;
    ui.matchInput = &input;

    // The top panels the fighter can stand under at the arena's edges.
    auto& clearance = root.AddBehaviour<HudClearance>();
    // Adds a new CanvasGroup at each call, so call it just once for an object. A builder that
    // starts adding its own group to one of these panels would give it two.
    auto fadeOf = [](SceneObject* o) { return &o->AddBehaviour<CanvasGroup>(); };
    SceneObject* title = ui.hud.scoreboardTitle;
    SceneObject* board = ui.hud.ingameLeaderboardGroup;
    clearance.AddPanel({{title}, {board}, {fadeOf(title), fadeOf(board)}});
    // The number's parent is the whole counter plate, so the plate and its caption fade with the
    // number. Putting another node between them would fade only that node.
    SceneObject* streak = ui.hud.yourStreakText->object().parent();
    clearance.AddPanel({{streak}, {}, {fadeOf(streak)}});
    clearance.AddPanel({{}, {ui.hud.killfeedGroup}, {fadeOf(ui.hud.killfeedGroup)}});
    SceneObject* mapName = &ui.hud.mapNameText->object();
    clearance.AddPanel({{mapName}, {}, {fadeOf(mapName)}});
    ui.clearance = &clearance;
    return ui;
}

void MatchUi::BuildIngame(SceneObject& canvasObject) {
    SceneObject& ui = H::FillNode(canvasObject, "ingameUi");
    hud.ingameUi = &ui;
    // Order is drawing order: the controls first, pop-ups over them.
    BuildAlive(ui);
    BuildDead(ui);
    BuildTopBar(ui);

    // Hangs 20 under the streak counter, which starts at 20 and is 126 high: 20 + 126 + 20 = 166.
    SceneObject& watch = H::PlaceNode(ui, "spectating", {0.5f, 1}, {640, 118}, {0, -166}, {0.5f, 1});
    H::AddImage(watch, &HudSprites::Plate({640, 118}, 22), Palette::kPlate);
    Tr(H::Label(watch, "Title", {0, 8, 640, 40}, "", H::Style(28, true, Palette::kPaleText)),
       {"SPECTATING", "KATSOJANA"});
    hud.spectatingNameText = &H::Label(watch, "spectatingNameText", {0, 46, 640, 62}, "",
                                       H::Style(44, true, Color::White(), engine::HAlign::Center, Palette::kInk));
    hud.spectatingNameText->style.richText = false;
    hud.spectatingNameText->fitToWidth = true;
    watch.SetActive(false);
    hud.spectating = &watch;

    // The streak pop-up: a burst that holds, then fades (its opacity runs from 4 down to 0, and
    // the group shows at most full opacity, so the first half of the clip stays solid).
    SceneObject& pop = H::PlaceNode(ui, "killstreakTextPop", {0.5f, 1}, {560, 230}, {0, -420});
    auto& popFade = pop.AddBehaviour<CanvasGroup>();
    // Unseen until the clip sets its opacity, and open to touches: it is drawn over the controls,
    // which must still get the presses.
    popFade.alpha = 0;
    popFade.blocksRaycasts = false;
    auto& popAnim = pop.AddBehaviour<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = std::string(kStreakPopAnim);
    clip.duration = 1.5f;
    clip.ease = engine::Ease::EaseOut;
    clip.scale = engine::Tween<Vec2>{{1.45f, 1.45f}, {1, 1}};
    // With 4 to 0 the value drops to 1 at three quarters of the eased way, 4 * (1 - 0.75) = 1, and
    // below that the group starts to fade. An end value of 0 leaves the pop-up unseen when the
    // clip is over.
    clip.opacity = engine::Tween<float>{4, 0};
    popAnim.AddClip(clip);
    // The clip's opacity goes through the group, so number, caption and experience line fade as
    // one.
    H::FadeWith(popAnim, popFade);
    hud.killstreakTextPopText = &H::Label(pop, "killstreakTextPopText", {0, 0, 560, 120}, "",
                                          H::Style(112, true, Palette::kGold, engine::HAlign::Center, Palette::kInk));
    Tr(H::Label(pop, "Caption", {0, 114, 560, 50}, "",
                H::Style(38, true, Color::White(), engine::HAlign::Center, Palette::kInk)),
       {"KILL STREAK", "TAPPOPUTKI"});
    hud.killstreakXpTextPopText =
        &H::Label(pop, "killstreakXpTextPopText", {0, 166, 560, 56}, "",
                  H::Style(44, true, Palette::kXpBlue, engine::HAlign::Center, Palette::kInk));
    pop.SetActive(false);
    hud.killstreakTextPop = &pop;
    hud.killstreakTextPopAnim = &popAnim;

    ui.SetActive(false);
}

void MatchUi::BuildTopBar(SceneObject& ui) {
    SceneObject& leave = H::PlaceNode(ui, "LeaveButton", {0, 1}, {210, 100}, {24, -24}, {0, 1});
    leaveButton = &TrButton(H::MakeButton(leave, {210, 100}, Palette::kLeaveRed, "", 34), {"LEAVE", "POISTU"});

    hud.mapNameText = &H::Label(ui, "MapName", {266, 54, 420, 44}, "",
                                H::Style(30, true, Color::White(), engine::HAlign::Left, Palette::kInk));
    Text& title = Tr(H::Label(ui, "ScoreboardTitle", {28, 142, 440, 36}, "",
                              H::Style(28, true, Palette::kPaleText, engine::HAlign::Left, Palette::kInk)),
                     {"TOP STREAKS", "PARHAAT PUTKET"});
    hud.scoreboardTitle = &title.object();
    title.object().SetActive(false);  // until the first kill puts a row under it
    // Room for three rows: 3 * 60 + 2 * 8 = 196. The height is written out, so change it along
    // with kScoreboardRows, the row height or the spacing.
    SceneObject& board = H::PlaceNode(ui, "ingameLeaderboardGroup", {0, 1}, {440, 196}, {24, -182}, {0, 1});
    auto& boardList = board.AddBehaviour<engine::ui::VerticalLayoutGroup>();
    boardList.spacing = 8;
    for (int i = 0; i < kScoreboardRows; ++i) BuildScoreboardRow(board);
    hud.ingameLeaderboardGroup = &board;

    SceneObject& streak = H::PlaceNode(ui, "StreakCounter", {0.5f, 1}, {250, 126}, {0, -20}, {0.5f, 1});
    H::AddImage(streak, &HudSprites::Plate({250, 126}, 24), Palette::kPlate);
    Tr(H::Label(streak, "Title", {0, 8, 250, 34}, "", H::Style(28, true, Palette::kGold)), {"STREAK", "PUTKI"});
    hud.yourStreakText = &H::Label(streak, "yourStreakText", {0, 40, 250, 80}, "0",
                                   H::Style(68, true, Color::White(), engine::HAlign::Center, Palette::kInk));

    // One gap fewer than rows: three rows would need 3 * 60 + 2 * 8 = 196. Here the height follows
    // kKillfeedRows by itself.
    SceneObject& feed = H::PlaceNode(ui, "killfeedGroup", {1, 1}, {620, 60 * kKillfeedRows + 8 * (kKillfeedRows - 1)},
                                     {-24, -24}, {1, 1});
    auto& feedList = feed.AddBehaviour<engine::ui::VerticalLayoutGroup>();
    feedList.spacing = 8;
    feedList.childAlignment = engine::ui::ChildAlignment::UpperRight;
    for (int i = 0; i < kKillfeedRows; ++i) BuildKillfeedRow(feed);
    hud.killfeedGroup = &feed;
}

void MatchUi::BuildAlive(SceneObject& ui) {
    SceneObject& alive = H::FillNode(ui, "ingameAliveUi");
    hud.ingameAliveUi = &alive;
    hud.movementStick = &BuildStick(alive, "MovementStick", {0, 0}, {300, 290}, HudSprites::MoveKnob());
    hud.aimStick = &BuildStick(alive, "AimStick", {1, 0}, {-300, 290}, HudSprites::AimKnob());
    const TextStyle hint = H::Style(28, true, Color{1, 1, 1, 0.85f}, engine::HAlign::Center, Palette::kInk);
    // The hint is a child of the stick, so it fades with the stick's group. It starts at 384, just
    // 4 below the 380 high picture.
    Tr(H::Label(hud.movementStick->object(), "Hint", {0, 384, 380, 36}, "", hint), {"MOVE", "LIIKU"});
    Tr(H::Label(hud.aimStick->object(), "Hint", {0, 384, 380, 36}, "", hint), {"AIM & FIRE", "TÄHTÄÄ JA AMMU"});

    constexpr Vec2 kSlot{112, 134};
    constexpr float kGap = 22;
    // 4 * 112 + 3 * 22 = 514. In the height of 190 the slots take 12 to 146 and the captions 152
    // to 186.
    const float width = 4 * kSlot.x + 3 * kGap;
    SceneObject& slots = H::PlaceNode(alive, "WeaponSlots", {0.5f, 0}, {width, 190}, {0, 24}, {0.5f, 0});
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
    hud.ingameWeaponUiAnim = &anim;
    auto& highlight = slots.AddBehaviour<WeaponSlotHighlight>();
    highlight.anim = &anim;
    for (size_t i = 0; i < 4; ++i) {
        float x = static_cast<float>(i) * (kSlot.x + kGap);
        SceneObject& slot =
            H::PlaceNode(slots, "Slot" + std::to_string(i), {0, 1}, kSlot, {x + kSlot.x / 2, -kSlot.y / 2 - 12});
        // One index runs through all these arrays and `hud.ingameWeaponImages`: entry i of each
        // must belong to slot i.
        highlight.slots[i] = &slot;
        highlight.groups[i] = &slot.AddBehaviour<CanvasGroup>();
        Image& frame = H::AddImage(slot, &HudSprites::SlotFrame());
        ingameWeaponFrames[i] = &frame;
        highlight.frames[i] = &frame;
        SceneObject& icon = H::PlaceNode(slot, "Icon", {0.5f, 0.5f}, {86, 86}, {0, 8});
        Image& iconImage = H::AddImage(icon, nullptr);
        iconImage.preserveAspect = true;
        iconImage.SetEnabled(false);
        hud.ingameWeaponImages[i] = &iconImage;
        highlight.icons[i] = &iconImage;
        // A slot that needs 2 kills reads "2+", the same in both languages; one that needs 0 gets
        // a word instead. The caption hangs on the bar, not the slot, so the slot's own group and
        // scale leave it alone.
        const std::string need = std::to_string(kSlotStreaks[i]) + "+";
        Tr(H::Label(slots, "Need" + std::to_string(i), {x, kSlot.y + 18, kSlot.x, 34}, "",
                    H::Style(28, true, Palette::kPaleText, engine::HAlign::Center, Palette::kInk)),
           kSlotStreaks[i] == 0 ? List{"START", "ALKU"} : List{need, need});
    }
    alive.SetActive(false);
}

void MatchUi::BuildDead(SceneObject& ui) {
    SceneObject& dead = H::FillNode(ui, "ingameDeadUi");
    hud.ingameDeadUi = &dead;
    // Beside the game-over panel at the bottom, so neither covers the other nor the fighter watched.
    SceneObject& timer = H::PlaceNode(dead, "RespawnTimer", {0.5f, 0.5f}, {380, 170}, {650, -410});
    H::AddImage(timer, &HudSprites::Plate({380, 170}, 28), Palette::kPlate);
    hud.respawnTitleText = &H::Label(timer, "Title", {0, 10, 380, 40}, "", H::Style(30, true, Palette::kPaleText));
    MatchHud::SetText(hud.respawnTitleText, MatchHud::kRespawnTitle);
    hud.respawnTimerText = &H::Label(timer, "respawnTimerText", {0, 46, 380, 116}, "5",
                                     H::Style(92, true, Color::White(), engine::HAlign::Center, Palette::kInk));

    // The game-over panel: the run's coins, experience and score, and the offer to triple them. Low on
    // the screen and no taller than its rows: the camera keeps the fighter watched in the middle.
    SceneObject& panel = H::PlaceNode(dead, "gameOverRewardsHolder", {0.5f, 0.5f}, {860, 360}, {0, -330});
    // Centred at 0 and 860 wide, the panel ends at 430; the timer, centred at 650 and 380 wide,
    // starts at 460. The gap between them is 30.
    H::AddImage(panel, &HudSprites::Plate({860, 360}, 36), Color{0.07f, 0.08f, 0.16f, 0.92f});
    Tr(H::Label(panel, "Title", {0, 24, 860, 80}, "",
                H::Style(64, true, Palette::kGold, engine::HAlign::Center, Palette::kInk)),
       {"RUN OVER", "KIERROS OHI"});
    // May be null: the cells are then built the same, with no sprite in their icons.
    const UtilitiesManager* util = UtilitiesManager::instance;
    // One table row per cell. `text` points at the `hud` member to fill, which lets the loop below
    // store each amount label in its own member.
    struct Row {
        const char* name;
        List caption;
        const Sprite* icon;
        engine::ui::Text** text;
    };
    const Row rows[] = {
        {"Coins", {"COINS", "KOLIKOT"}, util ? util->coinsSingle : nullptr, &hud.gameOverCoinsCollectedText},
        {"Experience", {"EXPERIENCE", "KOKEMUS"}, util ? util->xpSprite0 : nullptr, &hud.gameOverXpCollectedText},
        {"Score", {"STREAK", "PUTKI"}, util ? util->trophySingle : nullptr, &hud.gameOverScoreText},
    };
    for (size_t i = 0; i < 3; ++i) {
        // Cells start at 40, 305 and 570; the last ends at 820, which leaves 40 on the right as on
        // the left.
        const float x = 40 + static_cast<float>(i) * 265;
        SceneObject& cell = H::BoxNode(panel, rows[i].name, {x, 130, 250, 200});
        H::AddImage(cell, &HudSprites::Plate({250, 200}, 24), Color{1, 1, 1, 0.08f});
        SceneObject& icon = H::PlaceNode(cell, "Icon", {0.5f, 1}, {70, 70}, {0, -50});
        H::AddImage(icon, rows[i].icon).preserveAspect = true;
        *rows[i].text = &H::Label(cell, "Amount", {0, 92, 250, 64}, "0",
                                  H::Style(56, true, Color::White(), engine::HAlign::Center, Palette::kInk));
        Tr(H::Label(cell, "Caption", {0, 152, 250, 36}, "", H::Style(28, true, Palette::kPaleText)), rows[i].caption);
    }
    // Anchored to the panel's top edge by its own bottom edge, so it floats 16 above the panel. As
    // a child it hides with the panel, yet has its own switch for when there is no offer.
    hud.gameOverTripleRewardsButton = &H::PlaceNode(panel, "gameOverTripleRewardsButton", {0.5f, 1}, {560, 120},
                                                    {0, 16}, {0.5f, 0});  // over the panel
    tripleRewardsButton =
        &TrButton(H::MakeButton(*hud.gameOverTripleRewardsButton, {560, 120}, Palette::kPlayGreen, "", 46),
                  {"TRIPLE REWARDS", "KOLMINKERTAISESTI"});
    hud.gameOverTripleRewardsButton->SetActive(false);
    panel.SetActive(false);
    hud.gameOverRewardsHolder = &panel;
    dead.SetActive(false);
}

void MatchUi::BuildMenu(SceneObject& canvasObject) {
    // The home screen's swipe menu is built into this group by the game; the match only shows and
    // hides it.
    hud.menuUi = &H::FillNode(canvasObject, "menuUi");
}

void MatchUi::BuildSearch(SceneObject& canvasObject) {
    SceneObject& screen = H::FillNode(canvasObject, "findGameScreen");
    hud.findGameScreen = &screen;
    Image& back = screen.AddBehaviour<Image>();  // takes every press while searching
    back.color = Color{0.05f, 0.06f, 0.12f, 0.94f};
    Tr(H::Label(screen, "Title", {0, 330, 1920, 110}, "",
                H::Style(84, true, Palette::kGold, engine::HAlign::Center, Palette::kInk)),
       {"FINDING A GAME", "ETSITÄÄN PELIÄ"});
    SceneObject& spin = H::PlaceNode(screen, "Spinner", {0.5f, 0.5f}, {190, 190}, {0, -20});
    // Leaves presses to the backdrop behind it, which is there to take them all.
    spin.AddBehaviour<SpinnerGraphic>().raycastTarget = false;
    Tr(H::Label(screen, "Status", {0, 680, 1920, 50}, "", H::Style(34, false, Palette::kPaleText)),
       {"Looking for players near you...", "Etsitään pelaajia läheltäsi..."});
    screen.SetActive(false);
}

// ---------------------------------------------------------------------------------------------

void MatchUi::AssignTo(GameManager& gm) {
    // Call once per manager: AddListener adds to what is there, so a second call would make one
    // click act twice.
    gm.hud = hud;

    GameManager* bound = &gm;
    // The manager may be gone (a test throws its game away) before a late click arrives.
    if (leaveButton)
        leaveButton->onClick.AddListener([bound] {
            // A plain pointer is captured and compared before it is followed, so a click meant for
            // an earlier manager does nothing.
            if (GameManager::instance == bound) bound->LeaveGame();
        });
    if (tripleRewardsButton)
        tripleRewardsButton->onClick.AddListener([bound] {
            if (GameManager::instance == bound) bound->TripleRewards();
        });
    // The play button must be set before this call, or its press stays unconnected.
    if (playButton)
        playButton->onClick.AddListener([bound] {
            if (GameManager::instance == bound) bound->FindGame();
        });
    // While the local fighter lives the camera follows it: where it stands on the canvas.
    auto fighterOnCanvas = [bound]() -> std::optional<Vec2> {
        if (GameManager::instance != bound || !bound->camera || !bound->cameraObjectToFollow) return std::nullopt;
        // The alive group is off while the local fighter is dead or the match is hidden; the
        // camera may then follow someone else, whose place must not be taken for the local
        // fighter's.
        if (!bound->hud.ingameAliveUi || !bound->hud.ingameAliveUi->activeInHierarchy()) return std::nullopt;
        // Worked out anew at each call, since fighter and camera both move. The function reads the
        // manager's copy of `hud`, so it does not need this object.
        return bound->camera->WorldToCanvas(bound->cameraObjectToFollow->worldPosition());
    };
    if (matchInput) matchInput->fighterCanvasPosition = fighterOnCanvas;  // aims from where it stands
    if (clearance) clearance->fighterCanvasPosition = fighterOnCanvas;
}

void MatchUi::SetWeaponSlots(const std::array<const DefinitionsManager::Item*, 4>& weapons) {
    for (size_t i = 0; i < 4; ++i) {
        const DefinitionsManager::Item* w = weapons[i];
        if (Image* icon = hud.ingameWeaponImages[i]) {
            // An empty slot and a weapon without a picture end the same way: no sprite, and the
            // image switched off.
            icon->sprite = w ? w->uiSprite : nullptr;
            icon->SetEnabled(icon->sprite != nullptr);
        }
        if (Image* frame = ingameWeaponFrames[i]) {
            if (w)
                WeaponSlotHighlight::ApplyTier(*frame, w->tier);
            else {
                // An emptied slot must lose the last weapon's tier look, so both the sprite and
                // the tint go back to the plain frame.
                frame->sprite = &HudSprites::SlotFrame();
                frame->color = Color::White();
            }
        }
    }
}
