/*
 * Turns the speed of the object's body into the load of an engine tone and keeps one backend voice
 * playing it. Enabling asks for the voice, updates set load and volume, and disabling or removing
 * stops it.
 */
#include "engine/audio/EngineSound.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"

namespace sky {

SKY_DESCRIBE(EngineSound) {
    c.field("topSpeed", &EngineSound::topSpeed)
        .field("volume", &EngineSound::volume)
        .readOnly("load", [](const EngineSound& s) { return Json(s.tone().load()); });
}

void EngineSound::onEnable() {
    heardVolume_ = clamp01(volume) * engine().audio().masterVolume();
    if (AudioBackend* b = engine().audio().backend()) voice_ = b->playTone(tone_, heardVolume_);
}

void EngineSound::stopVoice() {
    // Being disabled and then removed comes here twice; the id of -1 makes the second call do
    // nothing.
    if (voice_ < 0) return;
    if (AudioBackend* b = engine().audio().backend()) b->stop(voice_);
    voice_ = -1;
}

void EngineSound::onDisable() {
    stopVoice();
}

void EngineSound::onRemove() {
    stopVoice();
}

void EngineSound::onUpdate() {
    const RigidBody* body = object().get<RigidBody>();
    float speed = body ? body->velocity.length() : 0.f;
    // A speed of 15 with a topSpeed of 30 gives a load of 0.5. A topSpeed of 0 or less means idle,
    // which avoids dividing by zero.
    tone_->setLoad(topSpeed > 0 ? std::clamp(speed / topSpeed, 0.f, 1.f) : 0.f);
    // Dialogs turn the master volume down; a pause (time scale 0) quiets the engine too.
    float heard = clamp01(volume) * engine().audio().masterVolume();
    if (engine().clock().timeScale() <= 0) heard = 0;
    if (voice_ >= 0 && heard != heardVolume_) {
        if (AudioBackend* b = engine().audio().backend()) b->setVolume(voice_, heard);
        heardVolume_ = heard;
    }
}

}  // namespace sky
