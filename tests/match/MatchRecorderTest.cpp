// The match recorder's figures against the match they describe, and the study rules (a fixed map,
// one loadout for every bot, no local player).
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <sstream>

#include "match/MatchFixture.h"
#include "match/MatchRecorder.h"

namespace {

using matchtest::MatchWorld;

// What is left of a match once its world is gone: Play copies these out before the MatchWorld is
// destroyed.
struct PlayedMatch {
    MatchSummary summary;
    std::vector<MatchRecorder::Fighter> fighters;
    nlohmann::ordered_json figures;
    std::string events;
    // Character first, then weapons 0 to 3. Compare these by address only, since the definitions
    // they point into belong to the world that ends with Play.
    std::vector<const DefinitionsManager::Item*> localGear;
};

PlayedMatch Play(uint64_t seed, float seconds, const MatchRules& rules = {}) {
    MatchWorld::Options options;
    options.seed = seed;
    options.setup.withAutopilot = true;
    options.setup.withLook = false;
    MatchWorld w(options);
    std::ostringstream events;
    // The stream and the rules are set before FindGame, so the match is recorded and ruled by them
    // from its start.
    w.gm->recorder.events = &events;
    w.gm->rules = rules;
    w.gm->FindGame();
    // Gets past the search screen. The small remainder is already match time, which the 0.1 s
    // tolerance on the length allows for.
    w.RunSeconds(1.05f);
    w.RunSeconds(seconds);
    w.gm->LeaveGame();
    w.RunSeconds(0.5f);  // time after leaving counts for nobody
    const auto& l = w.gm->localPlayer;
    return {w.gm->summary,
            w.gm->recorder.Fighters(),
            w.gm->recorder.MatchJson(),
            events.str(),
            {l.character, l.weapon0, l.weapon1, l.weapon2, l.weapon3}};
}

TEST(MatchRecorderTest, FiguresAddUpToTheMatch) {
    const PlayedMatch m = Play(7, 60.0f);
    ASSERT_EQ(m.fighters.size(), 8u);
    // The value is rounded in the JSON, so comparisons with the recorder's unrounded times below
    // allow a small margin.
    const double seconds = m.figures["seconds"].get<double>();  // to the millisecond
    EXPECT_NEAR(seconds, 60.0, 0.1);

    int kills = 0, deaths = 0, hits = 0, crowns = 0;
    double reign = 0;
    for (const auto& f : m.fighters) {
        SCOPED_TRACE(f.name);
        kills += f.kills;
        deaths += f.deaths;
        hits += f.hits;
        crowns += f.kings;
        reign += f.reignSeconds;
        // Every death names the fighter whose pellet it was.
        EXPECT_EQ(std::accumulate(f.killedBy.begin(), f.killedBy.end(), 0), f.deaths);
        EXPECT_EQ(f.deathsWithoutShooter, 0);
        int shots = 0, weaponKills = 0, weaponHits = 0;
        double held = 0;
        for (const auto& w : f.weapons) {
            shots += w.shots;
            weaponKills += w.kills;
            weaponHits += w.hits;
            held += w.seconds;
            EXPECT_NE(w.item, nullptr);
            EXPECT_GT(w.stats.fireRate, 0);
        }
        EXPECT_EQ(shots, f.shots);
        EXPECT_EQ(weaponKills, f.kills);
        EXPECT_EQ(weaponHits, f.hits);
        // A living fighter has some weapon in hand at each moment, so the times held add up to the
        // time alive.
        EXPECT_NEAR(held, f.timeAlive, 1e-6);
        EXPECT_LE(f.timeAlive, seconds + 0.001);
        // A life ends in a death or is still running when the match is left: four deaths mean four
        // or five lives.
        EXPECT_GE(f.lives, f.deaths);
        EXPECT_LE(f.lives, f.deaths + 1);
        // The summary counts the same kills and deaths for the same fighter.
        const MatchSummary::Fighter* s = m.summary.Find(f.id);
        // The summary may have no entry for a fighter, which then has to mean no kills and no
        // deaths.
        EXPECT_EQ(s ? s->kills : 0, f.kills);
        EXPECT_EQ(s ? s->deaths : 0, f.deaths);
    }
    EXPECT_GT(kills, 0);
    EXPECT_EQ(kills, m.summary.kills);
    EXPECT_EQ(deaths, m.summary.deaths);
    EXPECT_EQ(hits, deaths) << "every death is a hit by its shooter";
    // A pellet can kill after its shooter has died. That death has a shooter and counts as a hit
    // but credits no kill, so deaths can exceed kills by this number.
    EXPECT_EQ(m.figures["uncreditedDeaths"].get<int>(), deaths - kills);
    EXPECT_EQ(crowns, static_cast<int>(m.summary.kings.size()));
    EXPECT_NEAR(reign, m.figures["kingSeconds"].get<double>(), 0.002);
    // There is one king at a time, so the reigns together cannot last longer than the match.
    EXPECT_LE(reign, seconds + 0.001);

    // The event stream tells the same story, one JSON object a line.
    std::istringstream lines(m.events);
    int streamKills = 0, streamDeaths = 0, lineCount = 0;
    double lastTime = 0;
    for (std::string line; std::getline(lines, line); ++lineCount) {
        // A line that is not valid JSON throws here and fails the test.
        const auto e = nlohmann::json::parse(line);
        const double t = e["t"].get<double>();
        EXPECT_GE(t, lastTime) << line;
        lastTime = t;
        streamKills += e["type"] == "kill";
        streamDeaths += e["type"] == "death";
    }
    EXPECT_EQ(streamKills, kills);
    EXPECT_EQ(streamDeaths, deaths);
    // The stream also carries other types of event, so it has more lines than kills and deaths
    // together.
    EXPECT_GT(lineCount, kills + deaths);
}

TEST(MatchRecorderTest, StudyRulesFixTheMapTheGearAndTheLocalPlayer) {
    // A map other than the one the seed draws.
    const std::string drawn = Play(11, 0.5f).figures["map"];
    MatchRules rules;
    // The last map with a different name is used. Content with a single map leaves the name empty
    // and stops the test at the assertion.
    for (const auto& map : matchtest::Content().maps)
        if (map.name != drawn) rules.mapName = map.name;
    ASSERT_FALSE(rules.mapName.empty());
    rules.sameGear = true;
    rules.localPlays = false;
    const PlayedMatch m = Play(11, 20.0f, rules);
    EXPECT_EQ(m.figures["map"], rules.mapName);
    for (const auto& f : m.fighters) {
        SCOPED_TRACE(f.name);
        // The local player is still listed and his gear is still the yardstick for the bots,
        // although he has no lives.
        if (!f.bot) {
            EXPECT_EQ(f.lives, 0) << "the local player never enters";
            continue;
        }
        EXPECT_GE(f.lives, 1);
        EXPECT_EQ(f.character, m.localGear[0]);
        for (size_t s = 0; s < 4; ++s) {
            // The gear list starts with the character, so weapon slot s is found at s + 1.
            EXPECT_EQ(f.weapons[s].item, m.localGear[s + 1]);
            EXPECT_EQ(f.weapons[s].level, 0);
        }
    }
}

}  // namespace

