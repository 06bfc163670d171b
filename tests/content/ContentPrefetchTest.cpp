#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/ContentPrefetch.h"
#include "support/TempDir.h"

namespace {

struct FileCase {
    const char* name;
    const char* text;  // nullptr: no such file
};

const FileCase kFiles[] = {
    {"good.json", R"({"version": 1, "list": [1, 2, 3]})"},
    {"broken.json", R"({"version": 1, "list": [1, 2)"},
    {"missing.json", nullptr},
    {"sprites/nested.json", R"({"sprites": {}})"},
};

struct ContentPrefetchTest : ::testing::Test {
    testsupport::TempDir dir{"arena-prefetch"};
    std::vector<std::string> names;
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "sprites");
        for (const auto& f : kFiles) {
            names.push_back(f.name);
            if (f.text) std::ofstream(dir.path() / f.name) << f.text;
        }
    }
    void ExpectSameAsParse(const ContentPrefetch::Parsed& got, const std::string& name) {
        const ContentPrefetch::Parsed direct = ContentPrefetch::Parse(dir.path() / name);
        EXPECT_EQ(got.opened, direct.opened);
        EXPECT_EQ(got.doc, direct.doc);
        EXPECT_EQ(got.parseError, direct.parseError);
    }
};

}  // namespace

// Whether a file's thread or the caller parses it, the answer is the file's own, errors included.
TEST_F(ContentPrefetchTest, EveryFileReadsAsParsedDirectlyWhoeverParsesIt) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ContentPrefetch prefetch;
        prefetch.Start(dir.path(), names);
        // Taken in reverse order, so some are asked for before their thread has begun.
        for (auto it = names.rbegin(); it != names.rend(); ++it) ExpectSameAsParse(prefetch.Take(*it), *it);
        ExpectSameAsParse(prefetch.Take("good.json"), "good.json");  // asked twice, or never started
    }
    const ContentPrefetch::Parsed good = ContentPrefetch::Parse(dir.path() / "good.json");
    EXPECT_TRUE(good.opened);
    EXPECT_EQ(good.doc["list"].size(), 3u);
    EXPECT_FALSE(ContentPrefetch::Parse(dir.path() / "missing.json").opened);
    EXPECT_FALSE(ContentPrefetch::Parse(dir.path() / "broken.json").parseError.empty());
}

// A loader that stops early (a broken file) leaves files untaken: going away neither hangs nor
// leaves a thread reading.
TEST_F(ContentPrefetchTest, FilesNeverTakenAreLeftBehindCleanly) {
    for (int round = 0; round < 20; ++round) {
        ContentPrefetch prefetch;
        prefetch.Start(dir.path(), names);
        if (round % 2) ExpectSameAsParse(prefetch.Take("broken.json"), "broken.json");
    }
}

// The check runs on every valid file, on its thread or in Take, and only there: its refusal comes
// with the file whoever parsed it.
TEST_F(ContentPrefetchTest, TheCheckOfEachValidFileComesWithItWhoeverParsedIt) {
    auto check = [](const std::string& relative, const nlohmann::json& doc) -> std::optional<ContentPrefetch::Refusal> {
        if (!doc.contains("list")) return std::nullopt;
        try {
            throw std::runtime_error(relative + " has " + std::to_string(doc["list"].size()));
        } catch (...) {
            return ContentPrefetch::Refusal{"list", std::current_exception()};
        }
    };
    auto said = [](const ContentPrefetch::Parsed& p) -> std::string {
        if (!p.refused) return "";
        try {
            std::rethrow_exception(p.refused->error);
        } catch (const std::exception& e) {
            return p.refused->entry + ": " + e.what();
        }
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ContentPrefetch prefetch;
        prefetch.Start(dir.path(), names, check);
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            const ContentPrefetch::Parsed got = prefetch.Take(*it);
            ExpectSameAsParse(got, *it);
            EXPECT_EQ(said(got), *it == "good.json" ? "list: good.json has 3" : "") << *it;
        }
        EXPECT_EQ(said(prefetch.Take("good.json")), "list: good.json has 3");  // parsed in Take
    }
}
