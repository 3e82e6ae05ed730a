/*
 * Plays out the life of one AdMob ad against the sandbox. A load answers later through a posted
 * callback; show marks a banner visible or hands a full-screen ad to the sandbox's overlay, whose
 * outcome comes back as events. The callbacks hold only a weak pointer, so an ad released
 * meanwhile is left alone, and this needs the ad to be owned by a shared_ptr.
 */
#include "kit/ads/AdMobAd.h"

#include "engine/Engine.h"
#include "kit/ads/AdMobClient.h"
#include "kit/ads/AdOverlay.h"
#include "kit/ads/AdSandbox.h"

namespace sky::kit {

namespace {
AdKind kindOf(AdMobFormat f) {
    switch (f) {
        case AdMobFormat::Interstitial:
            return AdKind::Interstitial;
        case AdMobFormat::Rewarded:
            return AdKind::Rewarded;
        case AdMobFormat::Banner:
            return AdKind::Banner;
    }
    return AdKind::Interstitial;
}
}  // namespace

AdMobAd::AdMobAd(AdSandbox& sandbox, AdMobFormat format, std::string unitId, int position)
    : sandbox_(&sandbox), format_(format), unitId_(std::move(unitId)), position_(position) {}

AdSandbox* AdMobAd::sandbox() const {
    return sandbox_.get();
}

// Each event is its own call into the game: one that fails does not stop the next
// (a failing reward handler must not keep the closed event from loading the next ad).
void AdMobAd::call(const std::function<void()>& fn) {
    if (!fn) return;
    // Once the sandbox is gone there is no guard to run under, so the handler is called directly
    // and an exception from it reaches the caller.
    if (AdSandbox* s = sandbox())
        s->deliver("ad event", fn);
    else
        fn();
}

void AdMobAd::load(const AdMobRequest& request, const std::string& unitId) {
    AdSandbox* s = sandbox();
    if (!s) return;
    destroyed_ = false;
    if (!unitId.empty()) unitId_ = unitId;
    // A held ad that still has fill is kept, with no new load and no loaded event. If the fill has
    // gone off, the ad is dropped and the load starts over.
    if (loaded_ && s->fill(AdNetwork::AdMob, kindOf(format_))) return;  // still holding one
    loaded_ = false;
    loading_ = true;
    // Each load takes a new serial, so of two loads in a row only the later one answers: the first
    // callback carries 1, finds 2 and leaves.
    uint64_t serial = ++serial_;
    std::weak_ptr<AdMobAd> weak = weak_from_this();
    std::string why;
    // The reason is settled now but reported by the posted callback, so a load that cannot work
    // also answers after loadSeconds. Fill is looked up only when the answer is due.
    if (!s->admob().initialized())
        why = "AdMob is not initialised";
    else if (!request.built)
        why = "the ad request was not built";
    else if (unitId_.empty())
        why = "no ad unit id";
    s->post(s->config().loadSeconds, [weak, serial, why] {
        auto self = weak.lock();
        if (!self || self->serial_ != serial) return;  // destroyed or loaded again meanwhile
        self->loading_ = false;
        AdSandbox* sb = self->sandbox();
        if (!sb) return;
        if (why.empty() && sb->fill(AdNetwork::AdMob, kindOf(self->format_))) {
            self->loaded_ = true;
            self->call(self->events.loaded);
            // A banner shows itself as soon as it has an ad.
            if (self->format_ == AdMobFormat::Banner) self->show();
        } else {
            std::string message = why.empty() ? "No fill" : why;
            if (self->events.failedToLoad) self->events.failedToLoad(message);
        }
    });
}

bool AdMobAd::isLoaded() const {
    AdSandbox* s = sandbox();
    // Fill is asked anew on each call: switching it off makes a loaded ad unready, and switching
    // it on again makes it ready without another load.
    return s && loaded_ && !destroyed_ && s->fill(AdNetwork::AdMob, kindOf(format_));
}

void AdMobAd::show() {
    AdSandbox* s = sandbox();
    if (!s) return;
    if (!isLoaded()) {
        log::info(std::string("AdSandbox: AdMob has no ") + kindName(kindOf(format_)) + " loaded to show");
        return;
    }
    if (format_ == AdMobFormat::Banner) {
        // loaded_ stays set for a banner, so after hide it can be shown again without a load.
        if (!visible_) log::info("AdSandbox: show AdMob banner");
        visible_ = true;
        return;
    }
    loaded_ = false;  // a full-screen ad is used up by showing it
    std::weak_ptr<AdMobAd> weak = weak_from_this();
    bool rewarded = format_ == AdMobFormat::Rewarded;
    s->post(0, [weak, rewarded] {
        if (auto self = weak.lock()) {
            self->call(self->events.opening);
            if (rewarded) self->call(self->events.started);
        }
    });
    // Copied into the callback, which runs when the ad ends and so needs no reference into the
    // config.
    double amount = s->config().rewardAmount;
    std::string type = s->config().rewardType;
    s->present(AdNetwork::AdMob, kindOf(format_), [weak, amount, type](AdOutcome how) {
        auto self = weak.lock();
        if (!self) return;
        // Only a finished video pays, and the reward comes before the closed event. A skipped or
        // failed one sends closed alone.
        if (how == AdOutcome::Finished && self->events.rewarded)
            self->call([&] { self->events.rewarded(amount, type); });
        self->call(self->events.closed);
    });
}

void AdMobAd::hide() {
    visible_ = false;
}

void AdMobAd::destroy() {
    loaded_ = loading_ = visible_ = false;
    destroyed_ = true;
    // Raising the serial makes a load under way drop its answer. The end callback of an ad on
    // screen does not compare it, so its reward and closed events still arrive.
    ++serial_;
}

void AdMobAd::setPosition(int position) {
    position_ = position;
}

std::string AdMobAd::state() const {
    if (destroyed_) return "destroyed";
    // Loaded here means ready to show, so an ad whose fill went off reads as empty, or as loading
    // while a load runs.
    if (isLoaded()) return "loaded";
    if (loading_) return "loading";
    return "empty";
}

}  // namespace sky::kit
