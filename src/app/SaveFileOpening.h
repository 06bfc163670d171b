#pragma once
// The local save file, opened on a thread of its own while the rest of start-up runs: a new file
// costs several disk syncs (tens of milliseconds on a busy disk), and nothing before the managers
// needs it. Take() waits for the opening and hands over its outcome, once.
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "platform/db/SqliteDatabase.h"

namespace engine {
class MainThreadQueue;
}

class SaveFileOpening {
public:
    struct Outcome {
        std::unique_ptr<platform::SqliteDatabase> database;  // null when the file cannot be used
        std::string why;
        platform::SqliteDatabase::OpenProblem problem = platform::SqliteDatabase::OpenProblem::None;
    };

    SaveFileOpening(std::filesystem::path file, engine::MainThreadQueue& queue);
    // Waits for an opening not taken, and closes what it opened.
    ~SaveFileOpening();
    SaveFileOpening(const SaveFileOpening&) = delete;
    SaveFileOpening& operator=(const SaveFileOpening&) = delete;

    Outcome Take();

private:
    std::future<Outcome> opening_;
};
