#include "engine/audio/Audio.h"

#include "engine/Engine.h"

namespace sky {

SKY_DESCRIBE(AudioSource) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .readOnly("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

void AudioSource::play() {
    pending_ = false;
    playing_ = clip != nullptr;
    position_ = 0;
    if (playing_) ++plays_;
}

void AudioSource::playDelayed(float seconds) {
    playing_ = false;
    pending_ = clip != nullptr;
    delay_ = seconds;
}

void AudioSource::stop() {
    playing_ = pending_ = false;
}

bool AudioSource::isPlaying() const {
    return playing_ || pending_;
}

void AudioSource::onStart() {
    if (playOnAwake) play();
}

void AudioSource::onUpdate() {
    float dt = engine().clock().deltaTime();
    if (pending_) {
        delay_ -= dt;
        if (delay_ <= 0) play();
        return;
    }
    if (!playing_ || !clip) return;
    position_ += dt;
    if (position_ >= clip->length) {
        if (loop)
            position_ = 0;
        else
            playing_ = false;
    }
}

}  // namespace sky
