/*
 * Plays a game instance through sign-in, document loading, saving and account checks, advancing it
 * by hand so that timing can be counted in frames. A Game keeps its database in a directory that a
 * test may reopen with a second Game, which is how persistence is checked. RunUntil advances until
 * a condition holds, while Frames followed by Settle gives pending work its chance before the test
 * looks at memory or at the stored document. Failures are injected through counters and flags on
 * the fake database, and what the player would see is read from the sign-in view and the recorded
 * pop-ups. The checks that need no session use a bare CloudManager instead.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "AccountFixture.h"
#include "account/DocumentValues.h"

#include <sqlite3.h>

using accounttest::Game;
using accounttest::TempDir;

namespace {

// One entry per change of stage or fraction. The time is the game clock at the moment of the
// notification, so gaps between stages can be measured afterwards.
struct StageSeen {
    std::string stage;
    float fraction;
    std::string percent;
    float time;
};

// Records each change of the loading stage as the login screen would draw it.
[[nodiscard]] engine::Subscription RecordStages(CloudManager& cloud, std::vector<StageSeen>& out) {
    // The callback holds references to both arguments, so they must outlive the returned
    // subscription. The caller gets this by declaring the subscription after the game and the
    // vector.
    return cloud.signIn.changed.Subscribe([&cloud, &out] {
        if (cloud.signIn.view.loadingStage.empty()) return;  // the screen before any stage
        // A notification that leaves stage and fraction alone, such as a new status message, adds
        // nothing. A new fraction within the same stage does, so a stage can appear several times
        // in a row.
        if (out.empty() || out.back().stage != cloud.signIn.view.loadingStage ||
            out.back().fraction != cloud.signIn.view.loadingFraction)
            out.push_back({cloud.signIn.view.loadingStage, cloud.signIn.view.loadingFraction,
                           cloud.signIn.view.loadingPercentageTextValue, engine::Time::time});
    });
}

}  // namespace

TEST(CloudManagerStartUpTest, FirstLaunchGoesThroughTheStagesAndAsksForAName) {
    TempDir dir;
    Game game(dir.path());
    std::vector<StageSeen> seen;
    const engine::Subscription recording = RecordStages(*game.cloud, seen);

    ASSERT_TRUE(game.RunUntil([&] { return game.cloud->signIn.view.namePromptShown; }));
    EXPECT_TRUE(game.cloud->IsLoaded());
    EXPECT_TRUE(game.cloud->signIn.view.loginScreenShown);
    // A count of exactly 1 shows that the loaded event reached each listener, and that nothing
    // raised it twice on the way to the prompt.
    EXPECT_EQ(game.timers->subLoadedCount, 1);
    EXPECT_EQ(game.store->subLoadedCount, 1);
    EXPECT_EQ(game.collection->menuItemsUpdates, 1);

    // Only the empty name is refused; spaces are a name.
    game.cloud->signIn.playerNameInputText = "";
    game.cloud->ConfirmName();
    EXPECT_TRUE(game.cloud->signIn.view.namePromptShown);
    game.cloud->signIn.playerNameInputText = "   ";
    game.cloud->ConfirmName();
    EXPECT_FALSE(game.cloud->signIn.view.namePromptShown);
    EXPECT_EQ(game.cloud->GetUsername(), "   ");
    ASSERT_TRUE(game.RunUntil([&] { return !game.cloud->signIn.view.loginScreenShown; }, 0.05f));

    std::vector<std::string> stages;
    // Folds neighbouring entries of one stage into one. A stage that came back later would be
    // listed again and fail the comparison, so this checks the order as well as the set.
    for (const auto& s : seen)
        if (stages.empty() || stages.back() != s.stage) stages.push_back(s.stage);
    EXPECT_EQ(stages, (std::vector<std::string>{"Start", "LoggedIn", "Loaded", "Settings", "Finish"}));

    struct Range {
        float lo, hi;
    };
    // Both bounds are inclusive. A stage outside this table makes at() throw, which fails the test
    // instead of skipping the entry.
    const std::map<std::string, Range> ranges = {{"Start", {0, 0}},
                                                 {"LoggedIn", {0.25f, 0.3f}},
                                                 {"Loaded", {0.5f, 0.55f}},
                                                 {"Settings", {0.75f, 0.8f}},
                                                 {"Finish", {1, 1}}};
    float settingsAt = -1, finishAt = -1;
    for (const auto& s : seen) {
        const Range r = ranges.at(s.stage);
        EXPECT_GE(s.fraction, r.lo) << s.stage;
        EXPECT_LE(s.fraction, r.hi) << s.stage;
        // The text must follow the number: a fraction of 0.25 has to read "25%", and 1 has to read
        // "100%".
        EXPECT_EQ(s.percent, std::to_string(engine::Random::RoundToInt(s.fraction * 100)) + "%") << s.stage;
        // Later entries overwrite earlier ones, so this ends as the time of the last Settings
        // change.
        if (s.stage == "Settings") settingsAt = s.time;
        if (s.stage == "Finish") finishAt = s.time;
    }
    EXPECT_EQ(seen.front().percent, "0%");
    EXPECT_EQ(seen.back().percent, "100%");
    // Finish must come one second after the last Settings change, and the screen must close half a
    // second after Finish. The tolerance is slightly more than the 0.05 passed to RunUntil above,
    // which allows for landing one frame off.
    EXPECT_NEAR(finishAt - settingsAt, 1.0f, 0.051f);
    // Uses the clock as RunUntil left it, so no frame may run between the closing of the screen
    // and this line.
    EXPECT_NEAR(engine::Time::time - finishAt, 0.5f, 0.051f);
    EXPECT_TRUE(game.cloud->document.foundSettings);  // a missing settings document is an empty one
    EXPECT_TRUE(game.cloud->ReadSettings("Links").is_null());
}

// The first game lives in its own scope so that it is gone before the second opens the same
// directory.
TEST(CloudManagerStartUpTest, ReturningPlayerIsNotAskedAndFindsTheSavedDocument) {
    TempDir dir;
    std::string userId;
    {
        Game first(dir.path());
        first.StartUp("Bob");
        userId = first.cloud->GetUserId();
        first.cloud->Write("Currency", 0);  // spent everything
        // A save goes out two frames after the write, so three frames are enough to start it and
        // Settle lets it finish before the game is destroyed.
        first.Frames(3);
        first.Settle();
    }
    Game second(dir.path());
    // Latches on once set. Subscribing before StartUp matters, because a prompt that opened and
    // closed during start-up would leave no trace in the final view.
    bool prompted = false;
    const engine::Subscription watching = second.cloud->signIn.changed.Subscribe(
        [&] { prompted = prompted || second.cloud->signIn.view.namePromptShown; });
    second.StartUp();
    EXPECT_FALSE(prompted);
    EXPECT_EQ(second.cloud->GetUserId(), userId);
    EXPECT_EQ(second.cloud->GetUsername(), "Bob");
    // A stored 0 is a balance, not a missing one: no new-player grant.
    EXPECT_EQ(second.collection->RequestAmount("Currency"), 0);
    // Nothing here spent this one, so it still holds the amount the first launch left, neither
    // lost nor granted again.
    EXPECT_EQ(second.collection->RequestAmount("SpecialCurrency"), 5);
}

// Two user reads fail and the next succeeds, so the load has to survive more than one retry and
// still count as a single load.
TEST(CloudManagerStartUpTest, FailedFirstReadRetriesWithAMessageAndLoadsOnce) {
    TempDir dir;
    Game game(dir.path(), /*failingUserReads=*/2);
    game.cloud->signIn.loadRetrySeconds = 0.5f;
    // The failure is counted in the database and the message is set in the view, so the wait asks
    // for both before looking at either.
    ASSERT_TRUE(game.RunUntil(
        [&] { return game.db->failedUserReads == 1 && !game.cloud->signIn.view.loginStatusMessage.empty(); }));
    EXPECT_EQ(game.cloud->signIn.view.loginStatusMessage, "Couldn't reach the server. Retrying..");
    // A failed read must leave the loading stage where it was, without falling back to Start or
    // moving on to Loaded.
    EXPECT_EQ(game.cloud->signIn.view.loadingStage, "LoggedIn");
    EXPECT_FALSE(game.cloud->IsLoaded());

    ASSERT_TRUE(game.RunUntil([&] { return game.cloud->IsLoaded(); }, 0.1f));
    EXPECT_EQ(game.db->failedUserReads, 2);
    EXPECT_EQ(game.cloud->document.loadsCompleted, 1);
    EXPECT_EQ(game.timers->subLoadedCount, 1);
    EXPECT_TRUE(game.cloud->signIn.view.loginStatusMessage.empty());
    game.StartUp();
    // 300 frames of 0.1 make 30 seconds against a retry delay of 0.5, so a retry left running
    // after the successful load would show up as a second load.
    game.Frames(300, 0.1f);  // long past any retry
    EXPECT_EQ(game.cloud->document.loadsCompleted, 1);
}

