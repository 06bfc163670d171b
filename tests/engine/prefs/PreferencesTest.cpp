/*
 * Exercises a store of ints and strings that is kept as JSON in a folder, mostly by changing it
 * through one Preferences object and reading it back through another opened on the same folder.
 * The objects share nothing in these tests but the file on disk, so what the second one answers
 * shows what the first one saved. The failure cases give the store a damaged file, entries it
 * can't hold, or a path where no folder can be, and then check both the returned result and what
 * the store still answers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/Preferences.h"
#include "support/TempDir.h"

using engine::Preferences;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, so comparisons are exact. A file that can't be
// opened reads as an empty string, not as an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct PreferencesTest : ::testing::Test {
    testsupport::TempDir dir{"arena-prefs"};
    // Initialised from dir, so dir has to stay declared above it.
    const fs::path& folder = dir.path();
};

}  // namespace

TEST_F(PreferencesTest, ValuesOutliveTheStore) {
    {
        Preferences prefs(folder);
        EXPECT_FALSE(prefs.HasKey("Language"));
        EXPECT_EQ(prefs.GetInt("Language", 7), 7);
        ASSERT_TRUE(prefs.SetInt("Language", 1));
        ASSERT_TRUE(prefs.SetInt("MusicOn", 0));
        ASSERT_TRUE(prefs.SetString("Name", "Pelle äö"));
        ASSERT_TRUE(prefs.SetInt("Language", -2));  // overwrite
    }
    Preferences again(folder);
    EXPECT_FALSE(again.loadedDamaged());
    // The second write to the key wins, and the sign survives the trip through the file.
    EXPECT_EQ(again.GetInt("Language"), -2);
    EXPECT_TRUE(again.HasKey("MusicOn"));
    EXPECT_EQ(again.GetInt("MusicOn", 1), 0) << "a stored 0 is not the fallback";
    EXPECT_EQ(again.GetString("Name"), "Pelle äö");
    // Kinds don't mix: a text read as a number gives the fallback, and the other way round.
    EXPECT_EQ(again.GetInt("Name", 5), 5);
    EXPECT_EQ(again.GetString("Language", "none"), "none");
    // Saving goes through a temporary file that is renamed into place, so none may remain after it
    // succeeds.
    EXPECT_FALSE(fs::exists(folder / "preferences.json.tmp"));
}

TEST_F(PreferencesTest, DeletesArePersisted) {
    {
        Preferences prefs(folder);
        prefs.SetInt("AudioOn", 1);
        prefs.SetInt("MusicOn", 1);
        prefs.SetString("Left", "x");
        ASSERT_TRUE(prefs.DeleteKey("AudioOn"));
        // Deleting a key that isn't there counts as success, since the wanted result already
        // holds.
        EXPECT_TRUE(prefs.DeleteKey("NeverSet"));
    }
    {
        Preferences prefs(folder);
        EXPECT_FALSE(prefs.HasKey("AudioOn"));
        EXPECT_TRUE(prefs.HasKey("MusicOn"));
        ASSERT_TRUE(prefs.DeleteAll());
        EXPECT_FALSE(prefs.HasKey("MusicOn"));
    }
    // A third store is needed because the check above only shows that the keys left the memory of
    // the store that deleted them.
    Preferences prefs(folder);
    EXPECT_FALSE(prefs.HasKey("MusicOn"));
    EXPECT_FALSE(prefs.HasKey("Left"));
}

TEST_F(PreferencesTest, DamagedFileReadsEmptyAndIsKeptUntilTheNextChange) {
    const fs::path file = folder / "preferences.json";
    // Three ways to be damaged: JSON cut off in the middle of a key, valid JSON that is an array
    // and not an object, and a well-formed object with a version that isn't accepted.
    for (const std::string& damaged : {std::string("{\"version\": 1, \"values\": {\"Lang"), std::string("[1, 2]"),
                                       std::string("{\"version\": 9, \"values\": {}}")}) {
        SCOPED_TRACE(damaged);
        { std::ofstream(file, std::ios::binary) << damaged; }
        {
            Preferences prefs(folder);
            EXPECT_TRUE(prefs.loadedDamaged());
            EXPECT_FALSE(prefs.HasKey("Language"));
            EXPECT_EQ(prefs.GetInt("Language", 3), 3);
        }
        EXPECT_EQ(ReadAll(file), damaged) << "opening does not overwrite";

        Preferences prefs(folder);
        ASSERT_TRUE(prefs.SetInt("Language", 1));
        // The folder is reused for all three texts, so this also needs the copy from the previous
        // round to be replaced.
        EXPECT_EQ(ReadAll(folder / "preferences.json.damaged"), damaged) << "a copy is kept for a look later";
        Preferences after(folder);
        EXPECT_FALSE(after.loadedDamaged());
        EXPECT_EQ(after.GetInt("Language"), 1);
    }
}

TEST_F(PreferencesTest, EntriesOfTheWrongKindAreSkipped) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the store opens it.
    std::ofstream(folder / "preferences.json")
        << R"({"version": 1, "values": {"Language": 1, "Volume": 0.5, "Flag": true, "Big": 99999999999, "Name": "a"}})";
    Preferences prefs(folder);
    // Skipping single entries is not damage: the rest of the file is still used.
    EXPECT_FALSE(prefs.loadedDamaged());
    EXPECT_EQ(prefs.GetInt("Language"), 1);
    EXPECT_EQ(prefs.GetString("Name"), "a");
    EXPECT_FALSE(prefs.HasKey("Volume"));
    EXPECT_FALSE(prefs.HasKey("Flag"));
    // 99999999999 is beyond the largest 32-bit int, 2147483647, so the entry is dropped and not
    // cut down to some other number.
    EXPECT_FALSE(prefs.HasKey("Big"));
}

TEST_F(PreferencesTest, FailedWriteChangesNothing) {
    // A plain file stands where the store needs its folder, so nothing can be created beneath it
    // and saving fails.
    std::ofstream(folder / "notAFolder") << "x";
    Preferences prefs(folder / "notAFolder");
    EXPECT_FALSE(prefs.SetInt("Language", 1));
    // A value that couldn't be saved must not stay in memory either, or the store would answer
    // differently from its file.
    EXPECT_FALSE(prefs.HasKey("Language"));
}

TEST_F(PreferencesTest, SeveralEntriesAreKeptTogetherOrNotAtAll) {
    {
        Preferences prefs(folder);
        ASSERT_TRUE(prefs.SetString("Language", "text"));
        ASSERT_TRUE(prefs.SetInts({{"Language", 1}, {"MusicOn", 1}, {"AudioOn", 0}}));
    }
    Preferences again(folder);
    EXPECT_EQ(again.GetInt("Language"), 1) << "a text entry becomes a number";
    EXPECT_EQ(again.GetInt("MusicOn"), 1);
    EXPECT_TRUE(again.HasKey("AudioOn"));

    std::ofstream(folder / "notAFolder") << "x";
    Preferences unwritable(folder / "notAFolder");
    EXPECT_FALSE(unwritable.SetInts({{"MusicOn", 1}, {"AudioOn", 1}}));
    EXPECT_FALSE(unwritable.HasKey("MusicOn"));
    EXPECT_FALSE(unwritable.HasKey("AudioOn"));
}

// Each write replaces the file (a new one renamed over it), so an unchanged file is one not written.
TEST_F(PreferencesTest, SettingTheHeldValueWritesNothing) {
    Preferences prefs(folder);
    ASSERT_TRUE(prefs.SetInt("MusicOn", 1));
    ASSERT_TRUE(prefs.SetString("Name", "a"));
    const fs::path file = folder / Preferences::kFileName;
    const std::string written = ReadAll(file);
    fs::remove(file);  // a write would bring it back
    EXPECT_TRUE(prefs.SetInt("MusicOn", 1));
    EXPECT_TRUE(prefs.SetString("Name", "a"));
    // A batch whose values are all held already is no change, just like a single one.
    EXPECT_TRUE(prefs.SetInts({{"MusicOn", 1}}));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(prefs.SetInts({{"MusicOn", 1}, {"AudioOn", 1}}));
    // Must stop the test here: a missing file would read as empty and pass the comparison below.
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(ReadAll(file), written);
    // Name was not in the batch, yet it is in the file written after the removal, so a save writes
    // all held entries and not just the changed ones.
    EXPECT_EQ(Preferences(folder).GetString("Name"), "a");
}
