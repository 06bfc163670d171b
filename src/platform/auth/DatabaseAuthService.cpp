/*
 * Signs users in against a document database and remembers the last one in a local file. Accounts
 * are stored by user id, and a separate claim record ties each credential to one user id;
 * transactions decide who gets a new id or a claim. Database answers come back to lambdas that
 * first check the service still exists, then either Fail or pass the user to SetCurrentUser. That
 * one method updates currentUser_, the file and the listeners, in that order, before the caller's
 * callback runs. The constructor restores the remembered user without asking the database.
 */
#include "platform/auth/DatabaseAuthService.h"
#include "platform/auth/Sha256.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Accounts are keyed by user id and hold what AccountDocument writes; credentials are keyed by
// CredentialKey and hold a userId and a providerId.
const char* kAccounts = "accounts";
const char* kCredentials = "credentials";

// A credential is found by its provider and the digest of its token: the token itself is a secret
// and is never stored.
std::string CredentialKey(const Credential& c) { return c.providerId + ":" + Sha256Hex(c.token); }

bool ValidUserId(const std::string& id) {
    // The lambda takes unsigned char because isalnum is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    return id.size() == DatabaseAuthService::UserIdLength &&
           std::all_of(id.begin(), id.end(), [](unsigned char ch) { return std::isalnum(ch) != 0; });
}

// UserFromDocument reads this back, so the two must change together. The flag is written as the
// integer 1 or 0, the only form the reader accepts.
Document AccountDocument(const AuthUser& user) {
    Document doc = Document::object();
    doc["userId"] = user.userId;
    doc["displayName"] = user.displayName;
    doc["isAnonymous"] = user.isAnonymous ? 1 : 0;
    doc["providers"] = user.providers;
    return doc;
}

// Only a missing or malformed user id rejects the document; other fields fall back to defaults,
// and providers that are not strings are dropped.
std::optional<AuthUser> UserFromDocument(const Document& doc) {
    if (!doc.is_object() || !doc.contains("userId") || !doc["userId"].is_string()) return std::nullopt;
    AuthUser user;
    user.userId = doc["userId"].get<std::string>();
    if (!ValidUserId(user.userId)) return std::nullopt;
    if (doc.contains("displayName") && doc["displayName"].is_string())
        user.displayName = doc["displayName"].get<std::string>();
    // Anonymous unless an integer 0 says otherwise: a stored 0 gives false, while 1, a missing
    // field or the text "0" gives true.
    user.isAnonymous = !doc.contains("isAnonymous") || !doc["isAnonymous"].is_number_integer() ||
                       doc["isAnonymous"].get<int64_t>() != 0;
    if (doc.contains("providers") && doc["providers"].is_array())
        for (const auto& p : doc["providers"])
            if (p.is_string()) user.providers.push_back(p.get<std::string>());
    return user;
}

}  // namespace

DatabaseAuthService::DatabaseAuthService(DocumentDatabase& db, std::filesystem::path dataDir)
    : db_(db), dataDir_(std::move(dataDir)) {
    std::random_device device;
    // Eight draws are mixed into the seed, since a single 32-bit one would allow only about four
    // billion different id sequences.
    std::array<std::random_device::result_type, 8> seed{};
    for (auto& s : seed) s = device();
    std::seed_seq seq(seed.begin(), seed.end());
    idRandom_.seed(seq);

    std::ifstream in(RememberedUserFile());
    // No file simply means nobody is remembered, so this is not reported; a file that cannot be
    // parsed is, and it too leaves nobody signed in.
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto doc = DocumentFromText(text.str());
    auto user = doc ? UserFromDocument(*doc) : std::nullopt;
    if (!user) {
        std::fprintf(stderr, "sign-in: ignoring unreadable %s\n", RememberedUserFile().string().c_str());
        return;
    }
    // Set directly, not through SetCurrentUser: the file already holds this user and no listener
    // can be registered yet. Listeners learn of it from the call AddAuthStateListener posts.
    currentUser_ = std::move(user);
}