// Here the sign-in itself fails, before there is a user whose document could be read. The retry
// message is the same as for a failed read, so IsAuthenticated is what tells the two cases apart.
TEST(CloudManagerStartUpTest, FirstLaunchWithTheServerDownRetriesTheGuestSignInUntilItAnswers) {
    TempDir dir;
    Game game(dir.path());
    game.db->failingSignIns = 2;
    game.cloud->signIn.loadRetrySeconds = 0.5f;
    ASSERT_TRUE(game.RunUntil(
        [&] { return game.db->failedSignIns == 1 && !game.cloud->signIn.view.loginStatusMessage.empty(); }));
    EXPECT_EQ(game.cloud->signIn.view.loginStatusMessage, "Couldn't reach the server. Retrying..");
    EXPECT_FALSE(game.cloud->IsAuthenticated());

    ASSERT_TRUE(game.RunUntil([&] { return game.cloud->IsLoaded(); }, 0.1f));
    EXPECT_EQ(game.db->failedSignIns, 2);
    EXPECT_TRUE(game.cloud->signIn.view.loginStatusMessage.empty());
    game.StartUp();
    EXPECT_EQ(game.cloud->document.loadsCompleted, 1);
    // The new guest's document must have reached the database by the end of start-up, with no
    // explicit write from the test.
    EXPECT_TRUE(game.Stored("users", game.cloud->GetUserId()).has_value());
}

