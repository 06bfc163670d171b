#pragma once
// Shared by the database and sign-in tests: a temporary folder, draining the main-thread queue
// until a request has completed, and the test server's connection string.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "support/TempDir.h"

namespace dbtest {

using TempDir = testsupport::TempDir;

// Runs frames (drains) until done() holds; false when it did not within the limit (a guard
// against a hang, not a speed check).
template <class Done>
bool DrainUntil(engine::MainThreadQueue& queue, Done done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The test server, or empty when none is configured.
inline std::string TestDatabaseUrl() {
    const char* url = std::getenv("ARENA_TEST_DATABASE_URL");
    return url ? url : "";
}

inline std::string RandomName(const std::string& prefix) {
    std::random_device rd;
    std::uniform_int_distribution<int> digit(0, 35);
    std::string s = prefix;
    for (int i = 0; i < 10; ++i) s += "0123456789abcdefghijklmnopqrstuvwxyz"[digit(rd)];
    return s;
}

}  // namespace dbtest
