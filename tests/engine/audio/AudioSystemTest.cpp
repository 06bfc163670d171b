/*
 * Plays generated tones through an AudioSystem and checks what reaches the output. Most tests use
 * the headless system, whose silent backend records each clip played instead of sounding it, while
 * music is rendered block by block into a buffer and judged by its peak. Whether a source still
 * plays follows from the global Time, which the tests set by hand. The mixer backend is tested
 * apart, first by its resampling alone and then on a device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Makes a mono sine at 48000 samples per second with a peak of 0.5, the level the music tests
// expect back; 0.2 s gives 9600 samples.
AudioClip Tone(const char* name, float hz, float seconds, bool loop = false) {
    AudioClip clip;
    clip.name = name;
    clip.loop = loop;
    clip.samples.resize(size_t(seconds * 48000));
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = 0.5f * std::sin(2.0f * float(M_PI) * hz * float(i) / 48000.0f);
    return clip;
}

float Peak(const std::vector<float>& s, size_t from = 0) {
    float p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// Renders a few blocks the way the audio thread would and returns the last one.
std::vector<float> RenderMusic(AudioSystem& audio, int blocks = 6) {
    std::vector<float> block(1024 * 2);
    // Six blocks cover 6 * 1024 / 48000 = 0.128 s, which gives a change of volume or cutoff time
    // to settle before the last block is measured.
    for (int i = 0; i < blocks; ++i) audio.backend().music().Render(block.data(), 1024, 2, 48000);
    return block;
}

struct AudioSystemTest : ::testing::Test {
    void SetUp() override { Time::Reset(); }
    // Tests move Time::time by hand, so it is put back for whatever runs next in this process.
    void TearDown() override { Time::Reset(); }
    std::unique_ptr<AudioSystem> audio = AudioSystem::CreateHeadless();
    AudioClip pop = Tone("pop", 880, 0.2f);
};

}  // namespace

TEST_F(AudioSystemTest, SilentBackendRecordsWhatPlayed) {
    ASSERT_NE(audio->silent(), nullptr);
    AudioSource source(*audio, "mainSource");
    source.volume = 0.8f;
    source.pitch = 1.3f;
    Time::time = 12.5f;
    source.PlayOneShot(&pop, 0.5f);
    source.PlayOneShot(nullptr, 1.0f);  // a missing clip plays nothing

    const auto& played = audio->silent()->played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "pop");
    // The source's volume times the shot's: 0.8 * 0.5 = 0.4. The master volume is untouched, so
    // the output volume below is the same.
    EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.3f);
    EXPECT_EQ(played[0].source, "mainSource");
    EXPECT_DOUBLE_EQ(played[0].time, 12.5);
    EXPECT_FLOAT_EQ(played[0].outputVolume, 0.4f);
}

TEST_F(AudioSystemTest, VolumeAndPitchAreClampedToWhatTheOutputTakes) {
    // Volume is kept within 0 to 1 and pitch within 0.1 to 4; the two calls go past each end once.
    audio->Play(pop, 3.0f, 0.0f, "a");
    audio->Play(pop, -1.0f, 9.0f, "b");
    const auto& played = audio->silent()->played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_FLOAT_EQ(played[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(played[0].pitch, 0.1f);
    EXPECT_FLOAT_EQ(played[1].volume, 0.0f);
    EXPECT_FLOAT_EQ(played[1].pitch, 4.0f);
}

TEST_F(AudioSystemTest, MasterVolumeZeroSilencesClipsAndMusic) {
    AudioClip music = Tone("music", 440, 1.0f, true);
    audio->SetMusic(&music);
    audio->SetMusicOn(true);
    EXPECT_NEAR(Peak(RenderMusic(*audio)), 0.5f, 0.02f);

    audio->SetMasterVolume(0);
    AudioSource source(*audio, "mainSource");
    source.PlayOneShot(&pop, 1.0f);
    // A muted clip is still recorded, with its output volume at 0.
    EXPECT_FLOAT_EQ(audio->silent()->played().back().outputVolume, 0.0f);
    EXPECT_EQ(Peak(RenderMusic(*audio)), 0.0f);

    audio->SetMasterVolume(1);
    EXPECT_NEAR(Peak(RenderMusic(*audio)), 0.5f, 0.02f);
}

TEST_F(AudioSystemTest, MusicOffIsSilentAndMuffleCutsItsHighs) {
    AudioClip music = Tone("music", 10000, 1.0f, true);
    audio->SetMusic(&music);
    EXPECT_EQ(Peak(RenderMusic(*audio)), 0.0f) << "music starts off";
    audio->SetMusicOn(true);
    const float open = Peak(RenderMusic(*audio));
    audio->SetMusicCutoff(750);
    // 20 blocks, about 0.43 s, so that the filter has settled well before the peak is taken.
    const float muffled = Peak(RenderMusic(*audio, 20));
    EXPECT_GT(open, 0.45f);
    EXPECT_LT(muffled, open * 0.02f);
    audio->SetMusicOn(false);
    EXPECT_EQ(Peak(RenderMusic(*audio)), 0.0f);
}

TEST_F(AudioSystemTest, SourcePlayRestartsAndLoopsUntilStopped) {
    AudioSource source(*audio, "spinnerSource");
    source.clip = &pop;
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    Time::time = 0.25f;  // the 0.2 s clip has ended
    EXPECT_FALSE(source.isPlaying());

    source.loop = true;
    source.Play();
    Time::time = 100;
    // A looping source goes on however far past the clip's length the clock is, until Stop.
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    source.loop = false;
    source.pitch = 0.5f;  // half speed: twice as long
    source.Play();
    // At half speed the 0.2 s clip lasts 0.4 s; it started at 100, so 0.3 s later it still plays.
    Time::time = 100.3f;
    EXPECT_TRUE(source.isPlaying());
    // Each of the three Play calls is recorded once; Stop adds nothing.
    EXPECT_EQ(audio->silent()->played().size(), 3u);
}

TEST(AudioMixerBackend, ResamplesForPitchAndDeviceChannels) {
    AudioClip clip = Tone("t", 440, 0.5f);  // 24000 frames
    struct Case {
        float pitch;
        int rate, channels;
        size_t frames;
    };
    // Frames are 24000 / pitch * rate / 48000: pitch 2 halves them, and 44100 Hz gives 22050. At
    // pitch 0.5 the last source sample, 23999, is reached at output frame 47998, hence 47999.
    for (const Case& c : {Case{1.0f, 48000, 2, 24000}, Case{2.0f, 48000, 2, 12000}, Case{0.5f, 48000, 1, 47999},
                          Case{1.0f, 44100, 2, 22050}}) {
        const auto pcm = MixerAudioBackend::RenderPcm(clip, c.pitch, c.rate, c.channels);
        // The samples are interleaved, so the size is divided by the channels to get frames.
        EXPECT_NEAR(double(pcm.size()) / c.channels, double(c.frames), 2.0)
            << "pitch " << c.pitch << " rate " << c.rate;
    }
    const auto stereo = MixerAudioBackend::RenderPcm(clip, 1.0f, 48000, 2);
    // Entries 200 and 201 are the left and right of frame 100, compared below with source sample
    // 100 scaled to 16 bits.
    EXPECT_EQ(stereo[200], stereo[201]) << "mono goes to both sides";
    EXPECT_EQ(stereo[200], int16_t(std::lround(clip.samples[100] * 32767)));
}

TEST(AudioMixerBackend, PlaysAndStopsOnARealDevice) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Runs only where the dummy driver was asked for, so a test run never makes a sound. The null
    // check must come first, as a std::string cannot be built from null.
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    auto audio = std::make_unique<AudioSystem>(MixerAudioBackend::Open());
    if (audio->silent()) GTEST_SKIP() << "no audio device opened";
    AudioClip clip = Tone("loop", 440, 0.1f);
    const VoiceId voice = audio->Play(clip, 0.5f, 1.25f, "test", true);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(audio->IsPlaying(voice));
    audio->Stop(voice);
    EXPECT_FALSE(audio->IsPlaying(voice));
    // The system above still holds the open mixer, so a second Open gives null.
    EXPECT_EQ(MixerAudioBackend::Open(), nullptr) << "one mixer at a time";
}
