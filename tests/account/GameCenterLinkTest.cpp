#include "AccountFixture.h"

using accounttest::Game;
using accounttest::TempDir;

namespace {

// Waits for the sign-in change, then for every start-up run it caused (the explicit one and the
// one from the auth-state event) to end with the login screen closed and the saves made.
void WaitForMenu(Game& game, const std::function<bool()>& signedInAsWanted) {
    ASSERT_TRUE(game.RunUntil(signedInAsWanted));
    for (int i = 0; i < 3; ++i) game.Settle();  // document reads, then settings reads, then saves
    ASSERT_TRUE(game.RunUntil([&] { return !game.cloud->signIn.view.loginScreenShown; }, 0.1f));
    game.Frames(3);
    game.Settle();
}

}  // namespace

TEST(GameCenterLinkTest, LinkingAGuestKeepsItsIdAndProgress) {
    TempDir dir;
    Game game(dir.path(), 0, "gc-player");
    game.StartUp("Guest");
    const std::string id = game.cloud->GetUserId();
    ASSERT_TRUE(game.collection->ModifyAmount("Currency", 10));

    game.cloud->GameCenterLogin("Settings");
    WaitForMenu(game, [&] { return game.cloud->IsAuthenticatedWithProvider("GameCenter"); });
    EXPECT_EQ(game.popUps->lastMessage(), "Logging in with Game Center..");
    EXPECT_EQ(game.cloud->GetUserId(), id);
    EXPECT_TRUE(game.cloud->IsAuthenticatedWithProvider("GameCenter"));
    EXPECT_EQ(game.cloud->GetProviderId(), std::string("--") + platform::GameCenterProviderId);
    EXPECT_EQ(game.cloud->GetUsername(), "Guest");
    EXPECT_EQ(game.collection->RequestAmount("Currency"), 35);
    EXPECT_FALSE(game.cloud->signIn.view.namePromptShown);

    // From the settings screen, an account already on Game Center is left alone.
    const size_t messages = game.popUps->messages.size();
    game.cloud->GameCenterLogin("Settings");
    game.Frames(5);
    EXPECT_EQ(game.popUps->messages.size(), messages);
}

TEST(GameCenterLinkTest, FailedLinkSwitchesToTheCredentialsOwnerAndTheHigherHiscoreWins) {
    struct Case {
        int ownerHiscore;
        int guestHiscore;
        const char* expectedName;
    } cases[] = {{3, 10, "Second"}, {10, 3, "Owner"}, {0, 0, "Owner"}};
    for (const auto& c : cases) {
        TempDir dir;
        Game game(dir.path(), 0, "gc-player");
        game.StartUp("Owner");
        game.cloud->Write("hiscore", c.ownerHiscore);
        game.cloud->GameCenterLogin("Settings");
        WaitForMenu(game, [&] { return game.cloud->IsAuthenticatedWithProvider("GameCenter"); });
        const std::string owner = game.cloud->GetUserId();
        ASSERT_TRUE(game.cloud->IsAuthenticatedWithProvider("GameCenter"));

        // Another guest on the same device; the previous data stays in memory until replaced.
        game.cloud->SignOut();
        ASSERT_TRUE(
            game.RunUntil([&] { return !game.cloud->IsAuthenticated() && game.cloud->signIn.view.loginScreenShown; }));
        game.cloud->GuestLogin();
        WaitForMenu(game, [&] { return game.cloud->IsAuthenticated(); });
        ASSERT_NE(game.cloud->GetUserId(), owner);
        EXPECT_EQ(game.cloud->GetUsername(), "Owner");  // no stored document: the owner's data stays
        game.cloud->Write("username", "Second");
        game.cloud->Write("hiscore", c.guestHiscore);
        game.Frames(3);

        // The credential already belongs to the owner: the link fails and the owner signs in.
        game.cloud->GameCenterLogin("Settings");
        WaitForMenu(game, [&] { return game.cloud->GetUserId() == owner; });
        EXPECT_EQ(game.cloud->GetUsername(), c.expectedName) << c.ownerHiscore << " vs " << c.guestHiscore;
        const auto stored = game.Stored("users", owner);
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["username"], c.expectedName);
        EXPECT_EQ((*stored)["userId"], owner);
    }
}
