/*
 * Runs what the ad clients share: a config read on demand, fill with overrides on top, a queue of
 * timed callbacks and the ads on screen. Clients post their answers into the queue, and the
 * per-frame hook delivers those that are due by real time. A full-screen ad goes through present,
 * which builds an overlay as a child object and passes its outcome back through onEnd.
 */
#include "kit/ads/AdSandbox.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kit/ads/AdMobClient.h"
#include "kit/ads/AdOverlay.h"
#include "kit/ads/AppLovinClient.h"
#include "kit/ads/IronSourceClient.h"
#include "kit/ads/VideoAdsClient.h"

namespace sky::kit {

namespace {
// Must stay below the toasts' 2000, so that a message can still be read over an ad.
constexpr int kOverlaySortingOrder = 1000;  // above every screen of the game

// Takes a sandbox that is not const because fill may read the config on first use; the read-only
// field casts const away for this.
Json fillTable(AdSandbox& s) {
    Json j = Json::object();
    for (AdNetwork n : kAllNetworks)
        for (AdKind k : kAllKinds)
            if (networkServes(n, k)) j[networkName(n)][kindName(k)] = s.fill(n, k);
    return j;
}
}  // namespace

SKY_DESCRIBE(AdSandbox) {
    c.field("configFile", &AdSandbox::configFile)
        .readOnly("fill", [](const AdSandbox& s) { return fillTable(const_cast<AdSandbox&>(s)); })
        .readOnly("onScreen", [](const AdSandbox& s) { return Json(s.overlays().size()); })
        .op("closeTop", &AdSandbox::closeTop);
}

// The clients are built while the sandbox itself is still under construction, so their
// constructors must not count on its engine or config yet.
AdSandbox::AdSandbox()
    : admob_(std::make_unique<AdMobClient>(*this)),
      appLovin_(std::make_unique<AppLovinClient>(*this)),
      ironSource_(std::make_unique<IronSourceClient>(*this)),
      videoAds_(std::make_unique<VideoAdsClient>(*this)) {}

// Defined here because the unique_ptr members need the complete client types to delete them, and
// the header only declares those.
AdSandbox::~AdSandbox() = default;

const AdConfig& AdSandbox::config() {
    // Loaded once and kept, so a later change to configFile or to the file itself has no effect on
    // this sandbox.
    if (!config_)
        config_ = std::make_unique<AdConfig>(AdConfig::load(engine().config().assetDir / configFile));
    return *config_;
}

bool AdSandbox::fill(AdNetwork network, AdKind kind) {
    if (!networkServes(network, kind)) return false;
    auto it = fillOverrides_.find({network, kind});
    // An override wins over the file, and the config is not even read when there is one.
    return it != fillOverrides_.end() ? it->second : config().filled(network, kind);
}

bool AdSandbox::setFill(AdNetwork network, AdKind kind, bool on) {
    if (!networkServes(network, kind)) return false;
    // Read before the override is written, as the old answer is needed to tell a real change from
    // a repeat; ironSource hears only of real changes.
    bool was = fill(network, kind);
    fillOverrides_[{network, kind}] = on;
    log::info(std::string("AdSandbox: fill ") + networkName(network) + " " + kindName(kind) +
              (on ? " on" : " off"));
    if (was != on && network == AdNetwork::IronSource && kind == AdKind::Rewarded)
        ironSource_->rewardedFillChanged();
    return true;
}

void AdSandbox::setNextVideoEnd(AdNetwork network, AdOutcome outcome) {
    // One outcome is kept for each network, not a queue: setting Skipped and then Failed leaves
    // Failed for the next video.
    nextEnd_[network] = outcome;
}

AdOutcome AdSandbox::takeVideoEnd(AdNetwork network) {
    auto it = nextEnd_.find(network);
    if (it == nextEnd_.end()) return AdOutcome::Finished;
    AdOutcome o = it->second;
    nextEnd_.erase(it);
    return o;
}

void AdSandbox::post(double seconds, std::function<void()> fn) {
    // A negative wait counts as 0. The running count records the order of posting, which settles
    // ties between equal due times.
    pending_.push_back(
        {engine().clock().unscaledTime() + std::max(0.0, seconds), postCount_++, std::move(fn)});
}

void AdSandbox::deliver(const char* what, const std::function<void()>& fn) {
    engine().guard(this, what, fn);
}

void AdSandbox::onUpdate() {
    deliverDue();
}

void AdSandbox::deliverDue() {
    double now = engine().clock().unscaledTime();
    // Due entries leave pending_ before the first one runs. A callback may post more, which would
    // invalidate the iterators of a loop over pending_, and such new entries wait for a later pass
    // even with 0 seconds.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Earlier due times go first, then earlier posts: entries due at 2.0, 1.5 and 2.0 run as
    // second, first, third.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A callback may destroy this sandbox. The handle then gives null and the loop leaves without
    // touching a member again; the rest of the batch is dropped with the local list.
    Handle<Component> self(this);
    for (auto& p : due) {
        deliver("ad callback", p.fn);
        if (!self.get()) return;
    }
}

AdOverlay& AdSandbox::present(AdNetwork network, AdKind kind, std::function<void(AdOutcome)> onEnd) {
    log::info(std::string("AdSandbox: show ") + networkName(network) + " " + kindName(kind));
    const AdConfig& cfg = config();
    Object& o = object().createChild(std::string("Ad ") + networkName(network) + " " + kindName(kind));
    auto& rt = o.add<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    o.add<Canvas>().sortingOrder = kOverlaySortingOrder;
    o.add<Image>().color = {0.05f, 0.05f, 0.08f, 0.96f};

    Object& title = o.createChild("Title");
    title.add<RectTransform>().sizeDelta = {1400, 160};
    auto& titleText = title.add<Text>();
    titleText.text = std::string(networkName(network)) + " test " + kindName(kind);
    titleText.fontSize = 64;

    auto& overlay = o.add<AdOverlay>();
    overlay.network = networkName(network);
    overlay.kind = kindName(kind);
    overlay.video = isVideoKind(kind);
    if (overlay.video) {
        // Taken for videos only, so an interstitial shown in between does not use up the outcome
        // set for the next video.
        overlay.outcome = takeVideoEnd(network);
        double full = cfg.videoSeconds;
        // The length follows from the planned end: with 3 seconds configured, a finished video
        // runs 3, a skipped one 1.5 and a failed one 0.2. The minimum keeps a failed one from
        // outlasting a shorter setting such as 0.1.
        overlay.length = float(overlay.outcome == AdOutcome::Finished  ? full
                               : overlay.outcome == AdOutcome::Skipped ? full / 2
                                                                       : std::min(0.2, full));
        Object& count = o.createChild("Countdown");
        auto& countRt = count.add<RectTransform>();
        countRt.sizeDelta = {800, 100};
        countRt.setAnchoredPosition({0, -160});
        count.add<Text>().fontSize = 44;
    }
    // The clients behind onEnd belong to this sandbox: an ad outliving it ends quietly.
    Handle<AdSandbox> self(this);
    // A network reports an ad opened before it reports it closed: an ad closed before the
    // sandbox's next pass still has its opened events waiting, and they go first.
    overlay.onEnd = [self, fn = std::move(onEnd)](AdOutcome how) {
        // The waiting events run game code that may destroy the sandbox, so the handle is asked
        // again before fn is called.
        if (auto* sandbox = self.get()) sandbox->deliverDue();
        if (self.get() && fn) fn(how);
    };

    Object& close = o.createChild("Close");
    auto& crt = close.add<RectTransform>();
    // Inside the top-right corner, where a player looks for it.
    crt.anchorMin = crt.anchorMax = crt.pivot = {1, 1};
    crt.sizeDelta = {110, 110};
    crt.setAnchoredPosition({-30, -30});
    close.add<Image>().color = {0.25f, 0.25f, 0.3f, 1};
    auto& x = close.add<Text>();
    x.text = "X";
    x.fontSize = 56;
    // The listener holds a handle, not a reference, so a press after the overlay has gone does
    // nothing.
    Handle<AdOverlay> h(&overlay);
    close.add<Button>().setListener([h] {
        if (auto* ov = h.get()) ov->Close();
    });
    return overlay;
}

std::vector<AdOverlay*> AdSandbox::overlays() const {
    std::vector<AdOverlay*> out;
    // An overlay that has ended no longer counts, even if its object is still among the children.
    for (auto& ch : object().children())
        if (auto* ov = ch->get<AdOverlay>(); ov && !ov->ended()) out.push_back(ov);
    return out;
}

bool AdSandbox::closeTop() {
    auto list = overlays();
    if (list.empty()) return false;
    // The list keeps the order of the children, and its last entry is taken as the newest ad.
    list.back()->Close();
    return true;
}

AdSandbox* AdSandbox::find(const Object& from) {
    // Climbing to the root first means that each object of one hierarchy searches the same tree,
    // wherever it sits.
    const Object* root = &from;
    while (root->parent()) root = root->parent();
    return root->getInChildren<AdSandbox>(true);
}

AdSandbox& AdSandbox::require(const Object& from) {
    if (AdSandbox* s = find(from)) return *s;
    // The path in the message is that of the asking object, not of the root that was searched.
    throw SceneError("no AdSandbox on the ads object of '" + from.path() + "'");
}

}  // namespace sky::kit
