#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace sky {

// Master volume and the backend (silent for now: sources keep time but make no sound).
class AudioSystem {
  public:
    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float v) { masterVolume_ = clamp01(v); }
    void tick(float dt) { (void)dt; }

  private:
    float masterVolume_ = 1.0f;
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

  private:
    float delay_ = 0;
    float position_ = 0;
    bool playing_ = false;
    bool pending_ = false;
    int plays_ = 0;
};

}  // namespace sky