TEST(CloudManagerStartUpTest, GameCenterIsRefusedOnDesktopAndFallsBackToAGuest) {
    TempDir dir;
    Game game(dir.path());
    game.cloud->SetEnabled(false);  // no automatic guest sign-in
    game.cloud->LoginWithMethod("GameCenter");
    // Being signed in is not enough to show the fallback: the provider check below proves that the
    // session is not a Game Center one.
    ASSERT_TRUE(game.RunUntil([&] { return game.cloud->IsAuthenticated(); }));
    EXPECT_EQ(game.popUps->lastMessage(), "Logging in with Game Center..");
    EXPECT_FALSE(game.cloud->IsAuthenticatedWithProvider("GameCenter"));
}

// Nothing happening cannot be waited for, so the test runs a fixed 20 frames and settles, then
// checks that the loading screen still stands at Start.
TEST(CloudManagerStartUpTest, PlayGamesAndPlatformSignNobodyIn) {
    for (const char* method : {"PlayGames", "Platform"}) {
        TempDir dir;
        Game game(dir.path());
        game.cloud->SetEnabled(false);
        game.cloud->LoginWithMethod(method);
        game.Frames(20);
        game.Settle();
        EXPECT_FALSE(game.cloud->IsAuthenticated()) << method;
        EXPECT_TRUE(game.cloud->signIn.view.loadingShown) << method;
        EXPECT_EQ(game.cloud->signIn.view.loadingStage, "Start") << method;
    }
}

// Runs once with a readable settings document and once with a failing read. StartUp has to
// complete in both, since the settings are optional for reaching the menu.
TEST(CloudManagerStartUpTest, GameSettingsAreReadFromTheServerAndAFailureIsNotFatal) {
    for (bool failing : {false, true}) {
        TempDir dir;
        Game game(dir.path());
        // Written before StartUp, because the settings are read during start-up.
        ASSERT_TRUE(game.db->SetNow("gamesettings", "settings",
                                    Value::parse(R"({"leaderboardsOn": "off", "leaderboardsMaxSubmit": 500})")));
        game.db->failingSettingsReads = failing ? 1 : 0;
        game.StartUp();
        // Only a failed read clears this flag. An absent settings document still counts as found,
        // as the first-launch test checks.
        EXPECT_EQ(game.cloud->document.foundSettings, !failing);
        if (failing) {
            EXPECT_TRUE(game.cloud->ReadSettings("leaderboardsOn").is_null());
        } else {
            EXPECT_EQ(game.cloud->ReadSettings("leaderboardsOn"), "off");
            EXPECT_EQ(ValueToInt32(game.cloud->ReadSettings("leaderboardsMaxSubmit")), 500);
        }
        EXPECT_TRUE(game.cloud->ReadSettings("Links").is_null());
    }
}