DatabaseAuthService::~DatabaseAuthService() { *alive_ = false; }

std::string DatabaseAuthService::NewUserId() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The bounds are inclusive and sizeof counts the closing zero: 62 characters make 63, less 2
    // is 61, the last index.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kAlphabet)) - 2);
    std::lock_guard lock(idMutex_);
    std::string id(UserIdLength, 'A');
    for (auto& ch : id) ch = kAlphabet[pick(idRandom_)];
    return id;
}

std::optional<AuthUser> DatabaseAuthService::CurrentUser() const { return currentUser_; }

// Calls back directly, so a refused argument is answered before the public method returns. The
// current user stays as it was.
void DatabaseAuthService::Fail(AuthCallback& callback, const std::string& error) {
    std::fprintf(stderr, "sign-in: %s\n", error.c_str());
    AuthResult result;
    result.error = error;
    if (callback) callback(std::move(result));
}

void DatabaseAuthService::SignInAnonymously(AuthCallback callback) { SignInAnonymouslyAttempt(3, std::move(callback)); }

// Each attempt draws a fresh id. Starting from 3, two taken ids lead to attempts with 2 and 1
// left; a third taken id is reported as a failure.
void DatabaseAuthService::SignInAnonymouslyAttempt(int attemptsLeft, AuthCallback callback) {
    AuthUser user;
    user.userId = NewUserId();
    user.isAnonymous = true;
    const Document account = AccountDocument(user);
    // Weak, so that a waiting database call does not keep the flag alive: once the service and its
    // alive_ are gone, expired() is true and the answer is dropped before this is touched.
    std::weak_ptr<bool> alive = alive_;
    // Created by a transaction so that an id already taken is never handed out twice.
    db_.RunTransaction(
        kAccounts, user.userId,
        [account](const std::optional<Document>& current) -> std::optional<Document> {
            if (current) return std::nullopt;
            return account;
        },
        [this, alive, user, attemptsLeft, callback = std::move(callback)](TransactionResult r) mutable {
            if (alive.expired()) return;
            if (!r.ok) return Fail(callback, "anonymous sign-in failed: " + r.error);
            if (!r.committed) {
                if (attemptsLeft > 1) return SignInAnonymouslyAttempt(attemptsLeft - 1, std::move(callback));
                return Fail(callback, "anonymous sign-in failed: no free user id");
            }
            // Done before the callback, so a caller asking for CurrentUser there already sees the
            // new user.
            SetCurrentUser(user);
            AuthResult result;
            result.ok = true;
            result.user = user;
            if (callback) callback(std::move(result));
        });
}

void DatabaseAuthService::SignInWithCredential(const Credential& credential, AuthCallback callback) {
    if (credential.providerId.empty() || credential.token.empty())
        return Fail(callback, "credential sign-in failed: empty credential");
    // Drawn outside the transaction so that the claim and the account created after it carry the
    // same id. It goes unused when the credential already has an owner.
    const std::string newId = NewUserId();
    const std::string providerId = credential.providerId;
    std::weak_ptr<bool> alive = alive_;
    db_.RunTransaction(
        kCredentials, CredentialKey(credential),
        [newId, providerId](const std::optional<Document>& current) -> std::optional<Document> {
            if (current) return std::nullopt;  // already someone's: sign in as them
            Document claim = Document::object();
            claim["userId"] = newId;
            claim["providerId"] = providerId;
            return claim;
        },
        [this, alive, newId, providerId, callback = std::move(callback)](TransactionResult r) mutable {
            if (alive.expired()) return;
            if (!r.ok) return Fail(callback, "credential sign-in failed: " + r.error);
            if (r.committed) {
                AuthUser user;
                user.userId = newId;
                user.isAnonymous = false;
                user.providers = {providerId};
                // Only the call whose claim was committed gets here, so two sign-ins racing with
                // the same new credential do not both create an account. The user becomes current
                // once the account is stored.
                db_.Set(kAccounts, newId, AccountDocument(user),
                        [this, alive, user, callback = std::move(callback)](bool ok) mutable {
                            if (alive.expired()) return;
                            if (!ok) return Fail(callback, "credential sign-in failed: account not stored");
                            SetCurrentUser(user);
                            AuthResult result;
                            result.ok = true;
                            result.user = user;
                            if (callback) callback(std::move(result));
                        });
                return;
            }
            // Not committed means the claim existed, and r.document is read as that claim. If it
            // is absent, an empty object takes its place and fails the check below; the reference
            // keeps the temporary alive.
            const Document& claim = r.document ? *r.document : Document::object();
            if (!claim.contains("userId") || !claim["userId"].is_string())
                return Fail(callback, "credential sign-in failed: credential record has no user");
            LoadAccountAndSignIn(claim["userId"].get<std::string>(), std::move(callback));
        });
}

