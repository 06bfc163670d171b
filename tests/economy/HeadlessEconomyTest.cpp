#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/Game.h"

namespace {
namespace fs = std::filesystem;

// Two minutes of a seeded headless game with the autopilot: the menu's errands, then a match.
nlohmann::ordered_json RunTwoMinutes() {
    const fs::path dir = fs::temp_directory_path() / ("arena-economy-run-" + std::to_string(std::random_device{}()));
    Options o;
    o.headless = true;
    o.seed = 1;
    o.contentDir = ARENA_CONTENT_DIR;
    o.dataDir = dir.string();
    nlohmann::ordered_json summary;
    {
        Game game(o);
        std::string error;
        EXPECT_TRUE(game.Start(error)) << error;
        for (int i = 0; i < 120 * 60; ++i) game.Frame(1.0f / 60);
        summary = game.Summary();
    }
    fs::remove_all(dir);
    // The folder and the signed-in user's id are new every run.
    summary.erase("dataDir");
    summary.erase("database");
    std::string text = summary.dump();
    for (const auto& f : summary["match"]["fighters"])
        if (!f["bot"].get<bool>())
            for (size_t at; (at = text.find(f["id"].get<std::string>())) != std::string::npos;)
                text.replace(at, f["id"].get<std::string>().size(), "you");
    return nlohmann::ordered_json::parse(text);
}
}  // namespace

TEST(HeadlessEconomyTest, ASeededRunSpinsBuysAndWatchesTheSameWayEveryTime) {
    const auto a = RunTwoMinutes();
    const auto b = RunTwoMinutes();
    EXPECT_EQ(a.dump(), b.dump());
    const auto& e = a["economy"];
    ASSERT_GE(e["purchases"].size(), 2u);
    EXPECT_EQ(e["purchases"][0]["product"], "FreeSpinner");
    EXPECT_EQ(e["purchases"][1]["product"], "Coins0");
    EXPECT_EQ(e["purchases"][1]["price"], "5 SpecialCurrency");
    ASSERT_EQ(e["spins"].size(), 1u);
    EXPECT_EQ(e["offerScreensOpened"], 1);
    // Every advert the autopilot watched was for a run's tripling, and paid it.
    for (const auto& ad : e["adverts"]) {
        EXPECT_EQ(ad["product"], "TripleRewards");
        EXPECT_EQ(ad["result"], "COMPLETED");
        EXPECT_TRUE(ad["credited"].get<bool>());
    }
    for (const char* type : {"FreeSpinner", "AdSpinner", "DiamondAd", "CoinAd"})
        EXPECT_GT(e["timers"][type]["Time"].template get<int64_t>(), int64_t{1} << 40) << type;
}
