/*
 * Holds the signed-in player's document in memory and keeps the stored copy in step with it. Edits
 * change `yourData` and go through Changed, which numbers the change and restarts a short wait,
 * after which SaveGame uploads the whole map; SaveDone notes the newest change stored or starts a
 * retry. Loading runs the other way: FetchYourUser fills the map, then ApplyLoaded picks between
 * it and the cached one and sets `loadedData`, without which nothing is uploaded. The game
 * settings are read separately and aren't written back here.
 */
#include "account/PlayerDocument.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "account/AccountServices.h"
#include "account/DocumentKeys.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Saturating.h"
#include "platform/db/DocumentDatabase.h"

PlayerDocument::PlayerDocument(const AccountServices& services, engine::Behaviour& host)
    : yourData(std::make_shared<Value>(Value::object())),
      cachedDataOnTransition(std::make_shared<Value>(Value::object())),
      services_(services),
      host_(host) {}

PlayerDocument::~PlayerDocument() {
    *alive_ = false;
    // Saves hand the database a raw `this`, which the alive flag doesn't cover, so their callbacks
    // have to be withdrawn here.
    platform::DocumentDatabase::ForgetSaves(this);
}

// Returns a copy, so changing the result doesn't touch the document. A missing key gives a null
// value.
Value PlayerDocument::Read(const std::string& key) const {
    const Value* v = FindField(*yourData, key);
    return v ? *v : Value();
}

// Does nothing when nobody is signed in: the value is dropped, not kept for later.
void PlayerDocument::Write(const std::string& key, Value data) {
    if (!WritableMap()) return;
    (*yourData)[key] = std::move(data);
    Changed();
}

bool PlayerDocument::WritableMap() {
    if (!services_.IsAuthenticated()) return false;
    // Indexing by key needs an object, so any other kind of value is replaced by an empty map
    // first.
    if (!yourData->is_object()) *yourData = Value::object();
    return true;
}

void PlayerDocument::Changed() {
    // Changes before the load aren't numbered, because SaveGame stops while `loadedData` is false.
    if (loadedData) ++lastChange_;
    SaveGameToCloud();
}

int32_t PlayerDocument::ReadAmount(const std::string& key) const {
    const Value* v = FindField(*yourData, key);
    return v ? ValueToInt32(*v) : 0;
}

Value PlayerDocument::ReadSettings(const std::string& key) const {
    const Value* v = FindSetting(key);
    return v ? *v : Value();
}

// The pointer leads into `settings` and is valid until FetchSettings replaces them, so callers
// shouldn't keep it.
const Value* PlayerDocument::FindSetting(std::string_view key) const {
    if (!settings.is_object()) return nullptr;
    const auto it = settings.find(key);
    return it == settings.end() ? nullptr : &*it;
}

void PlayerDocument::SaveGameToCloud() {
    host_.StopSequence(saveHandle_);
    saveHandle_ = host_.StartSequence(SaveGame());
}

engine::Sequence PlayerDocument::SaveGame() {
    // Every write restarts this wait, so a burst of changes leaves one upload.
    co_await engine::WaitEndOfFrame();
    co_await engine::WaitEndOfFrame();
    // Before the load the map may be empty or incomplete, and uploading it could overwrite the
    // player's stored document.
    if (!loadedData) co_return;
    if (!services_.IsAuthenticated()) {
        AccountLog("Save skipped: nobody is signed in");
        co_return;
    }
    // Fills a member string, so its storage can be reused from one save to the next.
    services_.GetUserId(saveUserId_);
    const std::string& userId = saveUserId_;
    // Stored only when it differs: a string value is a heap object of its own.
    if (Value& id = (*yourData)[DocumentKeys::kUserId]; !id.is_string() || id.get_ref<const std::string&>() != userId)
        id = userId;
    ++savesMade;
    if (!services_.db) co_return;
    // Saved through room kept from the last save: no copy of the document, no allocation.
    services_.db->Save(
        "users", userId, *yourData,
        [](void* self, int64_t change, bool ok) { static_cast<PlayerDocument*>(self)->SaveDone(change, ok); }, this,
        lastChange_);
}

