#pragma once
#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

class EngineTone;

// Where sound is made: the window's mixer. Headless runs have none and stay silent
// (sources keep time all the same).
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Starts a clip; the returned voice id is passed back to the calls below.
    virtual long play(const AudioClip& clip, float volume, bool loop) = 0;
    // Starts a tone made as it plays (an engine); stopped and turned like a clip's voice.
    virtual long playTone(std::shared_ptr<EngineTone> tone, float volume) {
        (void)tone, (void)volume;
        return -1;
    }
    virtual void stop(long voice) = 0;
    virtual void setVolume(long voice, float volume) = 0;
    // Everything stops or goes on together (the application pause).
    virtual void pauseAll(bool paused) = 0;
};

// Master volume and the backend.
class AudioSystem {
  public:
    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float v) { masterVolume_ = clamp01(v); }
    void tick(float dt) { (void)dt; }

    void setBackend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* backend() const { return backend_; }

  private:
    float masterVolume_ = 1.0f;
    AudioBackend* backend_ = nullptr;
};

// Plays one clip at a time; a new play replaces what was playing.
class AudioSource : public Component {
    SKY_COMPONENT(AudioSource)
  public:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void playDelayed(float seconds);
    void stop();
    bool isPlaying() const;
    int playCount() const { return plays_; }

    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onRemove() override;

  private:
    void startVoice();
    void stopVoice();
    long voice_ = -1;
    float heardVolume_ = -1;
    float delay_ = 0;
    float position_ = 0;
    bool playing_ = false;
    bool pending_ = false;
    int plays_ = 0;
};

}  // namespace sky
