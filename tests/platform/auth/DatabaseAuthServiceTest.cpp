/*
 * Runs the database-backed sign-in service against a SQLite file in a temporary folder. Requests
 * answer through callbacks delivered when the main-thread queue is drained, so the tests start a
 * request and then drain until its answer is in. What a player is remembered by lives in the
 * folder and the database: a second service over the same pair acts as the next launch, while
 * another folder over the same database acts as another player's device. The digest function that
 * hides stored tokens is checked separately against known values.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/auth/DatabaseAuthService.h"
#include "platform/auth/Sha256.h"
#include "platform/db/DbTestSupport.h"
#include "platform/db/SqliteDatabase.h"

using namespace platform;

namespace {

class DatabaseAuthServiceTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test
        // dereferences a null database.
        db_ = SqliteDatabase::Open(dir_ / "arena.sqlite", queue_);
        ASSERT_NE(db_, nullptr);
    }

    // Each call uses the same database and folder, so calling it again within a test simulates a
    // relaunch.
    std::unique_ptr<DatabaseAuthService> NewService() {
        return std::make_unique<DatabaseAuthService>(*db_, dir_.path());
    }

    // Runs the request and frames until its callback ran.
    template <class Start>
    AuthResult Await(Start start) {
        std::optional<AuthResult> result;
        start([&](AuthResult r) { result = std::move(r); });
        EXPECT_TRUE(dbtest::DrainUntil(queue_, [&] { return result.has_value(); }));
        // After a timeout the optional is still empty. The wait has already recorded the failure,
        // and a default result is returned in place of reading an empty optional.
        return result.value_or(AuthResult{});
    }

    AuthResult SignInAnonymously(DatabaseAuthService& auth) {
        return Await([&](auto cb) { auth.SignInAnonymously(cb); });
    }

    // Members are destroyed in reverse order: the database goes first, while the queue it was
    // opened with and the folder holding its file still exist.
    dbtest::TempDir dir_;
    engine::MainThreadQueue queue_;
    std::unique_ptr<SqliteDatabase> db_;
    const Credential gameCenter_{GameCenterProviderId, "G:1234567890"};
};

TEST_F(DatabaseAuthServiceTest, AnonymousSignInMakesA28CharacterIdOfLettersAndDigitsAndRaisesTheEvent) {
    auto auth = NewService();
    std::vector<std::optional<AuthUser>> events;
    // Registered before the sign-in, whose draining then delivers both the registration event and
    // the sign-in event.
    auth->AddAuthStateListener([&](const std::optional<AuthUser>& u) { events.push_back(u); });
    AuthResult r = SignInAnonymously(*auth);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string id = r.user->userId;
    EXPECT_EQ(id.size(), 28u);
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (char c : id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << id;
    EXPECT_TRUE(r.user->isAnonymous);
    EXPECT_TRUE(r.user->providers.empty());
    ASSERT_TRUE(auth->CurrentUser().has_value());
    EXPECT_EQ(auth->CurrentUser()->userId, id);
    // Registration reports "nobody" first, then the sign-in reports the new user.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].has_value());
    ASSERT_TRUE(events[1].has_value());
    EXPECT_EQ(events[1]->userId, id);

    // Another player's service (another data folder) never gets the same id.
    dbtest::TempDir otherDir;
    DatabaseAuthService other(*db_, otherDir.path());
    AuthResult second = SignInAnonymously(other);
    ASSERT_TRUE(second.ok);
    EXPECT_NE(second.user->userId, id);
}

TEST_F(DatabaseAuthServiceTest, NextLaunchSignsInTheRememberedUserAtOnce) {
    std::string id;
    {
        // The scope ends the first service without a sign-out, so the second can learn the user
        // only from what was persisted.
        auto first = NewService();
        id = SignInAnonymously(*first).user->userId;
    }
    auto second = NewService();
    ASSERT_TRUE(second->CurrentUser().has_value());  // before any frame ran
    EXPECT_EQ(second->CurrentUser()->userId, id);
    std::optional<AuthUser> reported;
    second->AddAuthStateListener([&](const std::optional<AuthUser>& u) { reported = u; });
    EXPECT_FALSE(reported.has_value());  // events come on the main thread's next drain
    ASSERT_TRUE(dbtest::DrainUntil(queue_, [&] { return reported.has_value(); }));
    EXPECT_EQ(reported->userId, id);
}

TEST_F(DatabaseAuthServiceTest, LinkedCredentialSignsInAsTheSameUser) {
    auto auth = NewService();
    const std::string id = SignInAnonymously(*auth).user->userId;
    AuthResult linked = Await([&](auto cb) { auth->LinkWithCredential(gameCenter_, cb); });
    ASSERT_TRUE(linked.ok) << linked.error;
    EXPECT_EQ(linked.user->userId, id);
    EXPECT_FALSE(linked.user->isAnonymous);
    EXPECT_EQ(linked.user->providers, std::vector<std::string>{GameCenterProviderId});

    // With nobody signed in, the next sign-in has to find the account through the credential
    // alone.
    auth->SignOut();
    AuthResult again = Await([&](auto cb) { auth->SignInWithCredential(gameCenter_, cb); });
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.user->userId, id);
    EXPECT_EQ(again.user->providers, std::vector<std::string>{GameCenterProviderId});

    // The token is a secret: only its digest is kept, in the database and on the device.
    std::string stored;
    // The bytes of every file directly in the folder are joined, covering the database and
    // whatever the service keeps beside it. Binary mode keeps them unaltered.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        stored.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(stored.find(gameCenter_.token), std::string::npos);
    // Finding the digest also proves the scan reached the stored data; on an empty read the check
    // above would pass for nothing.
    EXPECT_NE(stored.find(Sha256Hex(gameCenter_.token)), std::string::npos);
}

TEST(Sha256Test, KnownDigests) {
    struct Case {
        std::string in;
        const char* hex;
    };
    // SHA-256 works in 64-byte blocks and appends at least 9 bytes of padding and length. 56 + 9 =
    // 65 needs a second block; 1000 bytes fill 15 blocks and leave 40, and 40 + 9 = 49 fits in the
    // sixteenth.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: the length spills into a second block
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.in), c.hex) << c.in.size();
}

TEST_F(DatabaseAuthServiceTest, CredentialOfAnotherUserCannotBeLinkedButSignsInAsItsOwner) {
    auto auth = NewService();
    const std::string owner = SignInAnonymously(*auth).user->userId;
    ASSERT_TRUE(Await([&](auto cb) { auth->LinkWithCredential(gameCenter_, cb); }).ok);
    auth->SignOut();
    const std::string guest = SignInAnonymously(*auth).user->userId;

    AuthResult link = Await([&](auto cb) { auth->LinkWithCredential(gameCenter_, cb); });
    EXPECT_FALSE(link.ok);
    // A refused link must leave the session as it was, with the guest still signed in.
    EXPECT_EQ(auth->CurrentUser()->userId, guest);
    // No sign-out comes first: signing in replaces the guest with the credential's owner directly.
    AuthResult switched = Await([&](auto cb) { auth->SignInWithCredential(gameCenter_, cb); });
    ASSERT_TRUE(switched.ok);
    EXPECT_EQ(switched.user->userId, owner);
}

TEST_F(DatabaseAuthServiceTest, NewCredentialSignInCreatesANonAnonymousUser) {
    auto auth = NewService();
    // The database is new for this test, so no account holds the credential and the sign-in has to
    // create one.
    AuthResult r = Await([&](auto cb) { auth->SignInWithCredential(gameCenter_, cb); });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.user->userId.size(), 28u);
    EXPECT_FALSE(r.user->isAnonymous);
    EXPECT_EQ(r.user->providers, std::vector<std::string>{GameCenterProviderId});
}

TEST_F(DatabaseAuthServiceTest, SignOutForgetsTheUserOnThisDeviceToo) {
    auto auth = NewService();
    SignInAnonymously(*auth);
    std::vector<std::optional<AuthUser>> events;
    auth->AddAuthStateListener([&](const std::optional<AuthUser>& u) { events.push_back(u); });
    // Waits for the registration event first, so that the next one can only come from the
    // sign-out.
    ASSERT_TRUE(dbtest::DrainUntil(queue_, [&] { return events.size() == 1; }));
    auth->SignOut();
    EXPECT_FALSE(auth->CurrentUser().has_value());
    // Nothing drains the queue after SignOut, so its event has to reach listeners before the call
    // returns.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[1].has_value());
    EXPECT_FALSE(NewService()->CurrentUser().has_value());
}

TEST_F(DatabaseAuthServiceTest, GameCenterIsRefusedOnADesktop) {
    auto auth = NewService();
    std::optional<bool> success;
    std::string error;
    auth->AuthenticateGameCenterLocalPlayer([&](bool ok, std::string e) { success = ok, error = e; });
    bool credentialAnswered = false;
    // Starts filled, so finding it empty later proves the callback cleared it. The separate flag
    // is needed because an empty credential is itself an answer.
    std::optional<Credential> credential{Credential{}};
    auth->GetGameCenterCredential([&](std::optional<Credential> c, std::string) {
        credential = c;
        credentialAnswered = true;
    });
    // Waits for both answers without assuming which arrives first.
    ASSERT_TRUE(dbtest::DrainUntil(queue_, [&] { return success.has_value() && credentialAnswered; }));
    EXPECT_FALSE(*success);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(credential.has_value());
    EXPECT_FALSE(auth->CurrentUser().has_value());
}

}  // namespace