// Answers may arrive out of order, so `change` tells which state each one was about. If change 7
// is stored and 5 succeeds afterwards, the maximum keeps savedChange_ at 7; if 5 fails instead, 5
// < 7 and the failure is ignored.
void PlayerDocument::SaveDone(int64_t change, bool ok) {
    if (ok) {
        savedChange_ = std::max(savedChange_, change);
        failureShown_ = false;
        return;
    }
    if (change < savedChange_ || !HasUnsavedProgress()) return;  // a newer save already got through
    std::fprintf(stderr, "CloudManager: saving the player document failed; trying again in %.0f s\n",
                 static_cast<double>(saveRetrySeconds));
    // One pop-up for a run of failures; the next successful save arms it again.
    if (!failureShown_) {
        failureShown_ = true;
        AccountPopUp(kSaveFailedMessage);
    }
    // The retry sends the document as it is then, so the newest changes are the ones kept.
    host_.StopSequence(retryHandle_);
    retryHandle_ = host_.StartSequence(RetrySave());
}

engine::Sequence PlayerDocument::RetrySave() {
    co_await engine::Wait(saveRetrySeconds);
    // Checked again after the wait, since another save may have got through meanwhile. A retry
    // that fails comes back through SaveDone, so the attempts go on at this interval until one
    // succeeds.
    if (HasUnsavedProgress()) SaveGameToCloud();
}

void PlayerDocument::EraseYourData() {
    *yourData = Value::object();
    // Written after the map is emptied, so that the mark survives and the write starts the upload.
    // SaveGame adds the user id again.
    Write(DocumentKeys::kDeleted, 1);
}

std::string PlayerDocument::GetUsername() const {
    const Value* name = FindField(*yourData, DocumentKeys::kUsername);
    // A missing or null name gives "unnamed", but a stored empty string is returned as it is;
    // HasUsername counts that one as no name.
    return name && !name->is_null() ? ValueText(*name) : "unnamed";
}

bool PlayerDocument::HasUsername() const {
    const Value* name = FindField(*yourData, DocumentKeys::kUsername);
    return name && !name->is_null() && !ValueText(*name).empty();
}

// With a stored 5 and an amount of 3, `increment` gives 8 and a plain set gives 3. A missing stat
// counts as 0, and the sum stops at the int32 limit instead of wrapping.
void PlayerDocument::AddStat(const std::string& key, int32_t amount, bool increment) {
    EditMap(DocumentKeys::kStats, [&](Value& stats) {
        // A stat already there is set in place: indexing copies the key, and a long key is a heap copy.
        const auto it = stats.find(key);
        const int32_t value =
            increment ? engine::SaturatingAdd(it != stats.end() ? ValueToInt32(*it) : 0, amount) : amount;
        if (it != stats.end())
            *it = value;
        else
            stats[key] = value;
    });
}

int32_t PlayerDocument::GetStat(const std::string& key) const {
    const Value* stats = FindField(*yourData, DocumentKeys::kStats);
    const Value* v = stats ? FindField(*stats, key) : nullptr;
    return v ? ValueToInt32(*v) : 0;
}

void PlayerDocument::FetchYourUser(std::function<void(Fetch)> done) {
    // Kept by the callback, so messages and a damaged copy name the user who was asked for, even
    // if the sign-in has changed since.
    const std::string userId = services_.GetUserId();
    std::weak_ptr<bool> alive = alive_;
    services_.db->Get("users", userId, platform::Source::Default,
                      [this, alive, userId, done = std::move(done)](platform::ReadResult result) mutable {
                          if (auto a = alive.lock(); !a || !*a) return;
                          // Tested before the plain failure below, because a damaged document also
                          // arrives with `ok` false.
                          if (!result.ok && result.damagedText) {
                              KeepDamagedAside(userId, std::move(*result.damagedText), result.error, std::move(done));
                              return;
                          }
                          if (!result.ok) {
                              std::fprintf(stderr, "CloudManager: reading users/%s failed: %s\n", userId.c_str(),
                                           result.error.c_str());
                              done(Fetch::Unreachable);
                              return;
                          }
                          // A stored document replaces the map; without one (a new player) the map stays.
                          if (result.document && result.document->is_object())
                              yourData = std::make_shared<Value>(std::move(*result.document));
                          // Also reached when no document is stored, so Loaded means that the read
                          // worked, not that the player existed.
                          done(Fetch::Loaded);
                      });
}

