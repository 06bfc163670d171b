// What the home screen's sections hold, besides the loadout (LoadoutPanel): the store's entries
// and wallet, the play button, the talents with their levels, and the ranks.
#include <string>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "app/MenuScreen.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "match/AudioManager.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/NotiBall.h"
#include "progression/TalentsManager.h"
#include "ui/ScreenStyle.h"
#include "ui/ScrollRectEx.h"
#include "ui/ToggleScript.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {
using List = std::vector<std::string>;
// The muted tone for secondary text: the line under a tile's caption and the talent descriptions.
constexpr Color kDim{0.36f, 0.4f, 0.5f, 1};
// English comes first and Finnish second in each of these lists, the same order as the captions
// written inline further down.
const List kOpen{"OPEN", "AVAA"};
const List kClass{"CLASS", "LUOKKA"};
const List kBestStreak{"Best streak", "Paras putki"};
const List kUpgrades{"upgrades", "parannusta"};

// A one-line label in both languages that shrinks to its box when a language runs long.
ui::Text& Caption(SceneObject& at, const List& texts, float size, bool bold, Color color,
                  Color outline = Color::Clear(), engine::HAlign align = engine::HAlign::Center) {
    // The label starts empty and TranslatedText::Set supplies the wording from both texts, so
    // callers pass the whole list and never a single language.
    ui::Text& text = TranslatedText::Set(S::Label(at, "", size, bold, color, outline, align), texts);
    text.fitToWidth = true;
    return text;
}
constexpr Vec2 kTile{560, 560};
// Shared by the row objects and the one background sprite they show; both must have the same
// height or the face would be stretched.
constexpr float kTalentRow = 112;

// A big tile with a picture, a caption, a line under it and one button.
ui::Button& Tile(MenuScreen& menu, SceneObject& parent, const std::string& name, Vec2 at, const engine::Sprite* picture,
                 const List& caption, const List& line, const List& buttonText, Color face,
                 ui::Text** lineText = nullptr) {
    // The tile's name is also the prefix of its sprites' names, so each tile needs a name of its
    // own. The button is returned without a listener, and the caller attaches the action.
    SceneObject& tile = S::Element(parent, name, {0.5f, 0.5f}, kTile, at);
    tile.AddBehaviour<ui::Image>().sprite = menu.Keep(S::Panel(name + "Tile", kTile, 44, S::kWhite, 7, 12));
    SceneObject& disc = S::Element(tile, "Halo", {0.5f, 1}, {250, 250}, {-6, -170});
    disc.AddBehaviour<ui::Image>().sprite = menu.Keep(S::Disc(name + "Halo", 250, face.WithAlpha(0.25f), 0));
    auto& image = S::Element(disc, "Picture", {0.5f, 0.5f}, {190, 190}).AddBehaviour<ui::Image>();
    image.sprite = picture;
    image.preserveAspect = true;
    image.raycastTarget = false;
    Caption(S::Element(tile, "Caption", {0.5f, 1}, {520, 80}, {-6, -330}), caption, 50, true, S::kOutline);
    // A line filled from the game's state is set again by its refresh, in the language of the moment.
    SceneObject& lineAt = S::Element(tile, "Line", {0.5f, 1}, {500, 50}, {-6, -390});
    // With `lineText` given, `line` is ignored: the label is left empty and handed back through
    // the pointer for RefreshSections or RefreshTalents to fill. Without it the line is a fixed
    // translated caption. Callers that pass a pointer therefore pass an empty list.
    ui::Text& sub = lineText ? S::Label(lineAt, "", 30, false, kDim) : Caption(lineAt, line, 30, false, kDim);
    sub.fitToWidth = true;
    if (lineText) *lineText = &sub;
    SceneObject& button = S::Element(tile, "Button", {0.5f, 0}, {340, 110}, {-6, 84});
    button.AddBehaviour<ui::Image>().sprite = menu.Keep(S::Panel(name + "Button", {340, 110}, 30, face, 6, 6));
    Caption(S::Stretched(button, "Caption", 0, 0, 10, 10), buttonText, 44, true, S::kWhite, S::kOutline);
    return button.AddBehaviour<ui::Button>();
}
}  // namespace