// The user collection refuses saves while two changes are made. The test then checks that the
// message appears once, that the old document stays intact and that the newest value goes out when
// saving works again.
TEST(CloudManagerSaveTest, AFailedSaveIsRetriedWithTheNewestDocumentAndShownOnce) {
    TempDir dir;
    Game game(dir.path());
    game.StartUp();
    game.cloud->document.saveRetrySeconds = 0.5f;
    const std::string me = game.cloud->GetUserId();
    game.db->usersFull = true;
    game.cloud->Write("Currency", 111);
    game.Frames(2);
    game.Settle();
    EXPECT_TRUE(game.cloud->document.HasUnsavedProgress());
    game.cloud->Write("Currency", 222);  // the newest is what must reach the disk
    game.Frames(2);
    game.Settle();
    // 20 frames of 0.1 make two seconds, which at a delay of 0.5 leaves room for about four
    // retries. The message count below must still be 1 after them.
    game.Frames(20, 0.1f);  // a few retries
    game.Settle();
    const auto& shown = game.popUps->messages;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), PlayerDocument::kSaveFailedMessage), 1);
    // 25 is the starting balance saved at first launch. Neither 111 nor 222 may be on disk yet.
    EXPECT_EQ(game.Stored("users", me).value()["Currency"], 25) << "nothing got through yet";

    game.db->usersFull = false;  // space freed: no new change is needed for the save to go
    // There is no Write before this wait, so only the retry can clear the unsaved state. The
    // stored value must then be 222, as a retry that resent the document of the first failure
    // would leave 111.
    ASSERT_TRUE(game.RunUntil([&] { return !game.cloud->document.HasUnsavedProgress(); }, 0.1f, 200));
    EXPECT_EQ(game.Stored("users", me).value()["Currency"], 222);
}

// Writes only mark the document as changed. The first frame after them must not save, the second
// must save once, and the five after that must add nothing.
TEST(CloudManagerSaveTest, TenWritesInAFrameMakeOneSaveTwoFramesLater) {
    TempDir dir;
    Game game(dir.path());
    game.StartUp();
    const int before = game.cloud->document.savesMade;
    for (int i = 0; i < 10; ++i) game.cloud->Write("k" + std::to_string(i), i);
    game.Frame();
    EXPECT_EQ(game.cloud->document.savesMade, before);
    game.Frame();
    EXPECT_EQ(game.cloud->document.savesMade, before + 1);
    game.Frames(5);
    EXPECT_EQ(game.cloud->document.savesMade, before + 1);

    const auto stored = game.Stored("users", game.cloud->GetUserId());
    ASSERT_TRUE(stored);
    // Compares the whole stored document with the one in memory, so a key dropped on the way to
    // disk fails here even if it is not named below.
    EXPECT_EQ(*stored, *game.cloud->document.yourData);
    EXPECT_EQ((*stored)["userId"], game.cloud->GetUserId());
    EXPECT_EQ((*stored)["k9"], 9);
}

// Each write pushes the save back. The frame after the fifth write is still too early, and the
// next one, the second after that write, makes the single save.
TEST(CloudManagerSaveTest, WritesInConsecutiveFramesSaveOnceAfterTheLast) {
    TempDir dir;
    Game game(dir.path());
    game.StartUp();
    const int before = game.cloud->document.savesMade;
    for (int i = 0; i < 5; ++i) {
        game.cloud->Write("k", i);
        game.Frame();
    }
    EXPECT_EQ(game.cloud->document.savesMade, before);
    game.Frame();
    EXPECT_EQ(game.cloud->document.savesMade, before + 1);
}