// Appends the unreadable text to "damaged"/"users/<id>" and calls `done` after the transaction has
// answered. Damaged is reported once the copy is committed, since the caller may then start with a
// fresh document.
void PlayerDocument::KeepDamagedAside(const std::string& userId, std::string text, const std::string& reason,
                                      std::function<void(Fetch)> done) {
    const std::string keptAs = "users/" + userId;
    const int64_t at =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    Value copy = {
        {"collection", "users"}, {"id", userId}, {"reason", reason}, {"keptAt", at}, {"text", std::move(text)}};
    std::weak_ptr<bool> alive = alive_;
    // Every copy is appended: a document damaged twice keeps both.
    services_.db->RunTransaction(
        "damaged", keptAs,
        [copy](const std::optional<platform::Document>& current) -> std::optional<platform::Document> {
            platform::Document kept = current && current->is_object() ? *current : platform::Document::object();
            // A missing list, or one that isn't an array, starts empty; push_back needs an array.
            if (!kept.contains("copies") || !kept["copies"].is_array()) kept["copies"] = platform::Document::array();
            kept["copies"].push_back(copy);
            return kept;
        },
        [alive, userId, keptAs, reason, done = std::move(done)](platform::TransactionResult result) {
            if (auto a = alive.lock(); !a || !*a) return;
            if (!result.ok || !result.committed) {
                std::fprintf(stderr,
                             "CloudManager: the stored document users/%s cannot be read (%s) and could not be put "
                             "aside (%s); not going on, so that nothing overwrites it\n",
                             userId.c_str(), reason.c_str(), result.error.c_str());
                // Reported as Unreachable, not Damaged: the stored text is still the sole copy,
                // and a fresh start would save over it.
                done(Fetch::Unreachable);
                return;
            }
            std::fprintf(stderr,
                         "CloudManager: the stored document users/%s cannot be read (%s); its text is kept untouched "
                         "as damaged/%s and the player starts afresh\n",
                         userId.c_str(), reason.c_str(), keptAs.c_str());
            done(Fetch::Damaged);
        });
}

// Settles which map the player goes on with by comparing high scores; a missing one counts as 0.
// With 500 cached and 300 loaded the cache wins and is uploaded; with 300 on both sides the loaded
// document stays.
void PlayerDocument::ApplyLoaded() {
    const Value* cachedScore = FindField(*cachedDataOnTransition, DocumentKeys::kHiscore);
    const Value* loadedScore = FindField(*yourData, DocumentKeys::kHiscore);
    const int64_t a = cachedScore ? ValueToInt64(*cachedScore) : 0;
    const int64_t b = loadedScore ? ValueToInt64(*loadedScore) : 0;
    // An empty cache (no link under way) never replaces what was loaded: a stored negative score
    // would otherwise wipe the player's document.
    const bool cacheHoldsData = cachedDataOnTransition->is_object() && !cachedDataOnTransition->empty();
    if (b < a && cacheHoldsData) {
        // Both pointers now share one map, so an edit through either shows in the other.
        yourData = cachedDataOnTransition;
        // Counted by hand, because Changed skips the count until `loadedData` is set. The save
        // started next waits for the ends of two frames, by which time the flag below is true.
        ++lastChange_;
        SaveGameToCloud();
    }
    loadedData = true;
    ++loadsCompleted;
    // Run last, so a hook sees the chosen map with `loadedData` already set and can write to it.
    for (const auto& hook : loadHooks_) hook();
}

void PlayerDocument::FetchSettings(std::function<void()> done) {
    // Cleared before the read, so after a failure lookups find no setting rather than an old
    // value.
    settings = Value::object();
    foundSettings = false;
    if (!services_.db) {
        std::fprintf(stderr, "CloudManager: no database for the game settings\n");
        done();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    services_.db->Get(
        "gamesettings", "settings", platform::Source::Server,
        [this, alive, done = std::move(done)](platform::ReadResult result) {
            if (auto a = alive.lock(); !a || !*a) return;
            if (result.ok) {
                settings =
                    result.document && result.document->is_object() ? std::move(*result.document) : Value::object();
                // Set even when no document exists: it records that the server answered. A failed
                // read leaves it false, and `done` is called either way.
                foundSettings = true;
            } else {
                std::fprintf(stderr, "CloudManager: reading the game settings failed: %s\n", result.error.c_str());
            }
            done();
        });
}