// Adds the wallet band and up to two tiles, one for each screen that has a callback.
void MenuScreen::BuildStore(SceneObject& content, const Deps& deps) {
    SceneObject& wallet = S::Element(content, "Wallet", {0.5f, 0.5f}, {900, 110}, {0, 240});
    wallet.AddBehaviour<ui::Image>().sprite =
        Keep(S::Panel("menuWallet", {900, 110}, 40, S::kOutline.WithAlpha(0.8f), 0));
    // Stays empty until the first RefreshSections, which Update reaches after a quarter of a
    // second.
    walletText = &S::Label(S::Stretched(wallet, "Amounts"), "", 48, true, S::kWhite);
    // The store's and the wheel's doors.
    SceneObject& entries = S::Element(content, "StoreEntries", {0.5f, 0.5f}, {1400, 560}, {0, -100});
    storeEntries = &entries;
    // The arrays from here to `faces` are parallel: index 0 is the shop and index 1 the wheel in
    // each of them.
    const std::function<void()> doors[2] = {deps.openStore, deps.openWheel};
    // Tiles are 560 wide, so centres at -320 and 320 leave a gap of 80 between them, and the pair
    // reaches 600 to each side, inside the 1400 wide holder.
    const float xs[2] = {-320, 320};
    const char* const names[2] = {"ShopTile", "WheelTile"};
    const char* const pictures[2] = {"coinsPile", "gemsPile"};
    const List captions[2] = {{"SHOP", "KAUPPA"}, {"PRIZE WHEEL", "ONNENPYÖRÄ"}};
    const List lines[2] = {{"Coins, gems and energy", "Kolikoita, timantteja ja energiaa"},
                           {"A free spin every day", "Ilmainen pyöritys joka päivä"}};
    const Color faces[2] = {S::kGreen, S::kOrange};
    for (int i = 0; i < 2; ++i) {
        // The positions are fixed, so a tile left out leaves its place empty and the other does
        // not move to the middle.
        if (!doors[i]) continue;
        ui::Button& b = Tile(*this, entries, names[i], {xs[i], 0}, deps.sprite(pictures[i]), captions[i], lines[i],
                             kOpen, faces[i]);
        b.onClick.AddListener(doors[i]);
        // Only the wheel's button carries the free spins badge.
        if (i == 1 && deps.badges)
            NotiBall::Build(b.object(), *deps.badges, NotiBallsManager::Badge::storeFreeSpinsNotiBall, {1, 1},
                            {-8, -8});
    }
}

