/*
 * Initialises ironSource once, with the id held by the linked AdIds, and forwards application
 * pauses to it.
 */
#include "game/ads/MyAppStart.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "kit/ads/AdSandbox.h"
#include "kit/ads/IronSourceClient.h"

using namespace sky;

std::string MyAppStart::uniqueUserId = "uadaThbjMqhgwHel";

SKY_DESCRIBE(MyAppStart) {
    c.field("adidsObj", &MyAppStart::adidsObj).required().readOnly("uniqueUserId", [](const MyAppStart&) {
        return Json(MyAppStart::uniqueUserId);
    });
}

void MyAppStart::onEnable() {
    if (started_) return;
    started_ = true;
    log::info("MyAppStart: starting ironSource");
    auto& ironSource = kit::AdSandbox::require(object()).ironSource();
    // The callback mode and user id are set before init, so the client already has them when it
    // starts.
    ironSource.setClientSideCallbacks(true);
    ironSource.setUserId(uniqueUserId);
    ironSource.init(adidsObj->ironSourceID);
}

void MyAppStart::onApplicationPause(bool paused) {
    log::info(std::string("MyAppStart: OnApplicationPause ") + (paused ? "True" : "False"));
    // Resuming is forwarded too, as false, and this does not depend on started_.
    kit::AdSandbox::require(object()).ironSource().onApplicationPause(paused);
}
