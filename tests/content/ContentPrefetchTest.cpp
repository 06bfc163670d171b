#include <gtest/gtest.h>

#include <fstream>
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
