// The executable ends a run without tearing the game down; what it stored must be on disk whole:
// the save file closed (nothing beside it), the player's document in it, the event stream complete.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"
#include "platform/db/SqliteDatabase.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Skips blank lines, so an empty line at the end of the stream doesn't hide the last event. A
// missing or empty file gives an empty string, which the caller's parse then rejects.
std::string LastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

TEST(ArenaProcessTest, AHeadlessRunLeavesItsSaveClosedWithThePlayerAndTheWholeEventStream) {
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    const fs::path summary = dir / "summary.json";
    const fs::path events = dir / "events.jsonl";
    // Every path is in single quotes, so the shell keeps one with spaces as a single word. Only
    // standard output reaches the summary file, because anything written to stderr would spoil the
    // JSON.
    const std::string command = std::string("'") + ARENA_EXECUTABLE +
                                "' --headless --match-seconds 3 --seed 1 --json --content '" ARENA_CONTENT_DIR
                                "' --data-dir '" +
                                data.string() + "' --cache-dir '" + (dir / "cache").string() + "' --events '" +
                                events.string() + "' > '" + summary.string() + "' 2>/dev/null";
    // std::system returns a wait status and not the exit code, so it has to be unpacked: first
    // that the program exited by itself, then that its code was 0.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    // SQLite keeps these files beside a database while it is in use and removes them on a clean
    // close or commit, so one left here means the run ended too early.
    for (const char* beside : {"arena.sqlite-wal", "arena.sqlite-shm", "arena.sqlite-journal"})
        EXPECT_FALSE(fs::exists(data / beside)) << beside << " left: the save file was not closed";
    // With exceptions turned off, a line cut short comes back as a discarded value, which the next
    // check reports as a plain failure.
    const nlohmann::json last = nlohmann::json::parse(LastLine(events), nullptr, false);
    ASSERT_FALSE(last.is_discarded()) << "the event stream ends mid-line";
    EXPECT_EQ(last.value("type", ""), "end");

    std::ifstream in(summary);
    const nlohmann::json player = nlohmann::json::parse(in, nullptr, false).value("player", nlohmann::json());
    ASSERT_TRUE(player.is_object()) << "no summary printed";
    EXPECT_GT(player.value("experience", 0), 0) << "the match's rewards were not stored";
    engine::MainThreadQueue queue;
    auto db = platform::SqliteDatabase::Open(data / "arena.sqlite", queue);
    ASSERT_NE(db, nullptr);
    const platform::ReadResult stored = db->GetNow("users", player.value("userId", ""), platform::Source::Default);
    ASSERT_TRUE(stored.ok && stored.document) << "the player is not in the save file";
    // The two fallbacks differ on purpose. If the field were missing on both sides, -1 against -2
    // would still fail, where equal defaults would pass.
    EXPECT_EQ(stored.document->value("Currency", int64_t{-1}), player.value("coins", int64_t{-2}));
    EXPECT_EQ(stored.document->value("Experience", int64_t{-1}), player.value("experience", int64_t{-2}));
}

}  // namespace
