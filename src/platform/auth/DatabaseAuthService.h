#pragma once
// Sign-in backed by the document database. Accounts live in collection "accounts" (id = user id:
// "userId", "displayName", "isAnonymous", "providers"); each linked credential in collection
// "credentials" (id = provider id + ":" + token, holding "userId"), claimed by a transaction so two
// players cannot take the same credential. The signed-in user is remembered on the device in
// <dataDir>/signed-in-user.json, so the next launch is signed in at once, without the network.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "platform/auth/AuthService.h"
#include "platform/db/DocumentDatabase.h"

namespace platform {

class DatabaseAuthService final : public AuthService {
public:
    static constexpr size_t UserIdLength = 28;

    // Callbacks go through db.Queue(). db must outlive this service.
    DatabaseAuthService(DocumentDatabase& db, std::filesystem::path dataDir);
    ~DatabaseAuthService() override;

    void SignInAnonymously(AuthCallback callback) override;
    void SignInWithCredential(const Credential& credential, AuthCallback callback) override;
    void LinkWithCredential(const Credential& credential, AuthCallback callback) override;
    void SignOut() override;
    std::optional<AuthUser> CurrentUser() const override;
    bool SignedIn() const override { return currentUser_.has_value(); }
    bool CurrentUserId(std::string& out) const override {
        if (!currentUser_) return false;
        out = currentUser_->userId;
        return true;
    }
    int AddAuthStateListener(AuthStateListener listener) override;
    void RemoveAuthStateListener(int handle) override;
    // Refused: a desktop has no Game Center, so the game falls back to a guest sign-in.
    void AuthenticateGameCenterLocalPlayer(std::function<void(bool success, std::string error)> callback) override;
    void GetGameCenterCredential(
        std::function<void(std::optional<Credential> credential, std::string error)> callback) override;

    // 28 letters and digits from a generator seeded by std::random_device (never the game's seed).
    std::string NewUserId();
    std::filesystem::path RememberedUserFile() const { return dataDir_ / "signed-in-user.json"; }

private:
    void SignInAnonymouslyAttempt(int attemptsLeft, AuthCallback callback);
    void LoadAccountAndSignIn(const std::string& userId, AuthCallback callback);
    void SetCurrentUser(std::optional<AuthUser> user);
    void Remember() const;
    void Forget() const;
    void RaiseAuthState();
    void Fail(AuthCallback& callback, const std::string& error);

    DocumentDatabase& db_;
    std::filesystem::path dataDir_;
    std::optional<AuthUser> currentUser_;
    std::map<int, AuthStateListener> listeners_;
    int nextListener_ = 1;
    std::mt19937_64 idRandom_;
    std::mutex idMutex_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // continuations check it
};

}  // namespace platform
