/*
 * Checks a library that turns JSON sound recipes into 48 kHz sample clips. Small builders put
 * together recipe documents, which go through the library's loaders or straight to the
 * synthesizer, and the results are judged by frame count, loudness and number of sign changes, so
 * most checks need no stored reference audio. The authored sound file is checked against its own
 * JSON, and broken documents must fail with a message that names the entry while the library keeps
 * what it had. The last tests load in the background, where lengths can be read at once but
 * samples only after WaitUntilReady.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundLibrary.h"
#include "engine/audio/SoundSynth.h"

using namespace engine;
using nlohmann::json;

namespace {

// Root mean square, the average loudness, of samples from `from` up to but not including `to`. The
// default `to` is cut down to the clip's end, and an empty or reversed range gives 0 instead of
// dividing by zero.
float Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? float(std::sqrt(sum / double(to - from))) : 0.0f;
}

// Counts sign changes between neighbours; a sample of exactly 0 counts as positive, so 1, 0, -1 is
// one crossing, not two. Unlike Rms it does not clamp `to`, so the caller must keep it within the
// clip.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// A one-layer recipe. json::array says outright that the layers are a list, where a bare brace
// list is left to the JSON library to read as an array or an object.
json Effect(const json& layer, double duration = 0.25) {
    return {{"duration", duration}, {"layers", json::array({layer})}};
}

// The "music" key is left out when there is none, so clip-only documents are also tested without
// that section.
json Document(const json& clips, const json& music = json::object()) {
    json d = {{"version", 1}, {"clips", clips}};
    if (!music.empty()) d["music"] = music;
    return d;
}

// Both tracks hold 16 steps, since tracks of unequal length are refused. In the bass, "-" holds
// the note before it and "." rests. The error cases copy this tune and spoil one track, so they
// rely on bass being track 0 and kick track 1.
json SimpleMusic() {
    return {{"bpm", 120},
            {"stepsPerBeat", 2},
            {"tracks",
             {{{"name", "bass"}, {"wave", "triangle"}, {"steps", {"A2 - . C3 E3 - - .", "A2 . A2 . G2 - - -"}}},
              {{"name", "kick"},
               {"instrument", Effect({{"wave", "sine"}, {"frequency", 120}, {"sweepTo", 50}}, 0.1)},
               {"steps", {"x . . . x . . .", "x . o . x . . ."}}}}}};
}

}  // namespace

TEST(AudioSoundLibrary, AuthoredFileHasEveryClipTheGameUses) {
    SoundLibrary library;
    std::string error;
    ASSERT_TRUE(library.LoadFile(SoundLibrary::DefaultPath(), error)) << error;

    // The file is parsed a second time, apart from the library, so that the expected lengths come
    // from the authored durations and not from the code under test.
    std::ifstream in(SoundLibrary::DefaultPath());
    const json doc = json::parse(in);
    std::vector<std::string> names = {"clickSound",
                                      "deathSound",
                                      "killSound",
                                      "equipSound",
                                      "purchaseSound",
                                      "offerScreenSound",
                                      "levelUpSound",
                                      "upgradeSound",
                                      "upgradeSound2",
                                      "talentUgpradeSound",
                                      "spinnerStartSound",
                                      "spinnerWinSound",
                                      "spinnerJackpotSound",
                                      "spinnerJackpotSound2",
                                      "spinnerTickSound",
                                      "defaultShootingSound",
                                      "pitchedKill",
                                      "gunPistol",
                                      "gunShotgun",
                                      "gunRifle",
                                      "gunSmg",
                                      "gunLaser",
                                      "gunClub"};
    for (int i = 0; i < 9; ++i) names.push_back("talent" + std::to_string(i));
    for (int i = 0; i < 4; ++i) names.push_back("ambient" + std::to_string(i));
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const AudioClip* clip = library.Get(name);
        // An assertion rather than an expectation, because the lines below read through the
        // pointer.
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frames(), size_t(std::lround(doc["clips"][name]["duration"].get<double>() * 48000)));
        EXPECT_GT(Rms(clip->samples), 0.01f);
        EXPECT_FALSE(clip->loop);
        EXPECT_LE(clip->length(), 2.5f) << "effects stay short";
    }
    const AudioClip* music = library.Get("music");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_GE(music->length(), 8.0f);
    EXPECT_LE(music->length(), 16.5f);
    // Sound all the way through, not just a bar of it.
    for (int eighth = 0; eighth < 8; ++eighth)
        EXPECT_GT(Rms(music->samples, music->frames() * eighth / 8, music->frames() * (eighth + 1) / 8), 0.03f);
    EXPECT_EQ(library.Get("noSuchSound"), nullptr);
}

TEST(AudioSoundLibrary, ClipsAndLoopsHaveTheirAuthoredLength) {
    SoundLibrary library;
    std::string error;
    json clips = {{"short", Effect({{"wave", "square"}, {"frequency", 800}}, 0.25)},
                  {"late", {{"duration", 0.5}, {"layers", {{{"wave", "sine"}, {"frequency", 500}, {"start", 0.4}}}}}}};
    ASSERT_TRUE(library.LoadJson(Document(clips, {{"tune", SimpleMusic()}}), "sounds.json", error)) << error;
    EXPECT_EQ(library.Get("short")->frames(), 12000u);
    // 16 eighths at 120 bpm are 4 seconds.
    EXPECT_EQ(library.Get("tune")->frames(), 192000u);
    EXPECT_TRUE(library.Get("tune")->loop);
    const AudioClip& late = *library.Get("late");
    // The layer starts at frame 0.4 * 48000 = 19200. The silent window stops 200 frames short of
    // it and the loud one begins 100 frames after it, so neither depends on the exact onset.
    // Silence here means exact zeros.
    EXPECT_EQ(Rms(late.samples, 0, 19000), 0.0f) << "a layer starting at 0.4 s is silent before it";
    EXPECT_GT(Rms(late.samples, 19300, 21000), 0.05f);
}

TEST(AudioSoundLibrary, EveryWaveSoundsAtItsFrequency) {
    for (const char* wave : {"sine", "square", "saw", "triangle"}) {
        SCOPED_TRACE(wave);
        // No attack, decay or release and full sustain keep the level flat, so the envelope cannot
        // disturb the count of crossings.
        json recipe = Effect({{"wave", wave},
                              {"frequency", 1000},
                              {"envelope", {{"attack", 0}, {"decay", 0}, {"sustain", 1}, {"release", 0}}}},
                             0.5);
        const AudioClip clip = SoundSynth::SynthesizeEffect(recipe, wave);
        // Two crossings a cycle: about 400 over 0.2 s.
        EXPECT_NEAR(ZeroCrossings(clip.samples, 4800, 14400), 400, 6);
    }
    const AudioClip noise = SoundSynth::SynthesizeEffect(Effect({{"wave", "noise"}}), "noise");
    // About 2400 crossings are expected in 4800 samples. The bound of 1500 leaves room for chance,
    // yet a 1000 Hz tone would make only 200 in that time.
    EXPECT_GT(ZeroCrossings(noise.samples, 0, 4800), 1500) << "white noise crosses zero about every other sample";
}

TEST(AudioSoundLibrary, PitchSweepGlidesFromStartToEnd) {
    json recipe = Effect({{"wave", "sine"},
                          {"frequency", 200},
                          {"sweepTo", 2000},
                          {"envelope", {{"attack", 0}, {"decay", 0}, {"sustain", 1}, {"release", 0}}}},
                         1.0);
    const AudioClip clip = SoundSynth::SynthesizeEffect(recipe, "sweep");
    const int early = ZeroCrossings(clip.samples, 0, 4800);
    const int late = ZeroCrossings(clip.samples, 43200, 48000);
    // The factor fits a glide by equal ratios: halfway through the first tenth it is at 200 *
    // 10^0.05, about 224 Hz, which gives 45 crossings. A straight-line glide would average 290 Hz
    // and give 58, outside the tolerance of 10.
    EXPECT_NEAR(early, 2 * 0.1 * 200 * 1.12, 10);  // a little above 200 Hz in the first tenth
    EXPECT_NEAR(late, 2 * 0.1 * 2000 * 0.9, 30);   // a little below 2000 Hz in the last
}

TEST(AudioSoundLibrary, NotesNameTheirFrequencies) {
    EXPECT_NEAR(SoundSynth::NoteFrequency("A4"), 440.0f, 0.01f);
    EXPECT_NEAR(SoundSynth::NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(SoundSynth::NoteFrequency("A#4"), SoundSynth::NoteFrequency("Bb4"), 0.001f);
    EXPECT_NEAR(SoundSynth::NoteFrequency("A2"), 110.0f, 0.01f);
    // In turn: empty, a letter past G, no octave, a two-digit octave, the octave first, and a
    // double sharp.
    for (const char* bad : {"", "H4", "A", "A10", "4A", "C##4"})
        EXPECT_THROW(SoundSynth::NoteFrequency(bad), RecipeError) << bad;
}

namespace {
// One document that must be refused. Each expected piece has to occur somewhere in the message;
// their order is not checked.
struct BrokenCase {
    const char* what;
    json document;
    std::vector<std::string> expected;  // pieces of the error message
};
}  // namespace

TEST(AudioSoundLibrary, BrokenRecipeNamesFileAndEntry) {
    const json good = Effect({{"wave", "sine"}, {"frequency", 440}});
    json badTrack = SimpleMusic();
    // Leaves the kick with 4 steps against the bass's 16.
    badTrack["tracks"][1]["steps"] = {"x . . ."};
    json badNote = SimpleMusic();
    badNote["tracks"][0]["steps"][0] = "H2 - . C3 E3 - - .";
    json hold = SimpleMusic();
    // The tune now opens with a rest, so the hold in the second step has no note to lengthen.
    hold["tracks"][0]["steps"][0] = ". - . C3 E3 - - .";
    const std::vector<BrokenCase> cases = {
        {"unknown wave",
         Document({{"ok", good}, {"zap", Effect({{"wave", "sinus"}, {"frequency", 440}})}}),
         {"sounds.json", "clip \"zap\"", "layers[0].wave", "sinus"}},
        {"typo in a field",
         Document({{"zap", Effect({{"wave", "sine"}, {"frequncy", 440}})}}),
         {"clip \"zap\"", "unknown field \"frequncy\""}},
        {"missing frequency", Document({{"zap", Effect({{"wave", "square"}})}}), {"clip \"zap\"", "\"frequency\""}},
        {"no duration",
         Document({{"zap", {{"layers", {{{"wave", "sine"}, {"frequency", 440}}}}}}}),
         {"clip \"zap\"", "duration"}},
        {"negative frequency",
         Document({{"zap", Effect({{"wave", "sine"}, {"frequency", -5}})}}),
         {"clip \"zap\"", "frequency", "outside"}},
        {"start after the end",
         Document({{"zap", Effect({{"wave", "sine"}, {"frequency", 440}, {"start", 0.3}}, 0.2)}}),
         {"clip \"zap\"", "start"}},
        {"silent",
         Document({{"zap", Effect({{"wave", "sine"}, {"frequency", 440}, {"volume", 0}})}}),
         {"clip \"zap\"", "silence"}},
        {"tracks of different lengths",
         Document({{"ok", good}}, {{"tune", badTrack}}),
         {"music \"tune\"", "tracks[1] (kick)", "4 steps"}},
        {"bad note", Document({{"ok", good}}, {{"tune", badNote}}), {"music \"tune\"", "tracks[0] (bass)", "H2"}},
        {"hold after a rest", Document({{"ok", good}}, {{"tune", hold}}), {"music \"tune\"", "holds no note"}},
        {"same name twice", Document({{"tune", good}}, {{"tune", SimpleMusic()}}), {"\"tune\"", "twice"}},
        {"wrong version", json{{"version", 2}, {"clips", {{"ok", good}}}}, {"sounds.json", "version"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundLibrary library;
        std::string error;
        // A good load comes first, so that the failing one has something it could damage.
        ASSERT_TRUE(library.LoadJson(Document({{"before", good}}), "sounds.json", error)) << error;
        EXPECT_FALSE(library.LoadJson(c.document, "sounds.json", error));
        for (const auto& piece : c.expected) EXPECT_NE(error.find(piece), std::string::npos) << error;
        EXPECT_NE(library.Get("before"), nullptr) << "a failed load leaves the library as it was";
        // Several documents pair the valid clip "ok" with a broken entry. It must not appear
        // either: a load takes over the whole document or nothing.
        EXPECT_EQ(library.Get("ok"), nullptr);
    }
}

TEST(AudioSoundLibrary, MissingOrDamagedFileIsReported) {
    SoundLibrary library;
    std::string error;
    EXPECT_FALSE(library.LoadFile("/nonexistent/sounds.json", error));
    EXPECT_NE(error.find("/nonexistent/sounds.json"), std::string::npos);
}

TEST(AudioSoundLibrary, BackgroundLoadKnowsEveryLengthAtOnceAndMakesTheSameSamples) {
    SoundLibrary now, later;
    std::string error;
    ASSERT_TRUE(now.LoadFile(SoundLibrary::DefaultPath(), error)) << error;
    ASSERT_TRUE(later.LoadFileInBackground(SoundLibrary::DefaultPath(), error)) << error;
    // Must stop the test on a mismatch, since the loops look up the first library's names in the
    // second and use the result unchecked.
    ASSERT_EQ(later.Names(), now.Names());
    for (const auto& name : now.Names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(later.Get(name)->frames(), now.Get(name)->frames()) << "the length is there before the samples";
        EXPECT_EQ(later.Get(name)->length(), now.Get(name)->length());
        EXPECT_EQ(later.Get(name)->loop, now.Get(name)->loop);
    }
    later.WaitUntilReady();
    EXPECT_EQ(later.synthesisError(), "");
    for (const auto& name : now.Names()) {
        ASSERT_TRUE(later.Get(name)->ready());
        // Compared float for float with no tolerance, so synthesis may not depend on which thread
        // runs it or in what order clips are made.
        EXPECT_EQ(later.Get(name)->samples, now.Get(name)->samples) << name;
    }
}

TEST(AudioSoundLibrary, BackgroundLoadChecksRecipesAtOnceAndReportsSilenceWhenMade) {
    // The process id keeps test processes running side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("arena-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const json& doc) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path reaches the loader. A second call overwrites the first document.
        std::ofstream(dir / "sounds.json") << doc.dump();
        return dir / "sounds.json";
    };
    const json good = Effect({{"wave", "sine"}, {"frequency", 440}});
    SoundLibrary library;
    std::string error;
    EXPECT_FALSE(library.LoadFileInBackground(write(Document({{"zap", Effect({{"wave", "sinus"}})}})), error));
    EXPECT_NE(error.find("clip \"zap\""), std::string::npos) << error;

    // Zero volume passes the recipe check; the silence only shows in the finished samples. So this
    // load succeeds and the fault turns up in synthesisError after the wait, whereas LoadJson
    // refuses the same recipe straight away.
    const json silent = Effect({{"wave", "sine"}, {"frequency", 440}, {"volume", 0}});
    ASSERT_TRUE(library.LoadFileInBackground(write(Document({{"ok", good}, {"zap", silent}})), error)) << error;
    library.WaitUntilReady();
    const std::string broken = library.synthesisError();
    EXPECT_NE(broken.find("clip \"zap\""), std::string::npos) << broken;
    EXPECT_NE(broken.find("silence"), std::string::npos) << broken;
    std::filesystem::remove_all(dir);
}