// Places the play button and the class chip at the bottom, and the settings button and sound
// switches in the top right corner. Settings and switches each depend on their own entry in Deps.
void MenuScreen::BuildPlay(SceneObject& content, const Deps& deps) {
    SceneObject& play = S::Element(content, "PlayButton", {0.5f, 0}, {560, 180}, {0, 60}, {0.5f, 0});
    play.AddBehaviour<ui::Image>().sprite = Keep(S::Panel("menuPlay", {560, 180}, 50, S::kGreen, 8, 12));
    Caption(S::Stretched(play, "Caption", 0, 0, 12, 14), {"PLAY", "PELAA"}, 96, true, S::kWhite, S::kOutline);
    playButton = &play.AddBehaviour<ui::Button>();
    // The listener owns a copy of the callback, because `deps` is only a reference to the caller's
    // object. An empty callback makes the press do nothing.
    auto playHook = deps.play;
    playButton->onClick.AddListener([playHook] {
        if (playHook) playHook();
    });
    // The play button covers 60 to 240 from the bottom, so a chip starting at 260 sits 20 above
    // it.
    SceneObject& chip = S::Element(content, "ClassChip", {0.5f, 0}, {560, 70}, {0, 260}, {0.5f, 0});
    chip.AddBehaviour<ui::Image>().sprite =
        Keep(S::Panel("menuClassChip", {560, 70}, 30, S::kOutline.WithAlpha(0.75f), 0));
    classChip = &S::Label(S::Stretched(chip, "Text", 16, 16, 0, 0), "", 34, true, S::kWhite);
    classChip->fitToWidth = true;

    if (deps.openSettings) {
        // The sound panel starts 20 below the top and is 210 high, ending at 230; 250 leaves a gap
        // of 20. Its place is the same when no sound panel is built.
        SceneObject& settings = S::Element(content, "SettingsButton", {1, 1}, {420, 100}, {-30, -250}, {1, 1});
        settings.AddBehaviour<ui::Image>().sprite = Keep(S::Panel("menuSettings", {420, 100}, 36, S::kSky, 6));
        Caption(S::Stretched(settings, "Text", 12, 12, 0, 0), {"SETTINGS", "ASETUKSET"}, 38, true, S::kWhite);
        auto open = deps.openSettings;
        settings.AddBehaviour<ui::Button>().onClick.AddListener([open] { open(); });
    }
    // The sound and music switches, kept in the device's preferences.
    if (!deps.preferences) return;
    SceneObject& panel = S::Element(content, "Sound", {1, 1}, {420, 210}, {-30, -20}, {1, 1});
    panel.AddBehaviour<ui::Image>().sprite =
        Keep(S::Panel("menuSound", {420, 210}, 36, S::kOutline.WithAlpha(0.8f), 0));
    // One switch: its caption, the preference key, the member that receives the toggle, and the
    // AudioManager method to run after a change.
    struct Row {
        const char* name;
        List caption;
        const char* key;
        ui::Toggle** toggle;
        void (AudioManager::*apply)();
    };
    // RefreshSections reads the same two keys to set the switches, so a key renamed here must be
    // renamed there.
    const Row rows[] = {{"SOUND", {"SOUND", "ÄÄNET"}, "AudioOn", &soundSwitch, &AudioManager::HandleAudioOnOff},
                        {"MUSIC", {"MUSIC", "MUSIIKKI"}, "MusicOn", &musicSwitch, &AudioManager::HandleMusicOnOff}};
    for (size_t i = 0; i < 2; ++i) {
        // The rows are centred 55 and 155 below the panel's top. With a height of 210 that leaves
        // 55 under the second one too.
        const float y = -55 - 100 * static_cast<float>(i);
        Caption(S::Element(panel, rows[i].name, {0, 1}, {190, 60}, {30, y}, {0, 0.5f}), rows[i].caption, 34, true,
                S::kWhite, Color::Clear(), engine::HAlign::Left);
        ui::Toggle& toggle = ToggleScript::Build(panel, std::string(rows[i].name) + "Switch", {1, 1}, {-110, y});
        *rows[i].toggle = &toggle;
        // Copies for the listener, which outlives both `rows` and `deps`. The objects behind
        // `prefs` and `audio` must themselves live as long as the switch can be pressed.
        engine::Preferences* prefs = deps.preferences;
        AudioManager* audio = deps.audio;
        const std::string key = rows[i].key;
        auto apply = rows[i].apply;
        toggle.onValueChanged.AddListener([prefs, audio, key, apply](bool on) {
            // The method called next takes no argument, so the preference is written first and
            // already holds the new state when it runs. Without an AudioManager the choice is
            // still stored.
            prefs->SetInt(key, on ? 1 : 0);
            if (audio) (audio->*apply)();
        });
    }
}