// With no user signed in, a write is dropped, not queued: the value cannot be read back and the
// document stays empty.
TEST(CloudManagerSaveTest, WriteBeforeSignInChangesNothing) {
    TempDir dir;
    Game game(dir.path());
    ASSERT_FALSE(game.cloud->IsAuthenticated());
    game.cloud->Write("Currency", 99);
    EXPECT_TRUE(game.cloud->Read("Currency").is_null());
    EXPECT_EQ(game.cloud->document.yourData->size(), 0u);
}

TEST(CloudManagerSaveTest, WriteBeforeLoadIsKeptForANewPlayerAndLostWhenADocumentLoads) {
    TempDir dir;
    // A change made between sign-in and load: the stage "LoggedIn" is that moment.
    const auto writeAtLoggedIn = [](Game& game, int value, bool& visible) {
        // The done flag belongs to the callback and is set before the write, so repeated
        // notifications at LoggedIn, including any raised by the write itself, cannot write twice.
        return game.cloud->signIn.changed.Subscribe([&game, value, &visible, done = false]() mutable {
            if (done || game.cloud->signIn.view.loadingStage != "LoggedIn") return;
            done = true;
            game.cloud->Write("early", value);
            // Records whether the change can be read back at once, before any document has loaded.
            visible = game.cloud->ReadAmount("early") == value;
        });
    };
    std::string userId;
    {
        // The document read is held back so the unloaded state lasts a few frames.
        Game first(dir.path(), /*failingUserReads=*/1000);
        first.cloud->signIn.loadRetrySeconds = 0.05f;
        bool visible = false;
        const engine::Subscription writing = writeAtLoggedIn(first, 1, visible);
        ASSERT_TRUE(first.RunUntil([&] { return first.db->failedUserReads > 0; }));
        EXPECT_TRUE(visible);
        // Five frames are more than the two a save normally takes, so a count of 0 shows that
        // saving waits for the load.
        first.Frames(5);
        EXPECT_FALSE(first.cloud->IsLoaded());
        EXPECT_EQ(first.cloud->document.savesMade, 0);  // not loaded: nothing saved
        // Lets the next retry through. It finds no stored document for this new user, so the value
        // already in memory has to survive the load and be saved.
        first.db->failingUserReads = 0;
        ASSERT_TRUE(first.RunUntil([&] { return first.cloud->IsLoaded(); }, 0.05f));
        first.StartUp();
        EXPECT_EQ(first.cloud->ReadAmount("early"), 1);  // a new player keeps it
        userId = first.cloud->GetUserId();
        const auto stored = first.Stored("users", userId);
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["early"], 1);
    }
    Game second(dir.path());
    bool visible = false;
    // The same write with the value 2, this time for a user with a stored document. It is visible
    // until the load, after which the stored 1 is back.
    const engine::Subscription writing = writeAtLoggedIn(second, 2, visible);
    second.StartUp();
    EXPECT_TRUE(visible);
    EXPECT_EQ(second.cloud->ReadAmount("early"), 1);  // the stored document replaced the change
}

TEST(CloudManagerSaveTest, EraseLeavesOnlyDeletedAndUserId) {
    TempDir dir;
    Game game(dir.path());
    game.StartUp();
    // The user id comes back with the next save, so the erased document still names its owner. The
    // exact comparison below would fail on any other key left behind.
    game.cloud->EraseYourData();
    game.Frames(2);
    const std::string id = game.cloud->GetUserId();
    const auto stored = game.Stored("users", id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (platform::Document{{"deleted", 1}, {"userId", id}}));
}

