#pragma once
// Sound through SDL2_mixer: each clip is synthesised once by name from the recipes it is
// given and played on a free channel. Opening fails quietly (a log line) where there is no audio device.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"

namespace sky {

class MixerBackend : public AudioBackend {
  public:
    // nullptr when the audio device cannot be opened.
    static std::unique_ptr<MixerBackend> open(std::string& error);
    ~MixerBackend() override;

    long play(const AudioClip& clip, float volume, bool loop) override;
    long playTone(std::shared_ptr<EngineTone> tone, float volume) override;
    void stop(long voice) override;
    void setVolume(long voice, float volume) override;
    void pauseAll(bool paused) override;
    // The clips it can make, by name; set before the first play.
    void setRecipes(SoundRecipes recipes) { recipes_ = std::move(recipes); }

  private:
    MixerBackend() = default;
    long start(void* chunk, bool loop, float volume);
    void* chunk(const std::string& name);  // Mix_Chunk*

    struct Sound {
        std::vector<int16_t> samples;  // at the device's rate and channel count
        void* chunk = nullptr;
    };
    SoundRecipes recipes_;
    std::map<std::string, Sound> sounds_;
    std::vector<int16_t> silence_;  // the looping chunk a tone's channel plays and overwrites
    void* silentChunk_ = nullptr;
    std::vector<long> generation_;  // per channel: which play owns it now
    long next_ = 1;
    int rate_ = 0, channels_ = 0;
};

}  // namespace sky
