#pragma once
// The sign-in service: anonymous guest accounts, credential sign-in (e.g. Game Center), linking a
// credential to the current user, sign-out, the current user and the auth-state event. Every
// callback and event runs on the main thread (through the main-thread queue), and the service is
// used from the main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AuthUser {
    std::string userId;
    std::string displayName;
    bool isAnonymous = true;
    std::vector<std::string> providers;  // provider ids of the linked credentials, e.g. "gc.apple.com"

    bool operator==(const AuthUser&) const = default;
};

struct Credential {
    std::string providerId;  // e.g. GameCenterProviderId
    std::string token;       // what the provider vouches for (its player id)
};

struct AuthResult {
    bool ok = false;
    bool cancelled = false;
    std::optional<AuthUser> user;  // the signed-in user when ok
    std::string error;
};

inline constexpr const char* GameCenterProviderId = "gc.apple.com";
inline constexpr const char* PlayGamesProviderId = "playgames.google.com";

class AuthService {
public:
    using AuthCallback = std::function<void(AuthResult)>;
    using AuthStateListener = std::function<void(const std::optional<AuthUser>& user)>;

    virtual ~AuthService() = default;

    virtual void SignInAnonymously(AuthCallback callback) = 0;
    // Signs in the user the credential belongs to, creating one when the credential is new.
    virtual void SignInWithCredential(const Credential& credential, AuthCallback callback) = 0;
    // Adds the credential to the current user; fails when nobody is signed in or the credential
    // already belongs to another user.
    virtual void LinkWithCredential(const Credential& credential, AuthCallback callback) = 0;
    virtual void SignOut() = 0;
    virtual std::optional<AuthUser> CurrentUser() const = 0;
    // Whether someone is signed in, without copying the user (asked every frame).
    virtual bool SignedIn() const { return CurrentUser().has_value(); }
    // The signed-in user's id into `out` (into the room it has), without copying the user; false,
    // leaving `out` as it was, while nobody is signed in.
    virtual bool CurrentUserId(std::string& out) const {
        auto user = CurrentUser();
        if (!user) return false;
        out = user->userId;
        return true;
    }

    // The listener is called whenever the signed-in user changes, and once soon after
    // registration with the current (possibly remembered) user. Returns a handle for removal.
    virtual int AddAuthStateListener(AuthStateListener listener) = 0;
    virtual void RemoveAuthStateListener(int handle) = 0;

    // The platform's local Game Center player; refused where there is no Game Center.
    virtual void AuthenticateGameCenterLocalPlayer(std::function<void(bool success, std::string error)> callback) = 0;
    // A credential for the local Game Center player, or nullopt and an error.
    virtual void GetGameCenterCredential(
        std::function<void(std::optional<Credential> credential, std::string error)> callback) = 0;
};

}  // namespace platform