// Plants values of the wrong kind in the stored document, checks that they read as 0, then changes
// some of them. What the game writes must replace the bad value, and what it does not touch must
// be stored again unchanged.
TEST(CloudManagerSaveTest, BadKindsLoadAsZeroAndUnknownKeysSurviveTheNextSave) {
    TempDir dir;
    std::string userId;
    {
        Game first(dir.path());
        first.StartUp();
        userId = first.cloud->GetUserId();
    }
    {
        // The stored document as a careless or hostile client might leave it.
        engine::MainThreadQueue queue;
        auto raw = platform::SqliteDatabase::Open(dir.path() / "cloud.sqlite", queue);
        ASSERT_TRUE(raw);
        const auto bad = platform::Document::parse(R"({
            "username": "Mallory",
            "Currency": "lots",
            "SpecialCurrency": [1, 2],
            "Experience": 1099511627776,
            "stats": ["statTotalKills"],
            "Inventory": {"Character": "x", "Weapon0": {"pistol": {"Amount": "abc", "Level": 99999999999, "Extra": true}}},
            "somethingNew": {"nested": [1, "a"]}
        })");
        ASSERT_TRUE(raw->SetNow("users", userId, bad));
    }
    Game game(dir.path());
    game.StartUp();
    CollectionManager& c = *game.collection;
    EXPECT_EQ(c.RequestAmount("Currency"), 0);
    EXPECT_EQ(c.RequestAmount("SpecialCurrency"), 0);
    // The stored number is 2 to the power of 40, too large for 32 bits, and must read as 0, not as
    // a truncated or clamped amount.
    EXPECT_EQ(c.RequestAmount("Experience"), 0);
    EXPECT_EQ(game.cloud->GetStat("statTotalKills"), 0);
    const auto* pistol = c.GetItemWithId("pistol");
    EXPECT_EQ(c.ReadInventory(pistol, "Amount"), 0);
    EXPECT_EQ(c.ReadInventory(pistol, "Level"), 0);
    EXPECT_EQ(c.ReadInventory(c.GetItemWithId("characterDefault0"), "Amount"), 1);  // granted over the bad type map

    // Adding 5 to an unreadable balance counts from 0, so the text "lots" is replaced by the
    // number 5.
    EXPECT_TRUE(c.ModifyAmount("Currency", 5));
    // The unreadable level counts as 0 and goes up to 1. The unreadable amount is stored as 0,
    // while the unknown Extra key inside the same item is kept.
    c.UpdateInventory(pistol, "Upgrade", 0, false);
    // The stored stats were a list. Adding 2 has to replace it with a map that holds the count.
    game.cloud->AddStat("statTotalKills", 2, true);
    game.Frames(2);
    const auto stored = game.Stored("users", userId);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["Currency"], 5);
    EXPECT_EQ((*stored)["somethingNew"], platform::Document::parse(R"({"nested": [1, "a"]})"));
    EXPECT_EQ((*stored)["Inventory"]["Weapon0"]["pistol"],
              platform::Document::parse(R"({"Amount": 0, "Level": 1, "Extra": true})"));
    EXPECT_EQ((*stored)["stats"], platform::Document::parse(R"({"statTotalKills": 2})"));
    EXPECT_EQ((*stored)["SpecialCurrency"], platform::Document::parse("[1, 2]"));  // never written, kept as it was
}

TEST(CloudManagerReadTest, ReadAmountParsesTheValueText) {
    CloudManager cloud;
    // Spaces around a number are accepted, but trailing letters, fractions and booleans give 0.
    // Values outside the 32-bit range also give 0: 4294967295 must not wrap to -1. The lowest
    // value is written as a subtraction because 2147483648 does not fit an int.
    struct Case {
        const char* json;
        int32_t expected;
    } cases[] = {
        {"7", 7},
        {"-3", -3},
        {"\"12\"", 12},
        {"\" 12 \"", 12},
        {"\"12abc\"", 0},
        {"\"abc\"", 0},
        {"[1, 2]", 0},
        {"{\"a\": 1}", 0},
        {"1099511627776", 0},
        {"2147483647", 2147483647},
        {"\"2147483648\"", 0},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", 0},
        {"4294967295", 0},
        {"18446744073709551615", 0},
        {"\"-7\"", -7},
        {"1.5", 0},
        {"true", 0},
        {"null", 0},
    };
    for (const auto& c : cases) {
        (*cloud.document.yourData)["v"] = Value::parse(c.json);
        EXPECT_EQ(cloud.ReadAmount("v"), c.expected) << c.json;
    }
    EXPECT_EQ(cloud.ReadAmount("absent"), 0);
    EXPECT_TRUE(cloud.Read("absent").is_null());
    EXPECT_TRUE(cloud.ReadSettings("absent").is_null());
}

