#pragma once
// The cache, download and refresh cycle that the three promotion components share. The
// components stay separate classes with their own fields, statics, log prefix, cache
// files and display step; this template holds the steps that must not drift apart
// between them. A handler befriends CrossPromoFlow<Handler> and provides:
//
//   using Descriptor;  static constexpr const char* kLogPrefix, kCachePrefix;
//   static bool _updatesChecked;  static std::optional<Descriptor> parseResponse(...);
//   bool logOn;  std::string configFileUrl;  float downloadTimeoutSeconds;
//   std::optional<Descriptor> _currentDesc;  bool imageDownloaded_;
//   the routines named below, plus the display step:
//     sky::Routine showIcon(int index, bool loaded, AppItem item)   (may be empty)
//     sky::Routine showDescriptor(Descriptor desc, std::vector<bool> loaded)
//   and, for the slots that show one random app, void showSlot(bool) (what the player sees)
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Web.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/promo/AppItem.h"
#include "game/promo/CrossPromoReader.h"
#include "game/promo/PromoAddresses.h"
#include "kit/promo/CrossPromoCache.h"
#include "kit/promo/StoreLink.h"

template <class Handler>
class CrossPromoFlow {
  public:
    using Descriptor = typename Handler::Descriptor;

    static void info(const Handler& h, std::string_view line) {
        if (h.logOn) sky::log::info(std::string(Handler::kLogPrefix) + ": " + std::string(line));
    }
    static void warn(std::string_view line) {
        sky::log::warning(std::string(Handler::kLogPrefix) + ": " + std::string(line));
    }
    static void error(std::string_view line) {
        sky::log::error(std::string(Handler::kLogPrefix) + ": " + std::string(line));
    }

    static sky::kit::CrossPromoCache cache(const Handler& h) {
        return sky::kit::CrossPromoCache(h.engine().platform().dataDir(), Handler::kCachePrefix);
    }

    // The timeout is a scene value so a slow server cannot hold a download for long.
    static sky::WebLimits limits(const Handler& h, size_t maxBytes) {
        sky::WebLimits l;
        double seconds = std::isfinite(h.downloadTimeoutSeconds)
                             ? std::clamp(double(h.downloadTimeoutSeconds), 0.05, 120.0)
                             : 15.0;
        l.totalTimeoutMs = long(seconds * 1000.0);
        l.connectTimeoutMs = std::min(l.totalTimeoutMs, 5000L);
        l.maxBytes = maxBytes;
        l.maxRedirects = 3;
        return l;
    }

    static std::optional<Descriptor> parseResponse(const std::string& json) {
        Descriptor d;
        std::string why, note;
        if (!CrossPromoReader::read(json, d.Version, d.Items, &why, &note)) {
            warn("descriptor refused: " + why);
            error("Json parse error");
            return std::nullopt;
        }
        if (!note.empty()) warn(note);
        d.AppsCount = int32_t(d.Items.size());
        return d;
    }

    static void print(const Handler& h, const Descriptor& d) {
        if (!h.logOn) return;
        d.Print();
        for (const AppItem& item : d.Items) item.Print();
    }

    // When the component first becomes active. A cache that cannot be read counts as
    // no cache, so it is downloaded again instead of staying broken.
    static void firstActive(Handler& h) {
        auto files = cache(h);
        bool usable = false;
        if (files.descriptorExists()) {
            h.loadConfig();
            usable = h._currentDesc.has_value();
            if (usable) h.startRoutine(h.updateUI(false));
        }
        if (!usable) h.checkForUpdates();
        info(h, "data path: " + files.descriptorPath().string());
    }

    static void loadConfig(Handler& h) {
        auto text = cache(h).readDescriptor();
        h._currentDesc = Handler::parseResponse(text ? *text : std::string());
        if (h._currentDesc) print(h, *h._currentDesc);
    }

    static void checkForUpdates(Handler& h) {
        Handler::_updatesChecked = true;
        h.startRoutine(h.DownloadJsonDescriptor());
    }

    static std::function<void()> getBtnAction(Handler& h, const std::string& id) {
        sky::Platform* platform = &h.engine().platform();
        std::string url = sky::kit::StoreLink::detailsUrl(id);
        return [platform, url] { platform->openUrl(url); };
    }

    static sky::Routine DownloadJsonDescriptor(Handler& h) {
        // The scene's address, else the build setting. None: nothing to fetch, what is
        // cached or built in stays.
        std::string url = h.configFileUrl.empty() ? promo::configuredAddress(h.engine(), Handler::kLogPrefix)
                                                  : h.configFileUrl;
        if (url.empty()) {
            sky::log::info(std::string(Handler::kLogPrefix) +
                           ": no descriptor address configured; keeping the list in use");
            co_return;
        }
        auto request = h.engine().web().get(url, limits(h, sky::kit::CrossPromoCache::kMaxDescriptorBytes));
        while (!request->done()) co_await sky::nextFrame();
        if (!request->ok()) {
            error("WWW error: " + request->error());
            co_return;
        }
        info(h, "Descriptor downloaded");
        sky::RoutineId step = h.startRoutine(h.afterDownload(request->text()));
        if (pending(h, step)) co_await sky::waitFor(step);
    }

