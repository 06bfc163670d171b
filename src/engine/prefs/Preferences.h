#pragma once
// The device's small key/value store ("Language", "MusicOn", ...): whole numbers and texts by key,
// kept in <dataFolder>/preferences.json as {"version": 1, "values": {key: number or text}}.
// Every change is written at once, atomically (a temporary file renamed over the old one); a
// change to the value already held writes nothing.
//
// A damaged file (unreadable JSON, wrong shape or version) is logged and read as empty. It is left
// on disk untouched until the next successful change, which first keeps a copy of it beside it as
// preferences.json.damaged and then replaces it. Single entries of the wrong kind are logged and skipped.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Preferences {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kFileName = "preferences.json";

    // Reads the file in `dataFolder` (created at the first write when missing).
    explicit Preferences(std::filesystem::path dataFolder);

    // A key holding a text reads as `fallback` through GetInt, and the other way round.
    int GetInt(const std::string& key, int fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const;

    // Each returns false (logged) and changes nothing when the file could not be written.
    bool SetInt(const std::string& key, int value);
    bool SetString(const std::string& key, const std::string& value);
    // Several entries in one write (one disk sync): all are kept, or none when the file could not be written.
    bool SetInts(const std::vector<std::pair<std::string, int>>& entries);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    const std::filesystem::path& path() const { return path_; }
    // The file was there but could not be read when this store was opened.
    bool loadedDamaged() const { return damaged_; }

private:
    using Value = std::variant<int, std::string>;
    void Load();
    bool Save();
    bool Change(const std::function<void()>& edit);
    bool Holds(const std::string& key, const Value& value) const;

    std::filesystem::path path_;
    std::map<std::string, Value> values_;
    bool damaged_ = false;
    bool damagedFilePending_ = false;  // the damaged file is still on disk, not yet copied aside
};

}  // namespace engine
