/*
 * Holds whole numbers and texts in a map that mirrors a JSON file. The constructor loads the file
 * once, and reads are then answered from memory. A setter that would alter something passes its
 * edit to Change, which applies it, has Save write the whole map to a temporary file and rename it
 * into place, and restores the map if that fails. A file that fails its checks at load leaves the
 * map empty and sets a flag that makes Save try to copy it aside first.
 */
#include "engine/prefs/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Returns true only once the bytes are written and synced and the descriptor has closed without
// error; Save renames the result over the old file on the strength of that.
bool WriteFileDurably(const std::filesystem::path& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        // One write may take only part of the text, so done advances by what it took: 4096 of 5000
        // bytes leaves 904 for the next round.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

Preferences::Preferences(std::filesystem::path dataFolder) : path_(std::move(dataFolder) / kFileName) { Load(); }

void Preferences::Load() {
    std::error_code ec;
    // A missing file is an ordinary first start: the store is empty and not marked damaged.
    if (!std::filesystem::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    const char* problem = nullptr;
    if (!in.good() && !in.eof())
        problem = "cannot be read";
    else if (doc.is_discarded())
        problem = "is not valid JSON";
    else if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
        problem = "has no \"values\" object";
    else if (!doc.contains("version") || doc["version"] != kVersion)
        problem = "has an unknown version";
    if (problem) {
        std::fprintf(stderr, "preferences: %s %s; starting empty and keeping the file until the next change\n",
                     path_.c_str(), problem);
        // damaged_ stays set for the store's life, while damagedFilePending_ is dropped by the
        // first successful Save.
        damaged_ = damagedFilePending_ = true;
        return;
    }
    for (auto& [key, value] : doc["values"].items()) {
        // 3000000000 is whole but above int's 2147483647, so it is skipped just like 1.5 or true.
        if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
            value.get<int64_t>() <= std::numeric_limits<int>::max())
            values_[key] = int(value.get<int64_t>());
        else if (value.is_string())
            values_[key] = value.get<std::string>();
        else
            std::fprintf(stderr, "preferences: %s: \"%s\" is neither a whole number nor a text; skipped\n",
                         path_.c_str(), key.c_str());
    }
}

bool Preferences::Save() {
    nlohmann::json values = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value))
            values[key] = *i;
        else
            values[key] = std::get<std::string>(value);
    }
    const nlohmann::json doc = {{"version", kVersion}, {"values", values}};
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (damagedFilePending_) {
        std::filesystem::path aside = path_;
        aside += ".damaged";
        std::filesystem::copy_file(path_, aside, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            std::fprintf(stderr, "preferences: could not keep a copy of the damaged %s: %s\n", path_.c_str(),
                         ec.message().c_str());
    }
    // Kept beside the target, so the rename stays within one folder and swaps the file in one
    // step.
    std::filesystem::path temp = path_;
    temp += ".tmp";
    if (!WriteFileDurably(temp, doc.dump(2) + "\n")) {
        std::fprintf(stderr, "preferences: cannot write %s: %s\n", temp.c_str(), std::strerror(errno));
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        std::fprintf(stderr, "preferences: cannot replace %s: %s\n", path_.c_str(), ec.message().c_str());
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Cleared only after the rename, so a failed save tries the copy again next time.
    damagedFilePending_ = false;
    return true;
}

int Preferences::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

bool Preferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

// Variants compare kind as well as content: the number 1 does not equal the text "1", so setting
// one over the other is written.
bool Preferences::Holds(const std::string& key, const Value& value) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second == value;
}

bool Preferences::SetInt(const std::string& key, int value) {
    if (Holds(key, value)) return true;
    return Change([&] { values_[key] = value; });
}

bool Preferences::SetString(const std::string& key, const std::string& value) {
    if (Holds(key, value)) return true;
    return Change([&] { values_[key] = value; });
}

bool Preferences::SetInts(const std::vector<std::pair<std::string, int>>& entries) {
    bool changes = false;
    for (const auto& [key, value] : entries) changes = changes || !Holds(key, value);
    if (!changes) return true;
    return Change([&] {
        // A key listed twice ends with its last value.
        for (const auto& [key, value] : entries) values_[key] = value;
    });
}

bool Preferences::DeleteKey(const std::string& key) {
    if (!values_.count(key)) return true;
    return Change([&] { values_.erase(key); });
}

// Writes even when the map is already empty, so it also replaces a damaged file.
bool Preferences::DeleteAll() {
    return Change([&] { values_.clear(); });
}

bool Preferences::Change(const std::function<void()>& edit) {
    // Save reads values_ itself, so the edit has to come first, and this copy is what undoes it.
    auto before = values_;
    edit();
    if (Save()) return true;
    values_ = std::move(before);
    return false;
}

}  // namespace engine
