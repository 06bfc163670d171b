/*
 * Plays clips and music on a real device through SDL_mixer functions found at run time. Open loads
 * the library, opens the device and installs the music hook; the destructor removes the hook
 * before it closes the device. A clip goes from Play to Variant, which resamples it with RenderPcm
 * on first use, and then onto a free channel whose voice id is noted in channelVoice_. Music takes
 * another path: the audio thread calls MusicHook, which has the MusicPlayer render floats into
 * scratch_ and converts them to 16 bits.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SharedLibrary.h"

namespace engine {

namespace {
// True from a successful Open until the destructor; a failed Open leaves it false so a later one
// can try again.
bool mixerOpen = false;

// SDL_mixer is opened with the first output a window asks for, not linked: headless runs then never
// load it and the codec libraries it brings (fluidsynth, FLAC, mpg123, opus, vorbis, modplug).
#define ARENA_MIXER_FUNCTIONS(X)                                                                   \
    X(Mix_OpenAudio)                                                                               \
    X(Mix_QuerySpec)                                                                               \
    X(Mix_CloseAudio) X(Mix_AllocateChannels) X(Mix_HookMusic) X(Mix_HaltChannel) X(Mix_FreeChunk) \
        X(Mix_QuickLoad_RAW) X(Mix_Playing) X(Mix_Volume) X(Mix_PlayChannel) X(Mix_MasterVolume)

// The one function list expands twice, into the pointers here and the lookups in LoadMixer, so a
// new SDL_mixer call needs just one more entry.
struct MixerApi {
    ARENA_MIXER_FUNCTIONS(ARENA_LIBRARY_POINTER)
};

const MixerApi* LoadMixer() {
    return SharedLibrary::LoadOnce<MixerApi>("libSDL2_mixer-2.0.so.0",
                                             "audio: ", [](SharedLibrary& library, MixerApi& api) {
                                                 return true ARENA_MIXER_FUNCTIONS(ARENA_LIBRARY_FIND);
                                             });
}

const MixerApi* mix = nullptr;  // set by the first Open that loads it
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (mixerOpen) {
        std::fprintf(stderr, "audio: the mixer is already open\n");
        return nullptr;
    }
    mix = LoadMixer();
    if (!mix) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no audio subsystem: %s\n", SDL_GetError());
        return nullptr;
    }
    if (mix->Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "audio: cannot open the audio device: %s\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may settle on another rate or channel count, which is accepted and used for
    // resampling; another sample format is refused because the rendering here writes int16_t.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (mix->Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1) {
        std::fprintf(stderr, "audio: the device opened in a format we don't mix (format %u, %d channels)\n",
                     unsigned(format), channels);
        mix->Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    backend->deviceRate_ = rate;
    backend->deviceChannels_ = channels;
    // Sized by the number of channels really allocated; 0 marks a channel that carries no voice.
    backend->channelVoice_.assign(size_t(mix->Mix_AllocateChannels(kChannels)), 0);
    backend->scratch_.resize(size_t(8192) * size_t(channels));
    mixerOpen = true;
    // This comes last because the audio thread may call the hook at once, and the hook reads
    // deviceRate_, deviceChannels_ and scratch_.
    mix->Mix_HookMusic(&MixerAudioBackend::MusicHook, backend.get());
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // The hook goes first so the audio thread stops using this object, then the channels halt so
    // that no chunk is playing when it and its samples are freed.
    mix->Mix_HookMusic(nullptr, nullptr);
    mix->Mix_HaltChannel(-1);
    for (auto& [key, cached] : variants_) mix->Mix_FreeChunk(cached.chunk);
    variants_.clear();
    mix->Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen = false;
}

std::vector<int16_t> MixerAudioBackend::RenderPcm(const AudioClip& clip, float pitch, int deviceRate,
                                                  int deviceChannels) {
    std::vector<int16_t> pcm;
    if (clip.samples.empty() || pitch <= 0 || deviceRate <= 0 || deviceChannels <= 0) return pcm;
    // Clip frames advanced per device frame. At pitch 2 with equal rates step is 2, so 5 samples
    // give floor(4 / 2) + 1 = 3 frames, read at 0, 2 and 4.
    const double step = double(clip.sampleRate) * double(pitch) / double(deviceRate);
    const size_t n = clip.samples.size();
    const size_t frames = size_t(std::floor(double(n - 1) / step)) + 1;
    pcm.resize(frames * size_t(deviceChannels));
    for (size_t i = 0; i < frames; ++i) {
        const double pos = double(i) * step;
        const size_t i0 = std::min(size_t(pos), n - 1);
        const size_t i1 = std::min(i0 + 1, n - 1);
        const float frac = float(pos - double(i0));
        const float s = clip.samples[i0] + (clip.samples[i1] - clip.samples[i0]) * frac;
        const auto v = int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        for (int c = 0; c < deviceChannels; ++c) pcm[i * size_t(deviceChannels) + size_t(c)] = v;
    }
    return pcm;
}

// The cache key holds the clip's address, so a clip must stay put with unchanged samples while
// this backend lives. Pitch 1.234 gives key 123 and is rendered at 1.23.
Mix_Chunk* MixerAudioBackend::Variant(const AudioClip& clip, float pitch) {
    // Hundredths of pitch are far below what anyone hears and keep the cache small.
    const int key = std::clamp(int(std::lround(pitch * 100.0f)), 10, 400);
    auto it = variants_.find({&clip, key});
    if (it != variants_.end()) return it->second.chunk;
    Cached cached;
    cached.pcm = RenderPcm(clip, float(key) / 100.0f, deviceRate_, deviceChannels_);
    if (cached.pcm.empty()) return nullptr;
    // SDL_mixer does not copy these samples, so pcm has to live as long as the chunk.
    cached.chunk = mix->Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(cached.pcm.data()),
                                          Uint32(cached.pcm.size() * sizeof(int16_t)));
    if (!cached.chunk) {
        std::fprintf(stderr, "audio: cannot make a chunk of \"%s\": %s\n", clip.name.c_str(), Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = cached.chunk;
    variants_.emplace(std::make_pair(&clip, key), std::move(cached));  // the vector's buffer moves with it
    return chunk;
}

VoiceId MixerAudioBackend::Play(const AudioClip& clip, float volume, float pitch, std::string_view, bool loop) {
    Mix_Chunk* chunk = Variant(clip, pitch);
    if (!chunk) return 0;
    // Pick a free channel ourselves so its volume is set before the first sample plays.
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        if (mix->Mix_Playing(int(ch))) continue;
        mix->Mix_Volume(int(ch), int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        if (mix->Mix_PlayChannel(int(ch), chunk, loop ? -1 : 0) < 0) {
            std::fprintf(stderr, "audio: cannot play \"%s\": %s\n", clip.name.c_str(), Mix_GetError());
            return 0;
        }
        channelVoice_[ch] = nextVoice_++;
        return channelVoice_[ch];
    }
    return 0;  // every channel busy: this sound is dropped
}

// A finished voice's id is overwritten when its channel is reused, so stopping an old id cannot
// cut off the newer sound.
void MixerAudioBackend::Stop(VoiceId voice) {
    if (voice == 0) return;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        if (channelVoice_[ch] == voice) {
            mix->Mix_HaltChannel(int(ch));
            channelVoice_[ch] = 0;
        }
    }
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
    if (voice == 0) return false;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) return mix->Mix_Playing(int(ch)) != 0;
    return false;
}

void MixerAudioBackend::SetMasterVolume(float volume) {
    mix->Mix_MasterVolume(int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

// Runs on the audio thread. 4096 bytes of 16-bit stereo are 1024 frames; a request above the 8192
// frames scratch_ holds is rendered in several blocks, so the buffer need not grow here.
void MixerAudioBackend::MusicHook(void* self, uint8_t* stream, int bytes) {
    auto& backend = *static_cast<MixerAudioBackend*>(self);
    const int channels = backend.deviceChannels_;
    auto* out = reinterpret_cast<int16_t*>(stream);
    int frames = bytes / int(sizeof(int16_t)) / channels;
    while (frames > 0) {
        const int block = std::min(frames, int(backend.scratch_.size()) / channels);
        backend.music_.Render(backend.scratch_.data(), block, channels, backend.deviceRate_);
        for (int i = 0; i < block * channels; ++i)
            out[i] = int16_t(std::lround(std::clamp(backend.scratch_[size_t(i)], -1.0f, 1.0f) * 32767.0f));
        out += block * channels;
        frames -= block;
    }
}

}  // namespace engine
