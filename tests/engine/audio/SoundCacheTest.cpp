/*
 * Loads small sound recipes through a SoundLibrary with a SoundCache and checks when samples are
 * synthesised, when they are read back from a kept file, and when that file alone is enough. The
 * library's origin tells these apart as Made, Read and Vouched. A kept file's name comes from a
 * key over the recipes and the synthesiser's version, so a change to either leads to another file.
 * A damaged file, a failed synthesis or a folder that cannot be written must fall back to making
 * the samples, without the load itself failing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundCache.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/audio/SoundSynth.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A small sounds file: two effects and a loop, quick to make.
json Recipes(double pitch = 660) {
    // The extra braces around the layer make a list of one: the JSON library turns a brace list of
    // pairs that start with a string into an object, and other lists into an array.
    auto effect = [](double hz, double duration) {
        return json{{"duration", duration}, {"layers", {{{"wave", "square"}, {"frequency", hz}}}}};
    };
    json tune = {{"bpm", 120},
                 {"stepsPerBeat", 2},
                 {"tracks", {{{"name", "bass"}, {"wave", "triangle"}, {"steps", {"A2 - . C3 E3 - - ."}}}}}};
    return {{"version", 1},
            {"clips", {{"blip", effect(pitch, 0.1)}, {"thud", effect(90, 0.3)}}},
            {"music", {{"tune", tune}}}};
}

fs::path WriteRecipes(const testsupport::TempDir& dir, const json& recipes) {
    const fs::path file = dir / "sounds.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a load opens it.
    std::ofstream(file) << recipes.dump(2);
    return file;
}

struct Loaded {
    SoundLibrary library;
    std::string error;
    bool ok = false;
};

void LoadWith(Loaded& out, const fs::path& file, const SoundCache& cache, bool samplesNeeded) {
    out.ok = out.library.LoadFileInBackground(file, out.error, {&cache, samplesNeeded});
    // The load goes on in the background with a pointer to the cache. Waiting here keeps the cache
    // alive for long enough and lets the tests look at the samples and the kept file straight
    // away.
    out.library.WaitUntilReady();
}

// What synthesis gives, straight from the recipes.
std::vector<std::vector<float>> Made(const json& recipes) {
    SoundLibrary library;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(library.LoadJson(recipes, "sounds.json", error)) << error;
    std::vector<std::vector<float>> samples;
    for (const auto& name : library.Names()) samples.push_back(library.Get(name)->samples);
    return samples;
}

// Samples come in the order of Names(), the same order Made uses, so the two results can be
// compared directly.
std::vector<std::vector<float>> SamplesOf(const SoundLibrary& library) {
    std::vector<std::vector<float>> samples;
    for (const auto& name : library.Names()) samples.push_back(library.Get(name)->samples);
    return samples;
}

}  // namespace

TEST(SoundCacheTest, MadeSamplesAreKeptAndALaterRunReadsTheSameOnes) {
    testsupport::TempDir dir("arena-soundcache");
    const json recipes = Recipes();
    const fs::path file = WriteRecipes(dir, recipes);
    SoundCache cache;
    cache.SetFolder(dir / "cache");  // made on the first write

    Loaded first;
    LoadWith(first, file, cache, true);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.library.origin(), SoundLibrary::Origin::Made);
    const fs::path kept = SoundCache::FileFor(cache.folder(), SoundCache::KeyOf(recipes));
    ASSERT_TRUE(fs::exists(kept));
    const auto made = Made(recipes);
    // Floats are compared without tolerance, here and for the later run, so keeping them in a file
    // must not round them.
    EXPECT_EQ(SamplesOf(first.library), made);

    Loaded later;
    LoadWith(later, file, cache, true);
    ASSERT_TRUE(later.ok) << later.error;
    EXPECT_EQ(later.library.origin(), SoundLibrary::Origin::Read);
    EXPECT_EQ(SamplesOf(later.library), made);
    // The comparison of samples does not cover the loop flag, so it is checked on its own.
    EXPECT_TRUE(later.library.Get("tune")->loop);
    EXPECT_EQ(later.library.synthesisError(), "");

    // Where nothing plays them, the kept file vouches for the recipes and no sample is read.
    Loaded silent;
    LoadWith(silent, file, cache, false);
    ASSERT_TRUE(silent.ok) << silent.error;
    EXPECT_EQ(silent.library.origin(), SoundLibrary::Origin::Vouched);
    EXPECT_TRUE(silent.library.ready());
    for (const auto& name : silent.library.Names()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(silent.library.Get(name)->samples.empty());
        // The length in frames is known although no samples are held, so code that asks how long a
        // clip lasts gets the same answer in both modes.
        EXPECT_EQ(silent.library.Get(name)->frames(), later.library.Get(name)->frames());
    }
}

TEST(SoundCacheTest, OtherRecipesOrAnotherSynthesiserAreAnotherFile) {
    const std::string key = SoundCache::KeyOf(Recipes());
    EXPECT_EQ(key, SoundCache::KeyOf(json::parse(Recipes().dump(4))));  // the layout of the file does not count
    EXPECT_NE(key, SoundCache::KeyOf(Recipes(661)));
    EXPECT_NE(SoundCache::FileFor("c", key), SoundCache::FileFor("c", SoundCache::KeyOf(Recipes(661))));
    // The version is part of the key, so raising it makes each file kept by an older synthesiser
    // go unused.
    EXPECT_NE(key.find("synth " + std::to_string(SoundSynth::kVersion)), std::string::npos);
}

TEST(SoundCacheTest, ADamagedOrForeignFileIsMadeAgainAndReplaced) {
    struct Case {
        const char* name;
        // Takes the good file's bytes, as a copy it may change, and those of a valid file for
        // other recipes; returns what to put in the good file's place.
        std::function<std::vector<char>(std::vector<char>, const std::vector<char>& foreign)> damage;
        bool vouchedUnread;  // a check that reads only the header still trusts it
    };
    // Only the flipped sample gets past the check that reads no samples. Cutting four bytes off
    // the end is noticed by that check too, so it covers the file's length as well as its header.
    const std::vector<Case> cases = {
        {"a sample flipped",
         [](std::vector<char> b, const std::vector<char>&) {
             // 100 bytes before the end lies among the samples, which only a full read looks at.
             b[b.size() - 100] ^= 0x40;
             return b;
         },
         true},
        {"cut short",
         [](std::vector<char> b, const std::vector<char>&) { return std::vector<char>(b.begin(), b.end() - 4); },
         false},
        {"a header byte flipped",
         [](std::vector<char> b, const std::vector<char>&) {
             b[30] ^= 0x01;
             return b;
         },
         false},
        {"another recipes' file under this name", [](std::vector<char>, const std::vector<char>& f) { return f; },
         false},
        {"empty", [](std::vector<char>, const std::vector<char>&) { return std::vector<char>(); }, false},
    };
    const json recipes = Recipes();
    const auto made = Made(recipes);
    for (const Case& c : cases) {
        for (bool samplesNeeded : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (samplesNeeded ? ", samples needed" : ", samples not needed"));
            // A new folder for each combination, so no file repaired in an earlier pass can be
            // found.
            testsupport::TempDir dir("arena-soundcache");
            SoundCache cache;
            cache.SetFolder(dir / "cache");
            Loaded good, other;
            LoadWith(good, WriteRecipes(dir, recipes), cache, true);
            // Writes over the same sounds.json, which is fine because the first load has finished.
            // Its own key gives it a second kept file, the foreign one used below.
            LoadWith(other, WriteRecipes(dir, Recipes(440)), cache, true);
            const fs::path kept = SoundCache::FileFor(cache.folder(), SoundCache::KeyOf(recipes));
            // Read before the damage, to compare with the repaired file at the end.
            const std::vector<char> goodBytes = testsupport::ReadBytes(kept);
            testsupport::WriteBytes(kept, c.damage(goodBytes, testsupport::ReadBytes(SoundCache::FileFor(
                                                                  cache.folder(), SoundCache::KeyOf(Recipes(440))))));

            Loaded again;
            LoadWith(again, WriteRecipes(dir, recipes), cache, samplesNeeded);
            ASSERT_TRUE(again.ok) << again.error;
            if (!samplesNeeded && c.vouchedUnread) {
                EXPECT_EQ(again.library.origin(), SoundLibrary::Origin::Vouched);
                // A file that was vouched for is not rewritten and no samples were made, so the
                // checks below do not apply.
                continue;
            }
            EXPECT_EQ(again.library.origin(), SoundLibrary::Origin::Made);
            EXPECT_EQ(SamplesOf(again.library), made);
            // Equal byte for byte, so writing the same recipes twice must give the same file.
            EXPECT_EQ(testsupport::ReadBytes(kept), goodBytes) << "the file is made whole again";
        }
    }
}

TEST(SoundCacheTest, RecipesThatFailAreNeverVouchedFor) {
    testsupport::TempDir dir("arena-soundcache");
    json recipes = Recipes();
    // A layer with no volume makes the clip silent. Synthesis reports that as an error of its own,
    // while the load still returns true.
    recipes["clips"]["blip"]["layers"][0]["volume"] = 0;
    const fs::path file = WriteRecipes(dir, recipes);
    SoundCache cache;
    cache.SetFolder(dir / "cache");
    // Both passes share one folder: had the first kept a file, the second would find it and report
    // Vouched instead of Made.
    for (bool samplesNeeded : {true, false}) {
        SCOPED_TRACE(samplesNeeded ? "samples needed" : "samples not needed");
        Loaded run;
        LoadWith(run, file, cache, samplesNeeded);
        ASSERT_TRUE(run.ok) << run.error;
        EXPECT_EQ(run.library.origin(), SoundLibrary::Origin::Made);
        EXPECT_NE(run.library.synthesisError().find("renders silence"), std::string::npos);
        EXPECT_FALSE(fs::exists(SoundCache::FileFor(cache.folder(), SoundCache::KeyOf(recipes))));
    }
}

TEST(SoundCacheTest, WithoutAFolderNothingIsKept) {
    testsupport::TempDir dir("arena-soundcache");
    const fs::path file = WriteRecipes(dir, Recipes());
    SoundCache none;
    for (int run = 0; run < 2; ++run) {
        Loaded loaded;
        // Samples are not needed here, but with no kept file to vouch for the recipes they are
        // made all the same.
        LoadWith(loaded, file, none, false);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        EXPECT_EQ(loaded.library.origin(), SoundLibrary::Origin::Made);
        EXPECT_FALSE(loaded.library.Get("blip")->samples.empty());
    }
    // Counts the entries in the temporary folder, to show that no cache file was put there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "only sounds.json";
}

TEST(SoundCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheNextRunASynthesis) {
    testsupport::TempDir dir("arena-soundcache");
    const fs::path file = WriteRecipes(dir, Recipes());
    // A plain file in the path makes creating the folder fail whatever rights the user running the
    // tests has.
    std::ofstream(dir / "not-a-folder") << "a file where the cache folder should be";
    SoundCache cache;
    cache.SetFolder(dir / "not-a-folder" / "cache");
    for (int run = 0; run < 2; ++run) {
        Loaded loaded;
        testing::internal::CaptureStderr();
        LoadWith(loaded, file, cache, true);
        // Ends the capture before the ASSERT below, which could leave the test early with stderr
        // still captured.
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded.ok) << loaded.error;
        // Made in both runs: the failed write left nothing for the second one to read.
        EXPECT_EQ(loaded.library.origin(), SoundLibrary::Origin::Made);
        EXPECT_EQ(SamplesOf(loaded.library), Made(Recipes()));
        EXPECT_NE(log.find("could not keep"), std::string::npos) << log;
    }
}
