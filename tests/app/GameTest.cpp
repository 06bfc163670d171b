/*
 * Starts whole headless games inside the test process, moves them on by fixed steps of a sixtieth
 * of a second or lets Run play them out, and then checks the summary, the managers and the live
 * match. The data folder decides which player a game has: tests take a fresh temporary one, and
 * two launches on the same folder act as one player coming back. Failure tests spoil a copy of the
 * content, the save file or the free disk space before the step under test. Managers are reached
 * through their static instances, so those checks are made while the Game is still in scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "account/CloudManager.h"
#include "account/LeaderboardScreen.h"
#include "account/SettingsManager.h"
#include "app/Game.h"
#include "economy/SpinnerManager.h"
#include "economy/StoreManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/PlayerScript.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"
#include "progression/TalentsManager.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
using testsupport::TempDir;

// The seed is fixed so that runs can be compared, and callers change single fields afterwards.
// Passing the same folder twice makes the second game continue from the first one's save.
Options HeadlessOptions(const fs::path& data) {
    Options o;
    o.headless = true;
    o.seed = 3;
    o.contentDir = ARENA_CONTENT_DIR;
    o.dataDir = data.string();
    return o;
}

// Runs a started game to its end, its printed summary left unread; the exit code.
int RunQuietly(Game& game) {
    ::testing::internal::CaptureStdout();
    const int code = game.Run();
    ::testing::internal::GetCapturedStdout();
    return code;
}
}  // namespace

TEST(GameTest, HeadlessRunIsRepeatableForASeed) {
    TempDir dir;
    // Each call destroys its Game before returning, so the two never overlap. Both use the same
    // data folder, so the comparison also demands that what the first run leaves on disk doesn't
    // change the second one's summary.
    auto run = [&] {
        Game game(HeadlessOptions(dir.path()));
        std::string error;
        EXPECT_TRUE(game.Start(error)) << error;
        for (int i = 0; i < 30; ++i) game.Frame(1.0f / 60.0f);
        return game.Summary();
    };
    auto a = run();
    auto b = run();
    // Comparing the dumped text covers every field of the summary at once, including ones added
    // later.
    EXPECT_EQ(a.dump(), b.dump());
    ASSERT_TRUE(a.contains("fighters"));
    EXPECT_GE(a["fighters"].size(), 10u);
    for (const auto& f : a["fighters"]) EXPECT_FALSE(f["name"].get<std::string>().empty());
}

TEST(GameTest, ScreenshotShowsTheArenaOnceTheStartUpScreensAreGone) {
    TempDir dir;
    auto options = HeadlessOptions(dir.path());
    options.screenshot = (dir.path() / "shot.png").string();
    options.width = 640;
    options.height = 360;
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    // This is 360 steps, or six seconds of game time, which the start-up screens need to pass.
    for (int i = 0; i < 6 * 60; ++i) game.Frame(1.0f / 60.0f);
    ASSERT_TRUE(game.RenderScreenshot(options.screenshot, error)) << error;

    SDL_Surface* loaded = IMG_Load(options.screenshot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, whatever
    // format the PNG was loaded in. The conversion makes a new surface, so the loaded one can be
    // freed at once.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    // Much of the picture is the arena's floor, and the fighters and names add many colours more.
    const std::string mapName = game.Summary()["map"];
    engine::Color floor;
    for (const auto& m : game.content().maps)
        if (m.name == mapName) floor = m.floorColor;
    // Map colours are floats from 0 to 1 and pixels are bytes, so the float is scaled and rounded
    // first. For 0.5 that gives 128, and bytes from 125 to 131 count as a match.
    auto near = [](uint8_t v, float c) { return std::abs(int(v) - int(std::lround(c * 255))) <= 3; };
    std::set<uint32_t> colours;
    size_t floorPixels = 0;
    const auto* px = static_cast<const uint8_t*>(shot->pixels);
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x) {
            // Rows are stepped by pitch, which is in bytes and can be larger than the width times
            // four when rows are padded.
            const uint8_t* p = px + y * shot->pitch + x * 4;
            // Packs red, green and blue into one number so that the set counts distinct colours.
            // Alpha is left out, so it can't make one colour count twice.
            colours.insert(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
            if (near(p[0], floor.r) && near(p[1], floor.g) && near(p[2], floor.b)) ++floorPixels;
        }
    // The size must be read before the surface is freed. At 640 by 360 it is 230400 pixels, so the
    // floor has to cover more than 57600.
    const size_t total = size_t(shot->w) * size_t(shot->h);
    SDL_FreeSurface(shot);
    EXPECT_GT(floorPixels, total / 4);
    EXPECT_GT(colours.size(), 200u);
}

TEST(GameTest, BrokenContentStopsStartUpNamingFileAndEntry) {
    TempDir dir;
    // Works on a copy, so the content folder the other tests read stays as it is.
    fs::copy(ARENA_CONTENT_DIR, dir.path() / "content", fs::copy_options::recursive);
    auto file = dir.path() / "content" / "characters.json";
    // The ordered variant keeps the keys in the order of the file, so the rewritten copy differs
    // in content only by the entry taken out.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(std::ifstream(file));
    auto& list = doc["characters"];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["itemId"] == "clubCharacter") list.erase(i);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the game reads it.
    std::ofstream(file) << doc.dump(2);

    auto options = HeadlessOptions(dir.path() / "data");
    options.contentDir = (dir.path() / "content").string();
    Game game(options);
    std::string error;
    EXPECT_FALSE(game.Start(error));
    // The file is still valid JSON and only lacks one entry, so the message has to name both the
    // file and the missing id to be of use to whoever edits the content.
    EXPECT_NE(error.find("characters.json"), std::string::npos) << error;
    EXPECT_NE(error.find("clubCharacter"), std::string::npos) << error;
}

TEST(GameTest, SoundThatRendersSilenceStopsTheGameOnceMade) {
    TempDir dir;
    fs::copy(ARENA_CONTENT_DIR, dir.path() / "content", fs::copy_options::recursive);
    auto file = dir.path() / "content" / "sounds.json";
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(std::ifstream(file));
    // Only the volumes change, so the clip is still well formed and passes start-up. The fault can
    // be seen only in the samples, once the sound has been made.
    for (auto& layer : doc["clips"]["clickSound"]["layers"]) layer["volume"] = 0;
    std::ofstream(file) << doc.dump(2);

    auto options = HeadlessOptions(dir.path() / "data");
    options.contentDir = (dir.path() / "content").string();
    options.seconds = 60;
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;  // sounds are made after start-up
    // Capturing starts after Start has succeeded, so the text checked below comes from Run alone.
    testing::internal::CaptureStderr();
    // Code 2 is neither the 0 of a good run nor the 3 that a run with failed saves gives in a
    // later test.
    EXPECT_EQ(game.Run(), 2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("clickSound"), std::string::npos) << log;
    EXPECT_NE(log.find("silence"), std::string::npos) << log;
    // However fast the run is next to the synthesis (sanitizer builds), it never ends as a success.
}

namespace {
// Plays four seconds (240 steps) and returns the player's part of the summary by value. The Game
// is destroyed on return, so a second call on the same folder sees only what was stored.
nlohmann::ordered_json Launch(const fs::path& data, const std::string& name) {
    auto options = HeadlessOptions(data);
    options.name = name;
    Game game(options);
    std::string error;
    EXPECT_TRUE(game.Start(error)) << error;
    for (int i = 0; i < 240; ++i) game.Frame(1.0f / 60.0f);
    return game.PlayerSummary();
}
}  // namespace

TEST(GameTest, SecondLaunchSignsInAsTheSameUserWithTheSameWallet) {
    TempDir dir;
    auto first = Launch(dir.path(), "Tester");
    EXPECT_EQ(first["username"], "Tester");
    EXPECT_EQ(first["userId"].get<std::string>().size(), 28u);
    EXPECT_EQ(first["coins"], 25);
    const auto keys = first["storedKeys"];
    EXPECT_NE(std::find(keys.begin(), keys.end(), "username"), keys.end()) << keys.dump();

    // A different name offered on the second launch is never asked for.
    auto second = Launch(dir.path(), "Someone else");
    EXPECT_EQ(second["userId"], first["userId"]);
    EXPECT_EQ(second["username"], "Tester");
    // The balance must be the same as after the first launch. A starting sum paid again on top
    // would show here as 50.
    EXPECT_EQ(second["coins"], 25);
    EXPECT_EQ(second["gems"], 5);
}

TEST(GameTest, SaveFileThatIsNotADatabaseStopsStartUpAndIsKept) {
    TempDir dir;
    const auto file = dir.path() / "arena.sqlite";
    const std::string junk = "these are not the bytes of a database\n";
    // Put in place before the Game exists, under the name the game uses for its save, so start-up
    // finds it as if it were an earlier save.
    std::ofstream(file) << junk;
    Game game(HeadlessOptions(dir.path()));
    std::string error;
    EXPECT_FALSE(game.Start(error));
    // The message must hold the full path, because the player has to find the file to do anything
    // about it.
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    std::ifstream in(file);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Start-up must not repair, empty or replace a file it can't read, since it may be the
    // player's only copy.
    EXPECT_EQ(kept, junk);
}

TEST(GameTest, BackOnTheMenuAsksBeforeQuittingAndASecondBackStays) {
    TempDir dir;
    Game game(HeadlessOptions(dir.path()));
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    game.Frame(1.0f / 60.0f);
    ASSERT_FALSE(game.quitPrompt().view.open);
    // No frame is stepped between the presses and the checks, so PressBack itself has to open and
    // close the prompt.
    game.PressBack();
    EXPECT_TRUE(game.quitPrompt().view.open);
    EXPECT_FALSE(game.quitPrompt().view.quitChosen);
    game.PressBack();
    EXPECT_FALSE(game.quitPrompt().view.open);
    // Closing the prompt with Back counts as staying. If it set quitChosen, pressing Back twice
    // would end the game.
    EXPECT_FALSE(game.quitPrompt().view.quitChosen);
}

TEST(GameTest, SummaryNamesTheMapAndRosterOfTheMatchPlayed) {
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        // A folder for each seed makes every run a new player's, so no seed starts from the
        // progress of the one before.
        TempDir dir;
        auto options = HeadlessOptions(dir.path());
        options.seed = seed;
        Game game(options);
        std::string error;
        ASSERT_TRUE(game.Start(error)) << error;
        // The menu's errands (a spin, a purchase) come before Play; stop as soon as a match is set up.
        for (int i = 0; i < 60 * 60 && !(game.match().gameManager && game.match().gameManager->currentMap); ++i)
            game.Frame(1.0f / 60.0f);
        // Lets the match run for another second, so the summary is compared with a match under way
        // and not with one set up that very frame.
        for (int i = 0; i < 60; ++i) game.Frame(1.0f / 60.0f);
        const auto* manager = game.match().gameManager;
        ASSERT_TRUE(manager && manager->currentMap);
        const auto s = game.Summary();
        EXPECT_EQ(s["map"], manager->currentMap->data.name);
        // The sizes must agree before the loop indexes both lists side by side. The loop also
        // fixes the order: summary entry i describes player i of the manager.
        ASSERT_EQ(s["fighters"].size(), manager->players.size());
        for (size_t i = 0; i < manager->players.size(); ++i) {
            EXPECT_EQ(s["fighters"][i]["name"], manager->players[i]->name);
            EXPECT_EQ(s["fighters"][i]["character"], manager->players[i]->character->itemId);
        }
    }
}

// A wide screen's headless run draws only its last frame; the match's view still keeps to the arena
// by the screen's shape all along, so that frame shows no void past an edge.
TEST(GameTest, AWideHeadlessViewStaysInsideTheArena) {
    TempDir dir;
    auto options = HeadlessOptions(dir.path());
    options.width = 2340;
    options.height = 1080;
    options.screenshot = (dir.path() / "shot.png").string();  // a run that draws
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    // Steps at most 3600 frames, one minute of game time, until a match has its map. If none
    // starts, the assertion below fails instead of the test hanging.
    for (int i = 0; i < 60 * 60 && !(game.match().gameManager && game.match().gameManager->currentMap); ++i)
        game.Frame(1.0f / 60.0f);
    const GameManager* manager = game.match().gameManager;
    ASSERT_TRUE(manager && manager->currentMap && manager->camera);
    const engine::Vec2 view = manager->camera->viewport();
    // The view must have the proportions of the options, about 2.167 here, although no frame has
    // been drawn to a window of that shape.
    EXPECT_NEAR(view.x / view.y, 2340.0f / 1080.0f, 1e-3f);
    const MapData& map = manager->currentMap->data;
    // The floor is stored as a centre and a full size, so its edges lie half a size to each side.
    // A width of 40 around 0 would run from -20 to 20.
    const engine::Vec2 lo = map.floorCenter - map.floorSize * 0.5f, hi = map.floorCenter + map.floorSize * 0.5f;
    for (int i = 0; i < 20 * 60; ++i) {
        game.Frame(1.0f / 60.0f);
        // Checked after every one of 1200 frames, as the view may cross an edge for only a moment.
        // ASSERT stops at the first such frame and names it, and the small margin allows for float
        // rounding.
        const engine::Rect seen = manager->camera->VisibleWorldRect();
        ASSERT_GE(seen.x, lo.x - 1e-3f) << "frame " << i;
        ASSERT_LE(seen.x + seen.w, hi.x + 1e-3f) << "frame " << i;
        ASSERT_GE(seen.y, lo.y - 1e-3f) << "frame " << i;
        ASSERT_LE(seen.y + seen.h, hi.y + 1e-3f) << "frame " << i;
    }
}

// The arena's name beside the leave button reads in the language chosen, and follows a switch.
TEST(GameTest, TheMatchNamesItsArenaInTheSelectedLanguage) {
    TempDir dir;
    auto options = HeadlessOptions(dir.path());
    options.language = "fi";
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    for (int i = 0; i < 60 * 60 && !(game.match().gameManager && game.match().gameManager->currentMap); ++i)
        game.Frame(1.0f / 60.0f);
    const auto* manager = game.match().gameManager;
    ASSERT_TRUE(manager && manager->currentMap && manager->hud.mapNameText);
    const MapData& map = manager->currentMap->data;
    // There is one title for each language, English at index 0 and Finnish at index 1. The size is
    // asserted first because the lines below index both.
    ASSERT_EQ(map.title.size(), 2u);
    // If the two titles were the same, the checks that follow would pass without the language
    // having any effect.
    EXPECT_NE(map.title[0], map.title[1]);
    EXPECT_EQ(manager->hud.mapNameText->text, map.title[1]);
    // No frame is stepped before the next check, so the switch itself has to update text already
    // on the screen.
    SettingsManager::instance->SelectEnglish();
    EXPECT_EQ(manager->hud.mapNameText->text, map.title[0]);
}

TEST(GameTest, JsonSummaryOfANameThatIsNotUtf8IsStillPrinted) {
    TempDir dir;
    auto options = HeadlessOptions(dir.path());
    // The bytes 0xff and 0xfe never occur in valid UTF-8, and nlohmann's dump throws on such text
    // by default. The space after them also ends the hex escape, which would otherwise take in any
    // hex digits that follow.
    options.name = "Bad\xff\xfe name";
    options.json = true;
    options.seconds = 8;
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    ::testing::internal::CaptureStdout();
    const int code = game.Run();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    const auto summary = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << out;
    // A search from the back limited to position 0 is a test for a prefix. Only the readable start
    // of the name is compared, which leaves open how the bad bytes are shown.
    EXPECT_EQ(summary["player"]["username"].get<std::string>().rfind("Bad", 0), 0u);
}

TEST(GameTest, EveryTalentChangesWhatTheLocalFighterGets) {
    TempDir dir;
    Game game(HeadlessOptions(dir.path()));
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    PlayerScript* me = nullptr;
    // Waits up to one minute of game time for the local fighter to be active, since its stats can
    // be compared only once it is in the match.
    for (int i = 0; i < 60 * 60 && !me; ++i) {  // the menu's errands come before Play
        game.Frame(1.0f / 60.0f);
        for (PlayerScript* b : game.match().gameManager->Bodies())
            if (b->myPlayer && b->object().activeSelf()) me = b;
    }
    ASSERT_NE(me, nullptr) << "the local fighter never entered the match";
    using statType = DefinitionsManager::statType;
    // Applies the current talents to the fighter and collects the six numbers a talent can act on:
    // four from the fighter itself and two bonus totals from the collection. A talent with an
    // effect on something else needs a new entry here.
    auto effect = [&] {
        me->UpdateStatsAndVisuals();
        const auto* cm = CollectionManager::instance;
        return std::vector<float>{me->movementSpeed,
                                  me->fireRate,
                                  me->range,
                                  me->bbVelocty,
                                  float(cm->GetTotalStatAmountForStatType(statType::BonusXp)),
                                  float(cm->GetTotalStatAmountForStatType(statType::BonusCoins))};
    };
    const auto& talents = DefinitionsManager::instance->talents;
    // This baseline must be taken before any talent is raised, since every later result is
    // compared with it.
    const auto without = effect();
    for (size_t i = 0; i < talents.size(); ++i) {
        SCOPED_TRACE(talents[i].talentId);
        // Raises one talent at a time to its top level. Putting it back to 0 at the end of the
        // loop matters: a talent left raised would make the next one look effective even if it did
        // nothing.
        TalentsManager::instance->SetTalentLevel(int32_t(i), talents[i].maxTalentLevel);
        EXPECT_NE(effect(), without) << "paying for this talent changes nothing";
        TalentsManager::instance->SetTalentLevel(int32_t(i), 0);
    }
}

TEST(GameTest, StartingOnAFullDiskSaysSoAndKeepsTheSave) {
    // The callback works on a small disk of one mebibyte, and the text it returns comes back as
    // the outcome's report, where the checks below read it.
    const auto outcome = smalldisk::Run(1024 * 1024, [](const fs::path& disk) {
        {
            // The inner block ends the first game before the disk is filled, so a complete save
            // exists and the second start fails for lack of space alone.
            Game first(HeadlessOptions(disk));
            std::string error;
            if (!first.Start(error)) return "first launch failed: " + error;
            for (int i = 0; i < 240; ++i) first.Frame(1.0f / 60.0f);
        }
        smalldisk::Fill(disk);
        Game second(HeadlessOptions(disk));
        std::string error;
        // An unexpected success returns a text without the words looked for, so the check below
        // fails and prints it.
        return second.Start(error) ? std::string("started") : error;
    });
    // Where the small disk can't be mounted the test is skipped with the reason, since nothing was
    // tried.
    if (!outcome.mounted) GTEST_SKIP() << outcome.why;
    EXPECT_NE(outcome.report.find("the disk is full"), std::string::npos) << outcome.report;
    // Advice to move the file away suits a save that can't be read. Here the save is whole, and
    // following that advice would cost the player their progress.
    EXPECT_EQ(outcome.report.find("move the file away"), std::string::npos) << outcome.report;
}

TEST(GameTest, AHeadlessRunWhoseSavesFailOnAFullDiskSaysSoAndFails) {
    const auto outcome = smalldisk::Run(2 * 1024 * 1024, [](const fs::path& disk) {
        auto options = HeadlessOptions(disk);
        options.seconds = 40;
        Game game(options);
        std::string error;
        if (!game.Start(error)) return "no start: " + error;
        for (int i = 0; i < 5 * 60; ++i) game.Frame(1.0f / 60.0f);  // signed in, named and saved
        smalldisk::Fill(disk);
        // Progress made once the disk is full: coins, as a run's end pays them.
        CollectionManager::instance->ModifyAmount("Currency", 40);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int code = game.Run();
        ::testing::internal::GetCapturedStdout();
        const std::string log = ::testing::internal::GetCapturedStderr();
        // Joins the exit code, the summary's flag and the log check into one string, since text is
        // all the callback can hand back. A good result reads "3|unsaved|said", and if the phrase
        // is missing the start of the log takes its place.
        return std::to_string(code) + "|" + (game.Summary()["player"]["unsavedProgress"] == true ? "unsaved" : "") +
               "|" + (log.find("progress NOT saved") != std::string::npos ? "said" : log.substr(0, 400));
    });
    if (!outcome.mounted) GTEST_SKIP() << outcome.why;
    EXPECT_EQ(outcome.report, "3|unsaved|said");
}

// A screenshot of a named screen shows that screen: a new player's first free spin, one of the
// menu's errands, would put the wheel over it.
TEST(GameTest, AScreenAskedForIsNotCoveredByTheMenusErrands) {
    struct Case {
        const char* screen;
        const char* open;
        // A function rather than a value, because the table is built before any Game exists. It
        // looks up the manager's instance only when called, after the run.
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"talents", "", [] { return TalentsManager::instance->view.open; }},
        {"settings", "", [] { return SettingsManager::instance->view.screenShown; }},
        {"", "characters", [] { return CollectionManager::instance->collectionView.open; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + c.open);
        TempDir dir;
        auto options = HeadlessOptions(dir.path());
        options.screen = c.screen;
        options.openScreen = c.open;
        options.seconds = 10;  // the menu is ready at 6 s: time enough for a spin
        Game game(options);
        std::string error;
        ASSERT_TRUE(game.Start(error)) << error;
        EXPECT_EQ(RunQuietly(game), 0);
        EXPECT_TRUE(c.shown());
        // The wheel being hidden at the end isn't enough, as it could have opened and closed
        // during the run. The empty spin and purchase lists below rule that out.
        EXPECT_FALSE(SpinnerManager::instance->view().screenShown);
        const auto economy = game.Summary()["economy"];
        EXPECT_TRUE(economy["spins"].empty()) << economy.dump();
        EXPECT_TRUE(economy["purchases"].empty()) << economy.dump();
    }
}

// An economy screen asked for a shot opens even when the run asked for ends before the menu is ready.
TEST(GameTest, AnAskedStoreScreenIsOpenWhenAShortRunEnds) {
    TempDir dir;
    auto options = HeadlessOptions(dir.path());
    options.screen = "store";
    options.seconds = 2;  // the menu is ready only at 6 s
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    EXPECT_EQ(RunQuietly(game), 0);
    // Run has returned but the Game is still in scope, so the store can be asked about its state
    // at the end of the run.
    EXPECT_TRUE(StoreManager::instance->IsStoreOpen());
}

// The month a run stores its winnings to and the month its board names are one, and they follow
// the run's clock: a seeded run's whenever it is run, a set one across a month's end.
TEST(GameTest, TheBoardNamesTheMonthTheRunStoresToByTheRunsClock) {
    struct Case {
        const char* clock;  // empty: the seeded run's own
        const char* keyAtStart;
        const char* keyLater;
        const char* title;
        const char* countdownStart;  // the time left in the shown month, as far as it is sure
    };
    // Fifteen seconds are played, so 23:59:50 on 30 June becomes 00:00:05 on 1 July, and the last
    // case crosses a year's end as well. A month of 31 days that has just begun has 30 days and 23
    // hours left, while "29d " fits the first day of June, which has 30.
    const Case cases[] = {
        {"", "202606", "202606", "June 2026", "29d "},
        {"2026-06-30T23:59:50", "202606", "202607", "July 2026", "30d 23h"},
        {"2027-12-31T23:59:55", "202712", "202801", "January 2028", "30d 23h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.clock ? c.clock : "seeded");
        TempDir dir;
        auto options = HeadlessOptions(dir.path());
        options.clock = c.clock;
        options.autopilot = false;  // stays on the menu
        Game game(options);
        std::string error;
        ASSERT_TRUE(game.Start(error)) << error;
        CloudManager& cloud = *game.parts().cloud;
        // Read before the first frame, so the month is still the one the clock was set to.
        EXPECT_EQ(cloud.GetServerDateKey(true), c.keyAtStart);
        for (int i = 0; i < 15 * 60; ++i) game.Frame(1.0f / 60.0f);
        ASSERT_TRUE(cloud.IsLoaded());
        EXPECT_EQ(cloud.GetServerDateKey(true), c.keyLater);

        cloud.OpenLeaderboardScreen();
        for (int i = 0; i < 70; ++i) game.Frame(1.0f / 60.0f);  // the read, and the next timers' tick
        // The board's own key must match the cloud's key after midnight. If the board kept the
        // month from start-up, it would show one month while winnings went to another.
        EXPECT_EQ(cloud.board.view.dateKey, c.keyLater);
        auto* screen = game.scene().root().GetBehaviourInChildren<LeaderboardScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->monthText->text, c.title);
        // Only the beginning is compared, because the smaller units of the countdown go on
        // changing with every second played.
        EXPECT_EQ(screen->timeLeftText->text.rfind(c.countdownStart, 0), 0u) << screen->timeLeftText->text;
    }
}