// Builds the tile that opens the talents screen and, beside it, one row per talent definition.
// Only the fixed texts are set here; the levels and the progress line come from RefreshTalents.
void MenuScreen::BuildTalents(SceneObject& content, const Deps& deps) {
    TalentsManager* talents = deps.talents;
    ui::Button& open = Tile(*this, content, "TalentsTile", {-440, -40}, deps.sprite("talentLuckyStreakIcon"),
                            {"TALENTS", "KYVYT"}, {}, kOpen, S::kSky, &talentsProgress);
    open.onClick.AddListener([talents] {
        if (talents) talents->OpenTalentsScreen();
    });
    if (deps.badges)
        NotiBall::Build(open.object(), *deps.badges, NotiBallsManager::Badge::talentsUpgradeCountNotiball, {1, 1},
                        {-8, -8});

    // Every talent with its level, in a list that scrolls up and down; a sideways drag on it
    // still swipes the menu.
    SceneObject& panel = S::Element(content, "TalentList", {0.5f, 0.5f}, {900, 640}, {330, -40});
    panel.AddBehaviour<ui::Image>().sprite = Keep(S::Panel("menuTalentList", {900, 640}, 40, S::kWhite, 7, 12));
    // Insets of 20 and 30 take the panel's 900 down to 850, exactly the width of the rows. They
    // also leave 590 of its 640 height, while five rows with their spacing need 5 * 112 + 4 * 10 =
    // 600, so a fifth talent already makes the list scroll.
    SceneObject& view = S::Stretched(panel, "View", 20, 20, 30, 30);
    auto& scroll = view.AddBehaviour<ScrollRectEx>();
    scroll.vertical = true;
    scroll.horizontal = false;
    view.AddBehaviour<ui::Image>().color = Color::Clear();
    SceneObject& list = S::Element(view, "Rows", {0, 1}, {850, 100}, {0, 0}, {0, 1});
    auto& column = list.AddBehaviour<ui::VerticalLayoutGroup>();
    column.spacing = 10;
    column.controlChildWidth = true;
    list.AddBehaviour<ui::ContentSizeFitter>();
    scroll.content = list.GetBehaviour<ui::RectTransform>();
    talentsList = &list;
    // One sprite serves all the rows. Keep holds on to each sprite for the screen's lifetime, so
    // making one inside the loop would only store equal copies.
    const engine::Sprite* rowFace = Keep(S::Panel("menuTalentRow", {850, kTalentRow}, 28, S::kPaper, 4));
    // Without definitions the list stays empty, and nothing adds the rows later; this screen has
    // to be built after DefinitionsManager exists.
    if (!DefinitionsManager::instance) return;
    // Row i must stand for talent i, because RefreshTalents pairs children and definitions by
    // index. Another child in this list, or a skipped talent, would put levels on the wrong rows.
    for (const auto& t : DefinitionsManager::instance->talents) {
        SceneObject& row = S::Element(list, t.talentId, {0, 1}, {850, kTalentRow});
        auto& back = row.AddBehaviour<ui::Image>();
        back.sprite = rowFace;
        SceneObject& icon = S::Element(row, "Icon", {0, 0.5f}, {88, 88}, {20, 0}, {0, 0.5f});
        auto& iconImage = icon.AddBehaviour<ui::Image>();
        iconImage.sprite = t.talentImage;
        iconImage.preserveAspect = true;
        iconImage.raycastTarget = false;
        // The texts start at 128: the icon begins at 20, is 88 wide and is followed by a gap of
        // 20.
        TranslatedText::Set(S::Label(S::Element(row, "Name", {0, 1}, {520, 50}, {128, -30}, {0, 0.5f}), "", 34, true,
                                     S::kOutline, Color::Clear(), engine::HAlign::Left),
                            t.name)
            .fitToWidth = true;
        TranslatedText::Set(S::Label(S::Element(row, "Desc", {0, 0}, {560, 40}, {128, 30}, {0, 0.5f}), "", 26, false,
                                     kDim, Color::Clear(), engine::HAlign::Left),
                            t.desc)
            .fitToWidth = true;
        // RefreshTalents finds this label by the name "Level" to write the numbers into it.
        S::Label(S::Element(row, "Level", {1, 0.5f}, {170, 70}, {-20, 0}, {1, 0.5f}), "", 38, true, S::kSky,
                 Color::Clear(), engine::HAlign::Right);
    }
}

