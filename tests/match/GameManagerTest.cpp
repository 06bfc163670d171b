// The roster a match starts with, the bot respawner's timing and the roster look-ups.
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "match/MatchFixture.h"

namespace {

using matchtest::MatchWorld;
using Player = GameManager::Player;

MatchWorld::Options Plain(uint64_t seed) {
    MatchWorld::Options o;
    o.seed = seed;
    o.setup.withLook = false;
    return o;
}

// Weapon levels by difficulty band, inclusive bounds per slot.
struct Band {
    float from, to;
    int lo[4], hi[4];
};
constexpr Band kBands[] = {
    {0.00f, 0.25f, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {0.25f, 0.50f, {0, 0, 0, 0}, {1, 2, 2, 2}},
    {0.50f, 0.75f, {1, 1, 1, 1}, {1, 3, 3, 3}},
    {0.75f, 1.01f, {1, 2, 2, 2}, {1, 3, 4, 5}},
};

// The character a difficulty buys, by c = round(d * 20), from the authored unlock requirements
// (the first of equal requirements wins).
std::string CharacterFor(int c) {
    static const std::map<int, std::string> byRequirement = {
        {0, "characterDefault0"}, {2, "charBrawler"}, {3, "charMedic"},    {5, "charHiker"},
        {6, "charPunk"},          {8, "charKnight"},  {10, "charPirate"},  {12, "charNinja"},
        {14, "charAstronaut"},    {17, "charWizard"}, {20, "charMonarch"},
    };
    auto it = byRequirement.upper_bound(c);
    return std::prev(it)->second;
}

TEST(GameManagerTest, BotsFollowTheirDifficultyBandsAndClubDraw) {
    MatchWorld w(Plain(7));
    int perBand[4] = {};
    int clubBots = 0, clubWeaponsOnClubBots = 0;
    for (int match = 0; match < 120; ++match) {
        w.gm->StartGame();
        ASSERT_EQ(w.gm->players.size(), 8u);
        EXPECT_EQ(w.gm->players[7], &w.gm->localPlayer) << "the local entry is always the eighth";
        for (int i = 0; i < 7; ++i) {
            const Player& p = *w.gm->players[static_cast<size_t>(i)];
            const float d = p.botDifficulty;
            ASSERT_TRUE(p.bot);
            EXPECT_EQ(p.id.size(), 5u);
            if (i == 0) {
                EXPECT_GE(d, 0.75f);
            }
            if (i == 1) {
                EXPECT_LE(d, 0.2f);
            }
            if (i == 2) {
                EXPECT_GE(d, 0.1f);
                EXPECT_LE(d, 0.25f);
            }
            ASSERT_NE(p.character, nullptr);
            const bool club = p.character->itemId == "clubCharacter";
            if (club)
                ++clubBots;
            else
                EXPECT_EQ(p.character->itemId, CharacterFor(engine::Random::RoundToInt(d * 20))) << "d=" << d;

            const int wReq = engine::Random::RoundToInt(d * 49) + 1;
            const GameManager::Item* weapons[4] = {p.weapon0, p.weapon1, p.weapon2, p.weapon3};
            const int levels[4] = {p.weapon0level, p.weapon1level, p.weapon2level, p.weapon3level};
            for (int s = 0; s < 4; ++s) {
                ASSERT_NE(weapons[s], nullptr);
                EXPECT_LE(weapons[s]->unlockLevelRequirement, wReq);
                if (weapons[s]->tier == 6) {
                    EXPECT_TRUE(club) << "only a bot whose club draw hit gets club weapons";
                    ++clubWeaponsOnClubBots;
                }
            }
            for (int b = 0; b < 4; ++b) {
                const Band& band = kBands[b];
                if (d < band.from || d >= band.to) continue;
                ++perBand[b];
                for (int s = 0; s < 4; ++s) {
                    EXPECT_GE(levels[s], band.lo[s]) << "d=" << d << " slot " << s;
                    EXPECT_LE(levels[s], band.hi[s]) << "d=" << d << " slot " << s;
                }
            }
        }
    }
    for (int b = 0; b < 4; ++b) EXPECT_GT(perBand[b], 0) << "band " << b << " was never drawn";
    EXPECT_GT(clubBots, 20);
    EXPECT_GT(clubWeaponsOnClubBots, 0);
}

TEST(GameManagerTest, RespawnerBringsSixBotsAtOnceTheSeventhSoonAndTheLocalAfterFive) {
    MatchWorld w(Plain(3));
    w.gm->StartGame();
    EXPECT_EQ(w.ShownBodies(), 6) << "six bots appear at once";
    EXPECT_FLOAT_EQ(w.gm->respawningIn, 5.0f);
    Player* seventh = w.gm->players[6];
    EXPECT_FALSE(seventh->alive);

    float seventhAt = -1, localAt = -1;
    for (int frame = 1; frame <= 6 * 60 && localAt < 0; ++frame) {
        w.Frame();
        const float t = static_cast<float>(frame) * matchtest::kFrame;
        if (seventhAt < 0 && seventh->alive) seventhAt = t;
        if (localAt < 0 && w.LocalBody()) localAt = t;
    }
    EXPECT_GE(seventhAt, 0.5f - 1e-3f);
    EXPECT_LE(seventhAt, 1.5f + 1.0f / 60);
    // Counted down per physics step: the spawn lands in the frame of the 250th or 251st step.
    EXPECT_NEAR(localAt, 5.0f, 0.04f);
    EXPECT_TRUE(w.gm->localPlayer.alive);
}

TEST(GameManagerTest, TheSpectatingLabelNamesWhomTheCameraShowsWhileTheLocalPlayerIsOut) {
    MatchWorld::Options options = Plain(3);
    options.setup.withUi = true;
    MatchWorld w(options);
    auto shown = [&] { return w.gm->hud.spectating->activeInHierarchy(); };
    auto followed = [&] { return w.gm->cameraObjectToFollow->GetBehaviour<PlayerScript>(); };
    w.gm->StartGame();
    w.RunSeconds(0.1f);
    // Before the first spawn the camera follows a bot.
    ASSERT_FALSE(followed()->myPlayer);
    EXPECT_TRUE(shown());
    EXPECT_EQ(w.gm->hud.spectatingNameText->text, followed()->attachedName);

    w.RunSeconds(5.0f);
    ASSERT_NE(w.LocalBody(), nullptr);
    EXPECT_FALSE(shown()) << "the player's own fighter needs no label";

    PlayerScript* killer = nullptr;
    for (PlayerScript* b : w.gm->Bodies())
        if (!b->myPlayer && b->object().activeSelf() && b != followed()) killer = b;
    ASSERT_NE(killer, nullptr);
    w.LocalBody()->object().SetActive(false);
    w.gm->OnDeath(killer);
    w.RunSeconds(0.1f);
    EXPECT_TRUE(shown());
    EXPECT_EQ(w.gm->hud.spectatingNameText->text, killer->attachedName);

    killer->object().SetActive(false);  // the killer dies in turn: the camera shows nobody
    w.RunSeconds(0.1f);
    EXPECT_FALSE(shown());
}

TEST(GameManagerTest, CountdownShowsWholeSecondsLeftAndNeverZero) {
    MatchWorld w(Plain(3));
    w.gm->StartGame();
    std::vector<std::string> seen;
    while (!w.LocalBody() && seen.size() < 400) {
        w.Frame();
        const std::string& shown = w.gm->respawnTimerValue;
        if (w.LocalBody() || shown.empty()) continue;
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
        // The text never promises less time than is left, nor a whole second more (it was written
        // before the step's time was taken off).
        const float left = w.gm->respawningIn;
        EXPECT_GE(std::stof(shown), left - 1e-4f);
        EXPECT_LT(std::stof(shown), left + 1 + 0.05f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
}

TEST(GameManagerTest, CountdownStandsStillWhileAnAdvertIsShown) {
    MatchWorld w(Plain(3));
    engine::SceneObject& overlay = w.scene.root().CreateChild("AdOverlay");
    w.gm->adShowingScreen = &overlay;
    w.gm->StartGame();
    w.RunSeconds(6);
    EXPECT_FLOAT_EQ(w.gm->respawningIn, 5.0f);
    EXPECT_EQ(w.LocalBody(), nullptr);
    overlay.SetActive(false);
    w.RunSeconds(5.1f);
    EXPECT_NE(w.LocalBody(), nullptr);
}

TEST(GameManagerTest, LookUpsGoByShownBodiesAndIds) {
    MatchWorld w(Plain(5));
    w.gm->StartGame();
    ASSERT_EQ(w.ShownBodies(), 6);
    // A shown body counts whatever its roster entry says.
    Player* first = w.gm->players[0];
    w.gm->SetBotAlive(first->id, false);
    EXPECT_FALSE(first->alive);
    EXPECT_EQ(w.gm->GetAlivePlayerCount(), 6);

    PlayerScript* body = w.gm->GtPlayerScriptWithId(first->id);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->attachedPlayer, first);
    EXPECT_EQ(w.gm->GtPlayerScriptWithId("no such id"), nullptr);
    EXPECT_EQ(w.gm->GetPlayerWithid(first->id), first);
    EXPECT_EQ(w.gm->GetPlayerWithid("no such id"), nullptr);
    EXPECT_EQ(w.gm->RequestVersionType(), "Beta");

    w.gm->LeaveGame();
    EXPECT_EQ(w.ShownBodies(), 0);
    // A hidden body keeps its fighter's id until it is prepared again.
    EXPECT_EQ(w.gm->GtPlayerScriptWithId(first->id), body);
}

TEST(GameManagerTest, TheBodyPoolHoldsTheRosterFromTheStartAndNeverGrowsInPlay) {
    // A fighter's body is hidden at its death, so the roster never needs more bodies than it has
    // entries: all are built when the match starts, none while it is played (a spawn then builds
    // nothing on the step's time), however many die and come back.
    MatchWorld w(Plain(7));
    w.gm->StartGame();
    const size_t roster = w.gm->players.size();
    EXPECT_EQ(w.gm->playerPool->childCount(), roster);
    w.RunSeconds(90);
    EXPECT_GE(w.gm->summary.deaths, static_cast<int32_t>(2 * roster)) << "enough deaths to reuse every body";
    EXPECT_EQ(w.gm->playerPool->childCount(), roster);
    // A second match on the same pool builds no more.
    w.gm->LeaveGame();
    w.gm->StartGame();
    EXPECT_EQ(w.gm->playerPool->childCount(), roster);
}

}  // namespace