namespace {

// Two bots with one id cannot be told apart by that id, so the recorder has to keep them apart by
// their place in the roster.
TEST(MatchRecorderTest, BotsDrawingTheSameIdKeepARecordEach) {
    MatchWorld::Options options;
    options.seed = 5;
    options.setup.withLook = false;
    MatchWorld w(options);
    w.gm->StartGame();
    // Bot 1 draws bot 0's id; recording starts over with the roster as it now stands.
    const std::string shared = w.gm->players[0]->id;
    w.gm->players[1]->id = shared;
    // The body holds its own copy of the id, which must change along with the player's, or the two
    // would disagree.
    for (PlayerScript* b : w.gm->Bodies())
        if (b->attachedPlayer == w.gm->players[1]) b->attachedId = shared;
    w.gm->recorder.Begin(*w.gm);
    // These bodies spawned before Begin started the recording over, so their spawns have to be
    // reported again.
    for (PlayerScript* b : w.gm->Bodies())
        if (b->object().activeSelf()) w.gm->recorder.Spawn(*b);
    w.RunSeconds(60.0f);
    w.gm->LeaveGame();

    nlohmann::ordered_json match;
    // The list is filled from the summary, which knows no roster index; AddTo then adds the
    // recorder's figures to these entries.
    auto& list = match["fighters"] = nlohmann::ordered_json::array();
    for (const auto& f : w.gm->summary.fighters)
        list.push_back({{"name", f.name}, {"id", f.id}, {"bot", f.bot}, {"kills", f.kills}, {"deaths", f.deaths}});
    w.gm->recorder.AddTo(match);

    int withShared = 0, kills = 0;
    std::set<int> indices;
    for (const auto& f : match["fighters"]) {
        withShared += f["id"] == shared;
        kills += f["kills"].get<int>();
        // A set drops repeats: if both bots were matched to the same record, either 0 or 1 would
        // be absent below.
        if (f.contains("index")) indices.insert(f["index"].get<int>());
    }
    EXPECT_EQ(withShared, 2);
    EXPECT_TRUE(indices.count(0) && indices.count(1));
    // Counting one bot's kills for both would push this sum above the recorder's total.
    EXPECT_EQ(kills, w.gm->recorder.kills());
}

}  // namespace