// Two tiles that open the cloud manager's screens. The leaderboard's line is fixed, while the
// profile's is the best streak, handed out as `ranksText` and filled by RefreshSections. A press
// without a cloud manager does nothing.
void MenuScreen::BuildRanks(SceneObject& content, const Deps& deps) {
    CloudManager* cloud = deps.cloud;
    Tile(*this, content, "LeaderboardTile", {-320, -40}, deps.sprite("iconTrophy"), {"LEADERBOARD", "TULOSTAULU"},
         {"This month's best", "Kuukauden parhaat"}, kOpen, S::kOrange)
        .onClick.AddListener([cloud] {
            if (cloud) cloud->OpenLeaderboardScreen();
        });
    Tile(*this, content, "ProfileTile", {320, -40}, deps.sprite("chrRookieIcon"), {"PROFILE", "PROFIILI"}, {}, kOpen,
         S::kSky, &ranksText)
        .onClick.AddListener([cloud] {
            if (cloud) cloud->OpenYourProfile();
        });
}

// Rewrites the texts that depend on the game's state, on Update's clock and on a language change.
// It polls, so code that alters the wallet or the class need not tell this screen. Each part is
// skipped when its label or its manager is absent.
void MenuScreen::RefreshSections() {
    const CollectionManager* cm = deps_.collection;
    if (walletText && cm)
        walletText->text = "<sprite=0> " +
                           UtilitiesManager::HandleBigNumbers(cm->RequestAmount(DocumentKeys::kCurrency), true) +
                           "      <sprite=1> " +
                           UtilitiesManager::HandleBigNumbers(cm->RequestAmount(DocumentKeys::kSpecialCurrency), true);
    if (classChip && cm) {
        const auto* character = cm->menuView.selected[0];
        // Classes count from 0 inside and from 1 on screen: a cached 0 reads "CLASS 1" in English.
        // With no character selected the name after the dash is left blank.
        classChip->text = SettingsManager::Translate(kClass) + " " + std::to_string(cm->selectedClassCached + 1) +
                          "  -  " + (character ? SettingsManager::Translate(character->name) : std::string());
    }
    if (ranksText && deps_.cloud)
        ranksText->text = SettingsManager::Translate(kBestStreak) + " " +
                          std::to_string(deps_.cloud->GetStat(std::string(DocumentKeys::kStatLongestStreak)));
    // The switches follow their preferences, whoever changed them.
    if (deps_.preferences) {
        // Only a stored 1 counts as on; a key never written reads as the default 0 and shows the
        // switch off.
        if (soundSwitch) soundSwitch->SetIsOn(deps_.preferences->GetInt("AudioOn", 0) == 1, false);
        if (musicSwitch) musicSwitch->SetIsOn(deps_.preferences->GetInt("MusicOn", 0) == 1, false);
    }
    RefreshTalents();
}

// Writes the progress line and each row's level, but only when the number of upgrades differs from
// the one last shown, which keeps the frequent calls cheap.
void MenuScreen::RefreshTalents() {
    TalentsManager* t = deps_.talents;
    if (!t || !talentsList || !DefinitionsManager::instance) return;
    const int32_t made = t->GetPreviousUpgradesCount();
    // The count stands in for all the levels. A change that leaves it the same is not drawn until
    // `shownTalentUpgrades_` is set back to -1, as the language subscription does.
    if (made == shownTalentUpgrades_) return;
    shownTalentUpgrades_ = made;
    // With 7 upgrades made out of 40 this reads "7 / 40 upgrades" in English.
    if (talentsProgress)
        talentsProgress->text = std::to_string(made) + " / " + std::to_string(t->GetTotalUpgradesCount()) + " " +
                                SettingsManager::Translate(kUpgrades);
    const auto& defs = DefinitionsManager::instance->talents;
    // Bounded by both lists, so rows and definitions of different lengths are never read past
    // their end.
    for (size_t i = 0; i < defs.size() && i < talentsList->childCount(); ++i) {
        SceneObject* level = talentsList->child(i)->FindChild("Level");
        // A row without a "Level" child, or one whose child has no Text, is passed over and the
        // rest are still updated.
        if (auto* text = level ? level->GetBehaviour<ui::Text>() : nullptr)
            text->text = std::to_string(t->GetTalentLevel(defs[i])) + " / " + std::to_string(defs[i].maxTalentLevel);
    }
}
