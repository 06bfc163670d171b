#pragma once
// The player document. Everything a player owns lives in one map (`yourData`) that every manager
// reads through Read/ReadAmount and changes through Write; the whole map is saved to the "users"
// collection two frames after the last change and loaded once a user is signed in. The game
// settings ("gamesettings"/"settings") are read from the server once per start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/DocumentValues.h"
#include "engine/core/Sequence.h"

namespace engine {
class Behaviour;
}  // namespace engine
class AccountServices;

class PlayerDocument {
public:
    // `host` runs the save's frame waits; both outlive the document.
    PlayerDocument(const AccountServices& services, engine::Behaviour& host);
    ~PlayerDocument();
    PlayerDocument(const PlayerDocument&) = delete;
    PlayerDocument& operator=(const PlayerDocument&) = delete;

    // The value under `key`, or null when absent.
    Value Read(const std::string& key) const;
    // The value under `key` where it is stored, or null when absent: no copy, for readers in the
    // match's steady state. Valid until the document next changes.
    const Value* Find(const std::string& key) const { return FindField(*yourData, key); }
    // Only while a user is signed in: stores the value and starts a save. Otherwise nothing.
    void Write(const std::string& key, Value data);
    // Write in place: only while a user is signed in, `edit` changes the map stored under `key`
    // (made an empty map first when it holds anything else) and a save starts; returns whether
    // it ran. Copies nothing, so a change made at every run's end costs no allocation once the
    // fields exist. `edit` must not touch the document otherwise.
    template <class Edit>
    bool EditMap(const std::string& key, Edit edit) {
        if (!WritableMap()) return false;
        Value& v = (*yourData)[key];
        if (!v.is_object()) v = Value::object();
        edit(v);
        Changed();
        return true;
    }
    // 0 when absent or when the value's text is not a 32-bit whole number.
    int32_t ReadAmount(const std::string& key) const;
    // The game setting under `key`, or null.
    Value ReadSettings(const std::string& key) const;
    // The game setting under `key` where it is stored, or null: no copy and no key text made,
    // for the run's end.
    const Value* FindSetting(std::string_view key) const;
    // Restarts the coalesced save: two end-of-frame waits, then one whole-document save.
    void SaveGameToCloud();
    bool IsLoaded() const { return loadedData; }
    // Empties the player document and writes "deleted" = 1.
    void EraseYourData();
    // "unnamed" when the document has no "username".
    std::string GetUsername() const;
    // True when the document holds a non-empty "username".
    bool HasUsername() const;

    void AddStat(const std::string& key, int32_t amount, bool increment);
    int32_t GetStat(const std::string& key) const;

    // How a read of the player document ended.
    enum class Fetch { Loaded, Unreachable, Damaged };
    // Reads the signed-in user's document (a database is required): a stored one replaces the map, none (a new player)
    // leaves it as it is; then `done(Loaded)`. A failed read gives Unreachable (logged). A stored text that cannot
    // be read is first copied, exactly, to "damaged"/"users/<id>" and the map is left as it is: Damaged (or
    // Unreachable when the copy could not be stored, so that nothing overwrites it).
    void FetchYourUser(std::function<void(Fetch)> done);
    // The merge rule against the anonymous progress kept at a link, then the load hooks in the
    // order they were added.
    void ApplyLoaded();
    // Reads the game settings from the server (unreadable or without a database: left empty), then `done`.
    void FetchSettings(std::function<void()> done);

    // Run, in the order added, each time a player document has loaded.
    void AddLoadHook(std::function<void()> hook) { loadHooks_.push_back(std::move(hook)); }

    // A shared map: while an anonymous account links, the cached data is the very same map, not a copy.
    std::shared_ptr<Value> yourData;
    std::shared_ptr<Value> cachedDataOnTransition;
    bool loadedData = false;
    Value settings = Value::object();
    bool foundSettings = false;
    // Saves made so far (the whole document sent to "users").
    int savesMade = 0;
    // True while a change made since loading has not been stored: a save failed (a full disk, a
    // server that refused it) or is still on its way.
    bool HasUnsavedProgress() const { return savedChange_ < lastChange_; }
    // Seconds before a failed save is tried again with the newest document.
    float saveRetrySeconds = 5.0f;
    // Shown once when saves start failing (again once one has got through).
    static constexpr const char* kSaveFailedMessage = "Your progress could not be saved. Retrying..";
    // Shown when the stored document cannot be read: it is kept aside and the player starts afresh.
    static constexpr const char* kDamagedMessage =
        "Your saved progress could not be read. It was put aside untouched; you start afresh.";
    // Successful player-document reads applied through ApplyLoaded.
    int loadsCompleted = 0;

private:
    // EditMap's parts: whether writes count now (a map made of a damaged document), and the
    // change's bookkeeping and save.
    bool WritableMap();
    void Changed();

    engine::Sequence SaveGame();
    engine::Sequence RetrySave();
    void SaveDone(int64_t change, bool ok);
    void KeepDamagedAside(const std::string& userId, std::string text, const std::string& reason,
                          std::function<void(Fetch)> done);

    const AccountServices& services_;
    engine::Behaviour& host_;
    engine::SequenceHandle saveHandle_;
    engine::SequenceHandle retryHandle_;
    std::string saveUserId_;   // the id the last save went to, kept for its room
    int64_t lastChange_ = 0;   // counts the writes made since loading
    int64_t savedChange_ = 0;  // the newest of them known to be stored
    bool failureShown_ = false;
    std::vector<std::function<void()>> loadHooks_;
    // Completions check this token: a request may outlive the document.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