// Signs in as the owner named by a claim. The user comes from the stored account, with its name
// and providers; a missing or malformed account is an error, and none is created in its place.
void DatabaseAuthService::LoadAccountAndSignIn(const std::string& userId, AuthCallback callback) {
    std::weak_ptr<bool> alive = alive_;
    db_.Get(kAccounts, userId, Source::Server,
            [this, alive, userId, callback = std::move(callback)](ReadResult r) mutable {
                if (alive.expired()) return;
                if (!r.ok) return Fail(callback, "credential sign-in failed: " + r.error);
                auto user = r.document ? UserFromDocument(*r.document) : std::nullopt;
                if (!user) return Fail(callback, "credential sign-in failed: no account " + userId);
                // Copied here because the user is moved into the result below.
                SetCurrentUser(*user);
                AuthResult result;
                result.ok = true;
                result.user = std::move(user);
                if (callback) callback(std::move(result));
            });
}

// Works in two transactions: the first claims the credential for this user, the second adds the
// provider to the account. The account is not touched unless the claim succeeds.
void DatabaseAuthService::LinkWithCredential(const Credential& credential, AuthCallback callback) {
    if (!currentUser_) return Fail(callback, "link failed: nobody is signed in");
    if (credential.providerId.empty() || credential.token.empty())
        return Fail(callback, "link failed: empty credential");
    // Fixed at the start, so both transactions work on the same user whatever currentUser_ becomes
    // in between.
    const std::string me = currentUser_->userId;
    const std::string providerId = credential.providerId;
    std::weak_ptr<bool> alive = alive_;
    db_.RunTransaction(
        kCredentials, CredentialKey(credential),
        [me, providerId](const std::optional<Document>& current) -> std::optional<Document> {
            // A claim that is already ours passes and is rewritten with the same values, so
            // linking the same credential twice succeeds.
            if (current && !(current->contains("userId") && (*current)["userId"] == me)) return std::nullopt;
            Document claim = Document::object();
            claim["userId"] = me;
            claim["providerId"] = providerId;
            return claim;
        },
        [this, alive, me, providerId, fallback = currentUser_,
         callback = std::move(callback)](TransactionResult r) mutable {
            if (alive.expired()) return;
            if (!r.ok) return Fail(callback, "link failed: " + r.error);
            if (!r.committed) return Fail(callback, "link failed: the credential belongs to another account");
            // fallback has a value, as the method returned at the top if nobody was signed in.
            AuthUser base = *fallback;
            db_.RunTransaction(
                kAccounts, me,
                [base, providerId](const std::optional<Document>& current) -> std::optional<Document> {
                    // The stored account wins over our copy, which may lack providers added
                    // elsewhere; our copy serves only when there is no readable account.
                    AuthUser user = base;
                    if (current)
                        if (auto stored = UserFromDocument(*current)) user = *stored;
                    // Linking again must not list the provider twice.
                    if (std::find(user.providers.begin(), user.providers.end(), providerId) == user.providers.end())
                        user.providers.push_back(providerId);
                    user.isAnonymous = false;
                    return AccountDocument(user);
                },
                [this, alive, callback = std::move(callback)](TransactionResult a) mutable {
                    if (alive.expired()) return;
                    // Taken from the transaction's document rather than from base, so the current
                    // user matches what was stored.
                    auto user = a.ok && a.committed && a.document ? UserFromDocument(*a.document) : std::nullopt;
                    if (!user) return Fail(callback, "link failed: account not updated: " + a.error);
                    SetCurrentUser(*user);
                    AuthResult result;
                    result.ok = true;
                    result.user = std::move(user);
                    if (callback) callback(std::move(result));
                });
        });
}

