/*
 * Checks how a player document becomes the texts of the profile view, and how counters in its
 * "stats" map are added to or replaced. The document test hands parsed documents straight to
 * LoadedProfile, while the others start a Game on a temporary directory and pump it with RunUntil,
 * because another user's profile arrives only in later frames. The loading flag in cloud.profiles
 * ties the screen tests together: opening another user raises it, a second open is refused while
 * it is up, and it must drop after a missing user or a failed read as well.
 */
#include "AccountFixture.h"

using accounttest::Game;
using accounttest::TempDir;

TEST(StatsTest, AddStatIncrementsOrReplaces) {
    TempDir dir;
    Game game(dir.path());
    game.StartUp();
    CloudManager& cloud = *game.cloud;
    EXPECT_EQ(cloud.GetStat("statTotalKills"), 0);
    cloud.AddStat("statTotalKills", 4, true);
    cloud.AddStat("statTotalKills", 3, true);
    EXPECT_EQ(cloud.GetStat("statTotalKills"), 7);
    cloud.AddStat("x", 9, true);
    cloud.AddStat("x", 3, false);
    EXPECT_EQ(cloud.GetStat("x"), 3);
    // A counter stored as text still counts.
    cloud.Write("stats", Value::parse(R"({"statTotalGames": "41", "statBestStreak": [5]})"));
    // The text "41" is read as 41 and stored back as the number 42. A list has no numeric value
    // and counts as 0, so the streak becomes 1.
    cloud.AddStat("statTotalGames", 1, true);
    cloud.AddStat("statBestStreak", 1, true);
    EXPECT_EQ(cloud.Read("stats"), Value::parse(R"({"statTotalGames": 42, "statBestStreak": 1})"));
}

TEST(ProfileTest, ShownTextsFromADocument) {
    CloudManager cloud;
    ConnectAccountHooks(cloud);
    LevelManager levels;
    // Total experience at which each level starts. 150 lies between 100 and 300: level 2, 50 of
    // the 200 needed for the next, bar 50 / 200 = 0.25. 1000 is the last entry, so there is no
    // next level and the text is "0/0".
    levels.experienceTable = {0, 100, 300, 600, 1000};
    struct Case {
        const char* document;
        const char* owner;
        const char* kills;
        const char* deaths;
        const char* kd;
        const char* streak;
        const char* level;
        const char* xp;
        float bar;
    } cases[] = {
        {"{}", "'s profile", "0", "0", "0.00", "0", "1", "0/100", 0},
        {R"({"username": "Ann", "Experience": 150, "stats": {"statTotalKills": 7, "statTotalDeaths": 2, "statBestStreak": 5}})",
         "Ann's profile", "7", "2", "3.50", "5", "2", "50/200", 0.25f},
        {R"({"username": "Eve", "Experience": "abc", "stats": {"statTotalKills": "many", "statTotalDeaths": 4}})",
         "Eve's profile", "many", "4", "0.00", "0", "1", "0/100", 0},
        {R"({"stats": {"statTotalKills": 1, "statTotalDeaths": 3}})", "'s profile", "1", "3", "0.33", "0", "1", "0/100",
         0},
        {R"({"Experience": 1000, "stats": [1, 2]})", "'s profile", "0", "0", "0.00", "0", "5", "0/0", 0},
    };
    for (const auto& c : cases) {
        // One cloud object takes all the documents in turn, so a text left from the case before
        // would show up as a mismatch.
        cloud.LoadedProfile(Value::parse(c.document), "", false);
        const ProfileView& p = cloud.profiles.view;
        EXPECT_EQ(p.ownerText, c.owner) << c.document;
        EXPECT_EQ(p.killsText, c.kills) << c.document;
        EXPECT_EQ(p.deathsText, c.deaths) << c.document;
        // The ratio needs numbers where the kills text does not: "many" is shown as it stands but
        // counts as 0 here, and zero deaths give "0.00" instead of a division by zero.
        EXPECT_EQ(p.kdText, c.kd) << c.document;
        EXPECT_EQ(p.longestStreakText, c.streak) << c.document;
        EXPECT_EQ(p.levelText, c.level) << c.document;
        EXPECT_EQ(p.xpText, c.xp) << c.document;
        EXPECT_FLOAT_EQ(p.xpBarScale, c.bar) << c.document;
    }
}

TEST(ProfileTest, OtherUsersAreReadOneAtATime) {
    TempDir dir;
    Game game(dir.path());
    game.StartUp("Me");
    ASSERT_TRUE(
        game.db->SetNow("users", "other", Value::parse(R"({"username": "Other", "stats": {"statTotalKills": 3}})")));
    CloudManager& cloud = *game.cloud;

    cloud.OpenProfileScreen("other", "");
    EXPECT_TRUE(cloud.profiles.view.screenShown);
    EXPECT_TRUE(cloud.profiles.view.loadingShown);
    EXPECT_TRUE(cloud.profiles.loaddingProfile);
    cloud.OpenProfileScreen("missing", "");
    EXPECT_EQ(game.popUps->lastMessage(), "Already loading");
    // The own profile never waits.
    cloud.OpenYourProfile();
    EXPECT_EQ(cloud.profiles.view.ownerText, "Me's profile");
    EXPECT_FALSE(cloud.profiles.loaddingProfile);

    ASSERT_TRUE(game.RunUntil([&] { return cloud.profiles.view.ownerText == "Other's profile"; }));
    EXPECT_EQ(cloud.profiles.view.killsText, "3");
    EXPECT_FALSE(cloud.profiles.view.loadingShown);

    cloud.OpenProfileScreen("missing", "");
    ASSERT_TRUE(game.RunUntil([&] { return !cloud.profiles.loaddingProfile; }));
    EXPECT_EQ(game.popUps->lastMessage(), "Couldn't find user");
    // With no document the owner text is empty, unlike an existing but empty document, which gives
    // "'s profile".
    EXPECT_EQ(cloud.profiles.view.ownerText, "");
    EXPECT_TRUE(cloud.profiles.view.loadingShown);  // stays until the screen is closed
    cloud.CloseProfileScreen();
    EXPECT_FALSE(cloud.profiles.view.screenShown);
}

TEST(ProfileTest, FailedReadClearsTheLoadingFlag) {
    TempDir dir;
    Game game(dir.path());
    game.StartUp();
    // Set after StartUp, so that no read made while starting can use up the one failure.
    game.db->failingUserReads = 1;
    game.cloud->OpenProfileScreen("other", "");
    ASSERT_TRUE(game.RunUntil([&] { return !game.cloud->profiles.loaddingProfile; }));
    EXPECT_EQ(game.db->failedUserReads, 1);
    EXPECT_NE(game.popUps->lastMessage(), "Couldn't find user");
    EXPECT_FALSE(game.cloud->profiles.view.notFound);  // a failure is not a missing player
}
