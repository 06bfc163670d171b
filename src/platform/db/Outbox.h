#pragma once
// Documents that could not reach the server yet, kept in a local SQLite file (table "outbox") so
// they survive a restart. One entry per (collection, id): a newer document replaces the older.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

class Outbox {
public:
    struct Entry {
        std::string collection;
        std::string id;
        std::string documentText;
    };

    // nullptr (error names the file, also logged) when the file cannot be used; it is never replaced.
    static std::unique_ptr<Outbox> Open(const std::filesystem::path& path, std::string* error = nullptr);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    bool Put(const std::string& collection, const std::string& id, const std::string& documentText);
    std::optional<std::string> Find(const std::string& collection, const std::string& id);
    std::vector<Entry> List();
    // Removes the entry only while it still holds documentText (a newer one put meanwhile stays).
    bool Remove(const Entry& sent);
    bool Remove(const std::string& collection, const std::string& id);

    const std::filesystem::path& Path() const { return path_; }

private:
    Outbox(std::filesystem::path path, sqlite3* db);

    std::filesystem::path path_;
    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace platform