    // updateMoreAppsPage / updateNativeAds.
    static sky::Routine updateDescriptor(Handler& h, std::string json) {
        std::optional<Descriptor> fresh = Handler::parseResponse(json);
        if (!fresh) {
            error("Error parsing downloaded descriptor file");
            co_return;
        }
        auto files = cache(h);
        bool forceReplace = false;
        if (files.descriptorExists() && h._currentDesc) {
            if (fresh->Version <= h._currentDesc->Version) {
                info(h, "Downloaded version is not new.");
                co_return;
            }
            forceReplace = true;
        } else if (files.descriptorExists()) {
            // The cached file was unreadable: start over and fetch every icon again.
            info(h, "First time file load");
            forceReplace = true;
        } else {
            info(h, "First time file load");
        }
        std::string why;
        if (!files.writeDescriptor(json, &why)) {
            // The old list stays in use with its icons; nothing of the new one is applied.
            error("cannot write " + files.descriptorPath().string() + ": " + why);
            co_return;
        }
        // Every icon on disk belongs to the old list (or to none we know). They all go as
        // soon as the new list is in place, the surplus ones included: an icon download
        // that fails or is cut short then leaves a missing file, fetched again next run,
        // never an old app's picture under a new app's link.
        files.removeImagesFrom(0);
        h._currentDesc = std::move(fresh);
        print(h, *h._currentDesc);
        sky::RoutineId step = h.startRoutine(h.updateUI(forceReplace));
        if (pending(h, step)) co_await sky::waitFor(step);
    }

    static sky::Routine updateUI(Handler& h, bool forceReplace) {
        if (!h._currentDesc) {
            error("desciptor is NULL");
            co_return;
        }
        // A copy: the loop spans frames and must show the list it started with.
        const Descriptor desc = *h._currentDesc;
        auto files = cache(h);
        std::vector<bool> loaded(desc.Items.size(), true);
        for (int i = 0; i < desc.AppsCount; ++i) {
            if (forceReplace || !files.imageExists(i)) {
                h.imageDownloaded_ = false;
                sky::RoutineId download = h.startRoutine(h.downloadImage(i));
                if (pending(h, download)) co_await sky::waitFor(download);
                if (!h.imageDownloaded_) {
                    loaded[size_t(i)] = false;
                    error("Failded to load image");
                }
            }
            sky::RoutineId step = h.startRoutine(h.showIcon(i, loaded[size_t(i)], desc.Items[size_t(i)]));
            if (pending(h, step)) co_await sky::waitFor(step);
        }
        sky::RoutineId shown = h.startRoutine(h.showDescriptor(desc, loaded));
        if (pending(h, shown)) co_await sky::waitFor(shown);
        if (!forceReplace && !Handler::_updatesChecked) h.checkForUpdates();
    }

    static sky::Routine downloadImage(Handler& h, int index) {
        h.imageDownloaded_ = false;
        if (!h._currentDesc || index < 0 || index >= int(h._currentDesc->Items.size())) co_return;
        const std::string url = h._currentDesc->Items[size_t(index)].IconUrl;
        // Checked here as well as in the web service: an icon address from the server may
        // only ever be a web address.
        if (!sky::kit::StoreLink::isWebAddress(url)) {
            error("WWW error: address not allowed: only http and https");
            co_return;
        }
        auto request = h.engine().web().get(url, limits(h, sky::kit::CrossPromoCache::kMaxIconBytes));
        while (!request->done()) co_await sky::nextFrame();
        if (!request->ok()) {
            error("WWW error: " + request->error());
            co_return;
        }
        std::string why;
        if (!cache(h).writeImage(index, request->bytes(), &why)) {
            error("cannot write " + cache(h).imagePath(index).string() + ": " + why);
            co_return;
        }
        h.imageDownloaded_ = true;
    }

    // Decodes the cached icon of index off the main thread. A cached file that will not
    // decode is deleted so the next run downloads it again instead of failing for ever.
    static sky::Routine decodeIcon(Handler& h, int index, sky::SpriteRef* out) {
        auto files = cache(h);
        std::string why;
        auto job = files.decodeAsync(index, &why);
        if (job) {
            while (!job->done()) co_await sky::nextFrame();
            if (job->ok())
                *out = files.spriteFrom(index, *job->result());
            else
                why = job->error();
        }
        if (!*out) {
            warn("icon " + std::to_string(index) + " cannot be shown: " + why);
            error("Failded to load image");
            files.removeImage(index);
        }
    }

    // The display step of the two promotion slots: one random app of the list.
    static sky::Routine showRandomApp(Handler& h, Descriptor desc, std::vector<bool> loaded) {
        if (desc.Items.empty()) {
            // Nothing to promote: no picture, and the play button opens nothing.
            h.randomNumberofApps = -1;
            h.id.clear();
            h.PromoImage->object().setActive(false);
            h.PlayBtn->clearListeners();
            h.showSlot(false);
            co_return;
        }
        h.randomNumberofApps = h.engine().random().range(0, int(desc.Items.size()));
        const size_t pick = size_t(h.randomNumberofApps);
        h.id = desc.Items[pick].Id;
        bool linked = true;
        if (h.id == h.engine().platform().storeId()) {
            h.PromoImage->object().setActive(false);
        } else {
            sky::SpriteRef sprite;
            if (loaded[pick]) {
                sky::RoutineId decode = h.startRoutine(decodeIcon(h, int(pick), &sprite));
                if (pending(h, decode)) co_await sky::waitFor(decode);
            }
            if (sprite) {
                h.PromoImage->sprite = sprite;
                h.PromoImage->object().setActive(true);
            } else {
                // An app we cannot show is not promoted: a play button under an empty slot
                // must not open a store page the player never saw.
                h.PromoImage->object().setActive(false);
                linked = false;
            }
        }
        if (linked) {
            h.PlayBtn->setListener(h.getBtnAction(h.id));
        } else {
            h.PlayBtn->clearListeners();
        }
        h.showSlot(linked && h.PromoImage->object().activeSelf());
    }

  private:
    static bool pending(Handler& h, sky::RoutineId id) {
        return id != 0 && h.engine().scheduler().running(id);
    }
};