// The account stays in the database. A guest with no linked credential cannot be reached again
// from here, since SignInAnonymously makes a new id each time.
void DatabaseAuthService::SignOut() {
    if (!currentUser_) return;
    SetCurrentUser(std::nullopt);
}

void DatabaseAuthService::SetCurrentUser(std::optional<AuthUser> user) {
    // Compared before the move and over the whole user: linking a provider raises the event
    // although the id is the same, while signing in again as an identical user only rewrites the
    // file.
    const bool changed = user != currentUser_;
    currentUser_ = std::move(user);
    if (currentUser_)
        Remember();
    else
        Forget();
    if (changed) RaiseAuthState();
}

// Needs currentUser_ to be set, which SetCurrentUser checks. A failed write is only logged, and
// the user stays signed in for this run.
void DatabaseAuthService::Remember() const {
    std::error_code ec;
    // The error is not looked at here: without the directory, the write below fails and is
    // reported.
    std::filesystem::create_directories(dataDir_, ec);
    const auto path = RememberedUserFile();
    const auto temp = std::filesystem::path(path.string() + ".tmp");
    {
        // The enclosing block closes the file before the rename, so its contents are flushed first
        // and Windows does not refuse to move an open file.
        std::ofstream out(temp, std::ios::trunc);
        out << DocumentToText(AccountDocument(*currentUser_)) << '\n';
        if (!out) {
            std::fprintf(stderr, "sign-in: cannot write %s\n", temp.string().c_str());
            return;
        }
    }
    // Renamed into place, so a crash never leaves half a file.
    std::filesystem::rename(temp, path, ec);
    if (ec) std::fprintf(stderr, "sign-in: cannot write %s: %s\n", path.string().c_str(), ec.message().c_str());
}

void DatabaseAuthService::Forget() const {
    std::error_code ec;
    std::filesystem::remove(RememberedUserFile(), ec);
}

void DatabaseAuthService::RaiseAuthState() {
    // Copied: a listener may add or remove listeners.
    auto listeners = listeners_;
    // A listener removed earlier in this round is skipped, and one added during it waits for its
    // own posted call. Each gets currentUser_ as it stands at its turn, which an earlier listener
    // may have changed.
    for (auto& [handle, listener] : listeners)
        if (listeners_.count(handle)) listener(currentUser_);
}

int DatabaseAuthService::AddAuthStateListener(AuthStateListener listener) {
    const int handle = nextListener_++;
    listeners_[handle] = std::move(listener);
    std::weak_ptr<bool> alive = alive_;
    // Posted, so the caller has the handle before the first call. The listener is looked up again
    // by handle, so removing it in the meantime cancels that call, and it hears the user current
    // at that later moment.
    db_.Queue().Post([this, alive, handle] {
        if (alive.expired()) return;
        auto it = listeners_.find(handle);
        if (it != listeners_.end()) it->second(currentUser_);
    });
    return handle;
}

void DatabaseAuthService::RemoveAuthStateListener(int handle) { listeners_.erase(handle); }

void DatabaseAuthService::AuthenticateGameCenterLocalPlayer(std::function<void(bool, std::string)> callback) {
    // Posted so the refusal arrives after this method returns. The lambda uses nothing of the
    // service, so it needs no alive check.
    db_.Queue().Post([callback = std::move(callback)] {
        if (callback) callback(false, "Game Center is not available on this platform");
    });
}

void DatabaseAuthService::GetGameCenterCredential(
    std::function<void(std::optional<Credential>, std::string)> callback) {
    db_.Queue().Post([callback = std::move(callback)] {
        if (callback) callback(std::nullopt, "Game Center is not available on this platform");
    });
}

}  // namespace platform
