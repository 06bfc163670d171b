#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Game.h"

namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("arena-game-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

Options HeadlessOptions(const fs::path& data) {
    Options o;
    o.headless = true;
    o.seed = 3;
    o.contentDir = ARENA_CONTENT_DIR;
    o.dataDir = data.string();
    return o;
}
}  // namespace

TEST(GameTest, HeadlessRunIsRepeatableForASeed) {
    TempDir dir;
    auto run = [&] {
        Game game(HeadlessOptions(dir.path));
        std::string error;
        EXPECT_TRUE(game.Start(error)) << error;
        for (int i = 0; i < 30; ++i) game.Frame(1.0f / 60.0f);
        return game.Summary();
    };
    auto a = run();
    auto b = run();
    EXPECT_EQ(a.dump(), b.dump());
    ASSERT_TRUE(a.contains("fighters"));
    EXPECT_GE(a["fighters"].size(), 10u);
    for (const auto& f : a["fighters"]) EXPECT_FALSE(f["name"].get<std::string>().empty());
}

TEST(GameTest, ScreenshotIsWrittenHeadless) {
    TempDir dir;
    auto options = HeadlessOptions(dir.path);
    options.screenshot = (dir.path / "shot.png").string();
    options.width = 640;
    options.height = 360;
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    game.Frame(1.0f / 60.0f);
    ASSERT_TRUE(game.RenderScreenshot(options.screenshot, error)) << error;
    EXPECT_GT(fs::file_size(options.screenshot), 10000u);  // a real picture, not an empty frame
}

TEST(GameTest, BrokenContentStopsStartUpNamingFileAndEntry) {
    TempDir dir;
    fs::copy(ARENA_CONTENT_DIR, dir.path / "content", fs::copy_options::recursive);
    auto file = dir.path / "content" / "characters.json";
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(std::ifstream(file));
    auto& list = doc["characters"];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["itemId"] == "clubCharacter") list.erase(i);
    std::ofstream(file) << doc.dump(2);

    auto options = HeadlessOptions(dir.path / "data");
    options.contentDir = (dir.path / "content").string();
    Game game(options);
    std::string error;
    EXPECT_FALSE(game.Start(error));
    EXPECT_NE(error.find("characters.json"), std::string::npos) << error;
    EXPECT_NE(error.find("clubCharacter"), std::string::npos) << error;
}

namespace {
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
    auto first = Launch(dir.path, "Tester");
    EXPECT_EQ(first["username"], "Tester");
    EXPECT_EQ(first["userId"].get<std::string>().size(), 28u);
    EXPECT_EQ(first["coins"], 25);
    const auto keys = first["storedKeys"];
    EXPECT_NE(std::find(keys.begin(), keys.end(), "username"), keys.end()) << keys.dump();

    // A different name offered on the second launch is never asked for.
    auto second = Launch(dir.path, "Someone else");
    EXPECT_EQ(second["userId"], first["userId"]);
    EXPECT_EQ(second["username"], "Tester");
    EXPECT_EQ(second["coins"], 25);
    EXPECT_EQ(second["gems"], 5);
}

TEST(GameTest, SaveFileThatIsNotADatabaseStopsStartUpAndIsKept) {
    TempDir dir;
    const auto file = dir.path / "arena.sqlite";
    const std::string junk = "these are not the bytes of a database\n";
    std::ofstream(file) << junk;
    Game game(HeadlessOptions(dir.path));
    std::string error;
    EXPECT_FALSE(game.Start(error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    std::ifstream in(file);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, junk);
}
