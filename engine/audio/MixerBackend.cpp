/*
 * Plays clips and engine tones on SDL_mixer channels. A clip is synthesised on first use and kept;
 * a tone loops a silent chunk while an effect writes the sound. Both end in start(), which stamps
 * the channel with a new play number and returns an id holding channel and number, so later stop
 * and volume calls can tell whether that play still owns the channel. The chunks point into sample
 * memory owned by this object, so channels are halted before anything is freed.
 */
#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/EngineTone.h"
#include "engine/audio/Synth.h"
#include "engine/core/Assets.h"

namespace sky {
namespace {
// Must not exceed 64, the factor used to pack voice ids.
constexpr int kChannels = 24;
// A voice id packs the channel and the play that started it, so stopping an old voice
// never stops whatever plays on that channel now.
long voiceId(int channel, long gen) {
    // Play 3 on channel 5 gives 197; 197 % 64 is 5 again and 197 / 64 is 3.
    return gen * 64 + channel;
}

// A tone's channel plays silence; this effect writes the tone over it on the mixer's
// thread, and the channel's volume then applies as to any clip.
struct ToneVoice {
    std::shared_ptr<EngineTone> tone;
    int rate = 0, channels = 0;
    std::vector<float> mono;
};

void renderTone(int, void* stream, int len, void* udata) {
    auto* v = static_cast<ToneVoice*>(udata);
    auto* out = static_cast<int16_t*>(stream);
    // len counts bytes: 4096 bytes of 16-bit stereo are 1024 frames.
    size_t frames = size_t(len) / sizeof(int16_t) / size_t(v->channels);
    v->mono.resize(frames);
    v->tone->render(v->mono.data(), frames, v->rate);
    for (size_t i = 0; i < frames; ++i) {
        // Clamped before the cast, since converting a float outside the int16_t range is
        // undefined.
        auto s = int16_t(std::clamp(v->mono[i], -1.0f, 1.0f) * 32000.0f);
        for (int c = 0; c < v->channels; ++c) out[i * size_t(v->channels) + size_t(c)] = s;
    }
}

// SDL_mixer calls this when the channel finishes or is halted; it also drops the voice's share of
// the tone.
void toneDone(int, void* udata) {
    delete static_cast<ToneVoice*>(udata);
}
}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerBackend> m(new MixerBackend);
    Uint16 format = 0;
    // The device may differ from what was asked for, so rate and channel count are read back and
    // used for all later samples.
    Mix_QuerySpec(&m->rate_, &format, &m->channels_);
    if (format != AUDIO_S16SYS || m->channels_ < 1) {
        error = "the audio device does not take 16-bit samples";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    m->generation_.assign(kChannels, 0);
    return m;
}

MixerBackend::~MixerBackend() {
    Mix_HaltChannel(-1);
    for (auto& [n, s] : sounds_)
        if (s.chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(s.chunk));
    if (silentChunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(silentChunk_));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void* MixerBackend::chunk(const std::string& name) {
    auto it = sounds_.find(name);
    if (it != sounds_.end()) return it->second.chunk;
    Sound s;
    auto mono = synthesizeClip(recipes_, name);
    // Resample to the device rate (linear) and copy to every device channel.
    size_t frames = size_t(double(mono.size()) * rate_ / kSynthRate);
    s.samples.resize(frames * channels_);
    for (size_t i = 0; i < frames; ++i) {
        // At a device rate of 44100, frame 3 reads position 1.5, halfway between samples 1 and 2.
        // Near the end, b stays on the last sample.
        double src = double(i) * kSynthRate / rate_;
        size_t a = std::min(size_t(src), mono.size() - 1), b = std::min(a + 1, mono.size() - 1);
        float t = float(src - double(a));
        int16_t v = int16_t(mono[a] + (mono[b] - mono[a]) * t);
        for (int c = 0; c < channels_; ++c) s.samples[i * channels_ + c] = v;
    }
    // The chunk points at the samples without copying them. Moving the vector into the map keeps
    // its buffer, so the pointer stays valid.
    s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.samples.data()), Uint32(s.samples.size() * 2));
    return (sounds_[name] = std::move(s)).chunk;
}

long MixerBackend::start(void* chunk, bool loop, float volume) {
    auto* c = static_cast<Mix_Chunk*>(chunk);
    if (!c) return -1;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return -1;  // every channel busy: this one is not heard
    // A volume of 0.35 becomes 45 of SDL_mixer's 128 steps.
    Mix_Volume(ch, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    long gen = next_++;
    generation_[ch] = gen;
    return voiceId(ch, gen);
}

long MixerBackend::play(const AudioClip& clip, float volume, bool loop) {
    return start(chunk(clip.name), loop, volume);
}

long MixerBackend::playTone(std::shared_ptr<EngineTone> tone, float volume) {
    if (!tone) return -1;
    if (!silentChunk_) {
        silence_.assign(size_t(2048 * channels_), 0);
        silentChunk_ =
            Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()), Uint32(silence_.size() * 2));
    }
    long voice = start(silentChunk_, true, volume);
    if (voice < 0) return -1;
    auto* v = new ToneVoice{std::move(tone), rate_, channels_, {}};
    // Once registered, v belongs to the effect and toneDone deletes it. If registering fails it is
    // still ours, and the channel is stopped because it would only loop silence.
    if (!Mix_RegisterEffect(int(voice % 64), renderTone, toneDone, v)) {
        delete v;
        stop(voice);
        return -1;
    }
    return voice;
}

void MixerBackend::stop(long voice) {
    if (voice < 0) return;
    int ch = int(voice % 64);
    // With channel 5 now on play 9, the old id 197 from play 3 no longer matches and leaves the
    // channel alone.
    if (ch < kChannels && generation_[ch] == voice / 64) Mix_HaltChannel(ch);
}

void MixerBackend::setVolume(long voice, float volume) {
    if (voice < 0) return;
    int ch = int(voice % 64);
    if (ch < kChannels && generation_[ch] == voice / 64)
        Mix_Volume(ch, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void MixerBackend::pauseAll(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace sky