TEST(CloudManagerReadTest, MergeRulePrefersTheCachedDocumentOnlyWithAHigherHiscore) {
    // The cached document wins only with a strictly higher score of its own, so ties go to the
    // loaded one. Text "12" counts as 12 and "lots" as 0. The last two cases differ only in
    // whether the cached score exists: a missing one loses to -5, a stored 0 beats it.
    struct Case {
        const char* cached;
        const char* loaded;
        bool cachedWins;
    } cases[] = {
        {"{}", "{}", false},
        {"{\"a\": 1}", "{\"b\": 2}", false},
        {"{\"hiscore\": 10}", "{\"hiscore\": 3}", true},
        {"{\"hiscore\": 10}", "{}", true},
        {"{\"hiscore\": 3}", "{\"hiscore\": 10}", false},
        {"{\"hiscore\": 5}", "{\"hiscore\": 5}", false},
        {"{\"hiscore\": \"12\"}", "{\"hiscore\": 3}", true},
        {"{\"hiscore\": \"lots\"}", "{}", false},
        // A stored negative score must not hand the player an empty document.
        {"{}", "{\"hiscore\": -5, \"Currency\": 999, \"somethingNew\": 1}", false},
        {"{\"hiscore\": 0}", "{\"hiscore\": -5}", true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Game game(dir.path());
        // Stops the automatic sign-in, whose own load would interfere with the two documents
        // placed by hand below.
        game.cloud->SetEnabled(false);
        game.cloud->document.yourData = std::make_shared<Value>(Value::parse(c.loaded));
        game.cloud->document.cachedDataOnTransition = std::make_shared<Value>(Value::parse(c.cached));
        // A second reference keeps this document alive and its address comparable, whatever Loaded
        // does with the field.
        const auto cached = game.cloud->document.cachedDataOnTransition;
        game.cloud->Loaded(false);
        EXPECT_TRUE(game.cloud->IsLoaded());
        // Compares pointers, not contents. In the first case both documents are empty, and only
        // identity can tell which was chosen.
        EXPECT_EQ(game.cloud->document.yourData == cached, c.cachedWins) << c.cached << " vs " << c.loaded;
    }
}

TEST(CloudManagerAccountTest, ProvidersAndUserIds) {
    TempDir dir;
    Game game(dir.path());
    game.cloud->SetEnabled(false);
    EXPECT_EQ(game.cloud->GetUserId(), "None");
    EXPECT_EQ(game.cloud->GetProviderId(), "None");
    EXPECT_FALSE(game.cloud->IsAuthenticatedWithProvider("GameCenter"));
    EXPECT_EQ(game.cloud->GetUsername(), "unnamed");

    game.cloud->GuestLogin();
    ASSERT_TRUE(game.RunUntil([&] { return game.cloud->IsAuthenticated(); }));
    // A guest has no provider name after the dashes. The Game Center sign-in below must give the
    // same prefix followed by the provider id.
    EXPECT_EQ(game.cloud->GetProviderId(), "--");
    EXPECT_TRUE(game.cloud->IsYourId(game.cloud->GetUserId()));
    EXPECT_FALSE(game.cloud->IsYourId("None"));
    game.cloud->SignOut();
    ASSERT_FALSE(game.cloud->IsAuthenticated());

    bool signedIn = false;
    // Goes straight to the auth object, because the game's own Game Center login falls back to a
    // guest on desktop.
    game.auth->SignInWithCredential({platform::GameCenterProviderId, "player-1"},
                                    [&](platform::AuthResult r) { signedIn = r.ok; });
    ASSERT_TRUE(game.RunUntil([&] { return signedIn; }));
    EXPECT_EQ(game.cloud->GetProviderId(), std::string("--") + platform::GameCenterProviderId);
    EXPECT_TRUE(game.cloud->IsAuthenticatedWithProvider("GameCenter"));
    EXPECT_FALSE(game.cloud->IsAuthenticatedWithProvider("PlayGames"));
    // The check takes the login method's name exactly as spelled: other capitals fail, and so does
    // the raw provider id.
    EXPECT_FALSE(game.cloud->IsAuthenticatedWithProvider("gamecenter"));
    EXPECT_FALSE(game.cloud->IsAuthenticatedWithProvider(platform::GameCenterProviderId));
}

TEST(CloudManagerAccountTest, FakeUserIdsAreFiveDigits) {
    // A fixed seed makes the 300 draws the same on each run, so the check on first digits cannot
    // fail by chance.
    engine::Random::Seed(3);
    std::set<char> firsts;
    for (int i = 0; i < 300; ++i) {
        const std::string id = CloudManager::GetFakeUserId();
        ASSERT_EQ(id.size(), 5u) << id;
        for (char ch : id) ASSERT_TRUE(ch >= '0' && ch <= '9') << id;
        firsts.insert(id[0]);
    }
    EXPECT_EQ(firsts.size(), 10u);  // leading zeros kept, every digit drawn
}

TEST(CloudManagerAccountTest, NameInputEndSetsThePromptState) {
    CloudManager cloud;
    for (const char* text : {"a", "", " "}) {
        cloud.signIn.playerNameInputText = text;
        cloud.HandleNameInputEnd();
        // The state is 1 as soon as the text has a first character. A single space therefore
        // counts, in line with ConfirmName refusing only the empty name.
        EXPECT_EQ(cloud.signIn.view.nameSelectionState, *text ? 1 : 0) << '"' << text << '"';
    }
}

TEST(CloudManagerStartUpTest, ADamagedDocumentIsKeptAsideUntouchedAndThePlayerGoesOn) {
    // Correctly balanced JSON whose nesting is the problem: code that handles one level per call
    // could run out of stack. The test itself passes it around only as text.
    const std::string deep = "{\"k\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Four ways to be unusable: cut off in the middle, a number too large for a double, valid JSON
    // that is not an object, and extreme nesting.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated", R"({"Currency": 999, "username": "Bob", "Inv)"},
        {"number out of range", R"({"Currency": 1e999, "username": "Bob"})"},
        {"top-level list", R"([{"Currency": 999}])"},
        {"100,000 deep", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string userId;
        {
            Game first(dir.path());
            first.StartUp("Bob");
            userId = first.cloud->GetUserId();
        }
        {
            // Damaged behind the game's back: the stored text itself, as a crash or a disk might leave it.
            sqlite3* raw = nullptr;
            // Uses SQLite directly, since text that does not parse could not be built as a
            // document. The first game has already been destroyed at this point.
            ASSERT_EQ(sqlite3_open((dir.path() / "cloud.sqlite").c_str(), &raw), SQLITE_OK);
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(
                sqlite3_prepare_v2(raw, "UPDATE documents SET document = ?1 WHERE collection = 'users' AND id = ?2", -1,
                                   &st, nullptr),
                SQLITE_OK);
            sqlite3_bind_text(st, 1, c.text.data(), int(c.text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, userId.data(), int(userId.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            // The statement must be finalized before the close, because sqlite3_close refuses to
            // close a connection that still has one.
            sqlite3_finalize(st);
            sqlite3_close(raw);
        }
        Game game(dir.path());
        // A damaged document must end in a completed load. Treating it like an unreachable server
        // would retry forever, as the text would be just as bad the next time.
        ASSERT_TRUE(game.RunUntil([&] { return game.cloud->IsLoaded(); }, 0.1f, 400))
            << game.cloud->signIn.view.loginStatusMessage;
        EXPECT_NE(game.cloud->signIn.view.loginStatusMessage, "Couldn't reach the server. Retrying..");
        const auto& shown = game.popUps->messages;
        EXPECT_NE(std::find(shown.begin(), shown.end(), PlayerDocument::kDamagedMessage), shown.end());
        game.StartUp("Bob again");
        // The account itself survives: the same user id continues with a new document and the
        // starting balance.
        EXPECT_EQ(game.cloud->GetUserId(), userId);
        EXPECT_EQ(game.collection->RequestAmount("Currency"), 25) << "a fresh start";
        // The damaged text is kept exactly as it was stored.
        const auto kept = game.Stored("damaged", "users/" + userId);
        ASSERT_TRUE(kept.has_value());
        // Checked with ASSERT because back() on an empty list is undefined.
        ASSERT_TRUE((*kept)["copies"].is_array() && !(*kept)["copies"].empty());
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing both texts, which
        // run to 200,000 characters in the deepest case.
        EXPECT_TRUE((*kept)["copies"].back()["text"] == c.text) << "kept text differs";
    }
}
