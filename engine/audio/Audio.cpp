/*
 * Keeps a source's play state on game time and mirrors it in a backend voice when there is a
 * backend. Starting resets the position and asks for a voice; updates count down a delayed start,
 * pass on volume changes and end a clip that does not loop once its length has gone by.
 */
#include "engine/audio/Audio.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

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
    if (playing_) {
        ++plays_;
        startVoice();
    }
}

void AudioSource::startVoice() {
    // Only one voice id is kept, so the old voice must stop before its id is overwritten.
    stopVoice();
    AudioBackend* b = engine().audio().backend();
    if (!b || !clip) return;
    // Remembers the volume last sent, so onUpdate calls the backend only when it changes.
    heardVolume_ = clamp01(volume) * engine().audio().masterVolume();
    voice_ = b->play(*clip, heardVolume_, loop);
}

void AudioSource::stopVoice() {
    if (voice_ < 0) return;
    if (AudioBackend* b = engine().audio().backend()) b->stop(voice_);
    voice_ = -1;
}

// A hidden source falls silent; its state stays as the game set it.
void AudioSource::onDisable() {
    stopVoice();
}

void AudioSource::onRemove() {
    stopVoice();
}

void AudioSource::playDelayed(float seconds) {
    playing_ = false;
    pending_ = clip != nullptr;
    delay_ = seconds;
}

void AudioSource::stop() {
    playing_ = pending_ = false;
    stopVoice();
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
        // A delay of 0.05 with frames of 0.02 starts on the third update, when -0.01 is left.
        if (delay_ <= 0) play();
        return;
    }
    if (!playing_ || !clip) return;
    // Master volume and the source's own volume may change while it plays.
    float heard = clamp01(volume) * engine().audio().masterVolume();
    if (voice_ >= 0 && heard != heardVolume_) {
        if (AudioBackend* b = engine().audio().backend()) b->setVolume(voice_, heard);
        heardVolume_ = heard;
    }
    position_ += dt;
    if (position_ >= clip->length) {
        if (loop)
            position_ = 0;
        else
            playing_ = false;
    }
}

}  // namespace sky
