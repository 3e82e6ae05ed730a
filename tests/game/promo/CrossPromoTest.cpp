/*
 * Runs the promotion components against a local HTTP server and a temporary data folder, then
 * checks the cached files, the log, what is on screen and which store page a click opens. A
 * typical test publishes a descriptor with its icons, adds a component pointed at that address,
 * runs frames until the downloads have ended, and then looks at the results. A restart in between
 * stands for the next run of the program: the data folder and the server with its request counts
 * stay, while the engine and its objects are new. The last test needs none of this and feeds
 * descriptor texts straight to the parsers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/promo/MoreAppsHandler.h"
#include "game/promo/NativeAdsHandler.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "kit/promo/CrossPromoCache.h"
#include "kit/promo/ScrollListView.h"
#include "kit/promo/StaticItemsLoader.h"
#include "kit/promo/StoreLink.h"
#include "support/EngineFixture.h"
#include "support/HttpTestServer.h"

#include "support/TestImages.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sky::kit::CrossPromoCache;
using sky::kit::StoreLink;

// A small PNG whose width tells icons apart.
std::string png(int w, int h = 8) {
    return skytest::asText(skytest::testPng(w, h));
}

// Reads raw bytes, so a cached file can be compared exactly with what the server sent. A missing
// file reads as an empty string, which fails a comparison with real content.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the folder first, since a test may plant cache files before a handler has ever run.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// One entry of a descriptor, turned into its JSON form by descriptorText.
struct App {
    std::string title, icon, id;  // icon: a server path ("/...") or a full address
};

// Every file of the cache folder with its content and modification time.
using Snapshot = std::map<std::string, std::pair<std::string, fs::file_time_type>>;

// Joins one engine, one data folder and one server for the length of a test. Pointers to
// components belong to the current engine, so they must be taken anew after a restart.
class PromoFlowTest : public skytest::EngineFixture {
  protected:
    // The two routes that need behaviour instead of a fixed body are added before the server
    // starts, so no request can arrive ahead of them.
    void SetUp() override {
        EngineFixture::SetUp();
        auto& s = server_.server();
        s.Get("/slow.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                // Holds the body back to outlast the client's timeout. Returning false makes the
                // server library abandon the response instead of completing it.
                if (!server_.pause(5000)) return false;
                sink.write("{}", 2);
                sink.done();
                return true;
            });
        });
        // Each hop leads back to the same address, so the request can end only through a limit on
        // the client's side.
        s.Get("/loop.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server_.url("/loop.json"));
        });
        server_.start();
    }

    // A new run of the program on the same data folder (a new engine starts the statics afresh).
    void restart() { start({}); }

    std::string icon(const std::string& path) const {
        return path.rfind("/", 0) == 0 ? server_.url(path) : path;
    }

    // Puts the apps under the Android key and leaves the iOS list empty, so whatever a handler
    // shows must have come from the Android list.
    std::string descriptorText(int version, const std::vector<App>& apps) const {
        nlohmann::json list = nlohmann::json::array();
        for (const App& a : apps)
            list.push_back({{"AppTitle", a.title}, {"IconUrl", icon(a.icon)}, {"Id", a.id}});
        return nlohmann::json{
            {"Version", version}, {"AppsList-Android", list}, {"AppsList-iOS", nlohmann::json::array()}}
            .dump();
    }

    // Serves version `version` with n apps at /promo.json; icon i of tag t is a PNG of
    // width base(t) + i at /icons/t-i.png.
    std::string publish(int version, int n, char tag = 'a', const std::string& path = "/promo.json") {
        // The icons go under /icons whatever the descriptor's path is, so two descriptors
        // published with the same tag share icon addresses. Their bytes depend only on tag and
        // index, so the second call replaces them with identical ones.
        std::vector<App> apps;
        for (int i = 0; i < n; ++i) {
            std::string name = std::string(1, tag) + "-" + std::to_string(i);
            apps.push_back({"App " + name, "/icons/" + name + ".png",
                            "com.example." + std::string(1, tag) + std::to_string(i)});
            server_.serve("/icons/" + name + ".png", iconBytes(tag, i), "image/png");
        }
        // The exact text is returned so that a test can compare it byte for byte with the cached
        // descriptor.
        std::string text = descriptorText(version, apps);
        server_.serve(path, text, "application/json");
        return text;
    }
    // Icon 2 is 10 pixels wide for tag 'a' and 34 for 'b'. The ranges first meet at a-24, which is
    // 32 wide like b-0, so lists of up to 24 apps cannot be confused.
    static std::string iconBytes(char tag, int i) { return png(tag == 'a' ? 8 + i : 32 + i); }

    template <class H>
    CrossPromoCache cacheOf() const {
        // Opens the cache with the component's own prefix, so the paths checked are the ones this
        // prefix yields and no file name is spelled out in the tests.
        return CrossPromoCache(data_.path(), H::kCachePrefix);
    }

    // With the modification time included, two equal snapshots also rule out a file rewritten with
    // the same bytes. A folder that does not exist gives an empty map.
    Snapshot snapshot() const {
        Snapshot s;
        fs::path folder = data_.path() / "crosspromo";
        if (!fs::exists(folder)) return s;
        for (auto& e : fs::directory_iterator(folder))
            s[e.path().filename().string()] = {readFile(e.path()), fs::last_write_time(e.path())};
        return s;
    }

    // Builds a promotion object with its picture and play button as children and wires them to the
    // handler. The fields are filled after the component is added but before any frame runs, so a
    // test must call settle, or run frames itself, to see an effect.
    template <class H = SelfCrossPromotionHandler>
    auto addSlot(const std::string& url, bool logOn = false) {
        sky::Object& root = make("Promo");
        sky::Image& image = make("PromoImage", &root).add<sky::Image>();
        sky::Button& play = make("PlayBtn", &root).add<sky::Button>();
        H& h = root.add<H>();
        h.configFileUrl = url;
        h.logOn = logOn;
        // Shorter than the ten seconds settle waits by default, so one stalled download ends as an
        // error within the wait.
        h.downloadTimeoutSeconds = 3;
        h.PromoImage = &image;
        h.PlayBtn = &play;
        struct {
            H* handler;
            sky::Image* image;
            sky::Button* play;
        } slot{&h, &image, &play};
        return slot;
    }

    // The parts of a More Apps page that tests look at; the engine's objects own them.
    struct MoreApps {
        MoreAppsHandler* handler;
        sky::kit::ScrollListView* list;
        sky::Button* button;
    };
    MoreApps addMoreApps(const std::string& url, std::vector<sky::kit::StaticAppEntry> builtIn = {}) {
        sky::Object& root = make("MoreApps");
        // The button is a separate object outside the page, so hiding it leaves the page and its
        // handler active.
        sky::Button& button = make("MoreAppsBtn").add<sky::Button>();
        auto& list = root.add<sky::kit::ScrollListView>();
        list.content = &make("Content", &root);
        // The loader exists only when a test passes built-in entries, and it is in place before
        // the handler is added.
        if (!builtIn.empty()) root.add<sky::kit::StaticItemsLoader>().androidItems = std::move(builtIn);
        auto& h = root.add<MoreAppsHandler>();
        h.configFileUrl = url;
        h.downloadTimeoutSeconds = 3;
        h._moreAppsBtn = &button;
        return {&h, &list, &button};
    }

    // Runs frames until every routine has ended (downloads take real time).
    bool settle(std::chrono::milliseconds limit = 10s) {
        auto until = std::chrono::steady_clock::now() + limit;
        frames(1);  // first-frame calls
        while (std::chrono::steady_clock::now() < until) {
            frames(1);
            // No routine left means that each download has finished or failed, since the handlers
            // wait for them inside routines.
            if (engine().scheduler().routineCount() == 0) {
                frames(10);  // and the timers after them
                return true;
            }
            // Gives the network real time to move on instead of spinning through frames.
            std::this_thread::sleep_for(1ms);
        }
        // Running out of time is reported to the caller, so a routine that hangs fails the test
        // instead of blocking it.
        return false;
    }

    // Lives through every restart in a test, so hits and totalHits add up over all runs.
    sky::test::HttpTestServer server_;
};

TEST_F(PromoFlowTest, FirstRunCachesDescriptorAndEveryIconAndDownloadsOnce) {
    std::string text = publish(1, 3);
    auto slot = addSlot(server_.url("/promo.json"), true);
    ASSERT_TRUE(settle());

    auto cache = cacheOf<SelfCrossPromotionHandler>();
    EXPECT_EQ(readFile(cache.descriptorPath()), text);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(readFile(cache.imagePath(i)), iconBytes('a', i)) << i;
        EXPECT_EQ(server_.hits("/icons/a-" + std::to_string(i) + ".png"), 1) << i;
    }
    // The flag belongs to the class and not to one slot, so it also covers the second slot added
    // below.
    EXPECT_TRUE(SelfCrossPromotionHandler::_updatesChecked);
    EXPECT_TRUE(log_.contains("log: SelfCrossPromo: data path: " + cache.descriptorPath().string()));
    EXPECT_TRUE(log_.contains("log: SelfCrossPromo: Descriptor downloaded"));
    EXPECT_TRUE(log_.contains("log: SelfCrossPromo: First time file load"));

    // The chosen app is on screen with its own icon, and the button opens its page.
    int pick = slot.handler->randomNumberofApps;
    // The shown app is picked at random, so the pick is checked for range and everything after it
    // is worked out from it.
    ASSERT_GE(pick, 0);
    ASSERT_LT(pick, 3);
    EXPECT_EQ(slot.handler->id, "com.example.a" + std::to_string(pick));
    EXPECT_TRUE(slot.image->object().activeSelf());
    ASSERT_TRUE(slot.image->sprite);
    // The width proves that icon and app belong together: for pick 2 the picture must be 8 + 2 =
    // 10 wide.
    EXPECT_EQ(slot.image->sprite->width, 8 + pick);
    ASSERT_TRUE(slot.play->click());
    EXPECT_EQ(engine().platform().lastOpenedUrl(), StoreLink::detailsUrl(slot.handler->id));

    // No second download in this run, even from a second slot of the same kind.
    addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server_.hits("/promo.json"), 1);
    // One descriptor and three icons make four requests; the second slot adds none.
    EXPECT_EQ(server_.totalHits(), 4);
}

// The shipped scene names no address: the build setting in assets/config decides, and
// an empty one means no request at all.
TEST_F(PromoFlowTest, AddressComesFromTheBuildSettingsWhenTheSceneNamesNone) {
    publish(1, 2);
    skytest::TempDir assets;
    // Scenes and templates are links to the real assets, as the test changes nothing in them.
    for (const char* sub : {"scenes", "templates"})
        fs::create_directory_symlink(skytest::gameAssets() / sub, assets.path() / sub);
    // This one is a real folder, because promo.json is written into it and a link would carry that
    // write into the game's own assets.
    fs::create_directory(assets.path() / "config");
    fs::copy_file(skytest::gameAssets() / "config" / "game.json", assets.path() / "config" / "game.json");
    // The More Apps address stays empty in both rounds, so its "no descriptor address" line is
    // expected each time.
    auto writeSettings = [&](const std::string& address) {
        std::ofstream(assets.path() / "config" / "promo.json")
            << nlohmann::json{{"SelfCrossPromo", address}, {"MoreAppsPage", ""}}.dump();
    };
    struct Case {
        std::string address;
        int requests;
    };
    for (const Case& c : {Case{server_.url("/promo.json"), 1}, Case{"", 0}}) {
        SCOPED_TRACE(c.address);
        // The settings must be on disk before the engine starts on this asset folder.
        writeSettings(c.address);
        log_.clear();
        // The server counts over both rounds, so only the difference belongs to this one.
        int before = server_.hits("/promo.json");
        skytest::EngineOptions options;
        options.assetDir = assets.path();
        start(options);
        // The empty address stands for a scene that names none, which leaves the choice to the
        // settings file.
        addSlot("");
        addMoreApps("");
        ASSERT_TRUE(settle());
        EXPECT_EQ(server_.hits("/promo.json") - before, c.requests);
        EXPECT_TRUE(
            log_.contains("log: MoreAppsPage: no descriptor address configured; keeping the list in use"));
        // Compares two truth values: the line must appear when the address is empty and must be
        // absent when it is set.
        EXPECT_EQ(
            log_.contains("log: SelfCrossPromo: no descriptor address configured; keeping the list in use"),
            c.requests == 0);
    }
}

TEST_F(PromoFlowTest, LaterRunWithSameVersionWritesNothingAndFetchesNoIcon) {
    publish(4, 3);
    addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    Snapshot before = snapshot();
    // One descriptor and three icons.
    ASSERT_EQ(before.size(), 4u);

    restart();
    auto slot = addSlot(server_.url("/promo.json"), true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server_.hits("/promo.json"), 2);
    // Two descriptor requests and the three icons of the first run make five. The descriptor has
    // to be fetched again because its version can only be compared once it has arrived.
    EXPECT_EQ(server_.totalHits(), 5) << "no icon is fetched again";
    EXPECT_TRUE(log_.contains("log: SelfCrossPromo: Downloaded version is not new."));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(slot.image->object().activeSelf()) << "shown from the cache";
    EXPECT_TRUE(slot.image->sprite);
}

TEST_F(PromoFlowTest, InfoLinesOnlyWithLogOn) {
    publish(1, 1);
    addSlot(server_.url("/promo.json"), false);
    ASSERT_TRUE(settle());
    // Counts by the "log:" prefix, so lines logged as errors would not be affected by the switch
    // tested here.
    EXPECT_EQ(log_.count("log: SelfCrossPromo"), 0u);
}

// Five apps become three: icons 0 to 2 must be replaced by the new list's pictures, and 3 and 4
// must go because no app refers to them any more.
TEST_F(PromoFlowTest, NewerVersionWithFewerAppsDeletesSurplusIconsAndRefetchesTheRest) {
    publish(1, 5, 'a');
    addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    auto cache = cacheOf<SelfCrossPromotionHandler>();
    ASSERT_TRUE(cache.imageExists(4));

    restart();
    std::string text = publish(2, 3, 'b');
    auto slot = addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(readFile(cache.descriptorPath()), text);
    EXPECT_FALSE(cache.imageExists(3));
    EXPECT_FALSE(cache.imageExists(4));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(readFile(cache.imagePath(i)), iconBytes('b', i)) << i;
        EXPECT_EQ(server_.hits("/icons/b-" + std::to_string(i) + ".png"), 1) << i;
    }
    // A "starts with" test: whichever app was picked, it comes from the new list.
    EXPECT_EQ(slot.handler->id.rfind("com.example.b", 0), 0u);
    ASSERT_TRUE(slot.image->sprite);
    EXPECT_EQ(slot.image->sprite->width, 32 + slot.handler->randomNumberofApps);
}

// An icon of a newer list that fails to arrive leaves no file, so the next run fetches it
// again instead of showing the old list's picture under the new app's link.
TEST_F(PromoFlowTest, IconThatFailsDuringARefreshIsFetchedAgainNextRun) {
    publish(1, 3, 'a');
    addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    auto cache = cacheOf<SelfCrossPromotionHandler>();

    restart();
    publish(2, 3, 'b');
    // The descriptor and the other two icons still arrive, so only icon 1 fails.
    server_.remove("/icons/b-1.png");
    addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(log_.contains("error: SelfCrossPromo: Failded to load image"));
    EXPECT_FALSE(cache.imageExists(1)) << "the old list's icon must not stay under the new list";

    restart();
    // The descriptor is still version 2, so it is the missing file and not a newer list that
    // brings this fetch about.
    server_.serve("/icons/b-1.png", iconBytes('b', 1), "image/png");
    addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(readFile(cache.imagePath(1)), iconBytes('b', 1));
}

TEST_F(PromoFlowTest, ServerDownLeavesTheCacheUntouched) {
    publish(1, 2);
    addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    Snapshot before = snapshot();

    std::string deadUrl;
    {
        // A server that has really run yields a well-formed address with a port nobody listens on
        // once it is gone.
        sky::test::HttpTestServer dead;
        dead.start();
        deadUrl = dead.url("/promo.json");
    }  // stopped: connections are refused from here on

    restart();
    auto slot = addSlot(deadUrl);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(log_.contains("error: SelfCrossPromo: WWW error: "));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(slot.image->sprite) << "the cached promotion still shows";
    ASSERT_TRUE(slot.play->click());
    EXPECT_EQ(engine().platform().lastOpenedUrl(), StoreLink::detailsUrl(slot.handler->id));

    // Without a cache nothing is written or shown, and the run makes no second attempt.
    restart();
    // Done after the restart and before a slot exists, so no handler has loaded the cache yet.
    fs::remove_all(data_.path() / "crosspromo");
    log_.clear();
    auto bare = addSlot(deadUrl);
    ASSERT_TRUE(settle());
    // The log was cleared just before, so the count covers this run alone and a retry would make
    // it two.
    EXPECT_EQ(log_.count("error: SelfCrossPromo: WWW error: "), 1u);
    EXPECT_TRUE(snapshot().empty());
    EXPECT_FALSE(bare.image->sprite);
    // Without an app to show the button gets no listener, so a click cannot open a store page with
    // an empty id.
    EXPECT_EQ(bare.play->listenerCount(), 0u);
}

TEST_F(PromoFlowTest, GamesOwnIdHidesThePictureButKeepsTheLink) {
    const std::string self = engine().platform().storeId();
    server_.serve("/own.png", png(12), "image/png");
    // With a single entry the random pick is certain to be the game itself.
    server_.serve("/promo.json", descriptorText(1, {{"Skyshift", "/own.png", self}}));
    auto slot = addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    // The id is still set although the picture is hidden, and the click below relies on it.
    EXPECT_EQ(slot.handler->id, self);
    EXPECT_FALSE(slot.image->object().activeSelf());
    ASSERT_TRUE(slot.play->click());
    EXPECT_EQ(engine().platform().lastOpenedUrl(), StoreLink::detailsUrl(self));
}

TEST_F(PromoFlowTest, AfterANewerDescriptorThePlayButtonOpensOnlyTheNewApp) {
    server_.serve("/a.png", png(9), "image/png");
    server_.serve("/b.png", png(19), "image/png");
    // One app per list fixes the random pick, so the expected id and width can be written out.
    server_.serve("/promo.json", descriptorText(1, {{"Old", "/a.png", "com.example.old"}}));
    addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());

    restart();
    server_.serve("/promo.json", descriptorText(2, {{"New", "/b.png", "com.example.new"}}));
    auto slot = addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(slot.handler->id, "com.example.new");
    ASSERT_TRUE(slot.image->sprite);
    EXPECT_EQ(slot.image->sprite->width, 19);
    // Cleared so that the count below holds only what this click logs.
    log_.clear();
    ASSERT_TRUE(slot.play->click());
    EXPECT_EQ(engine().platform().lastOpenedUrl(), StoreLink::detailsUrl("com.example.new"));
    // A listener left over from the cached app would open a second page and raise the count to
    // two.
    EXPECT_EQ(log_.count("OpenURL"), 1u) << "exactly one store page per click";
}

TEST_F(PromoFlowTest, SlotShowsNothingForAnEmptyListOrAnAppWithoutIcon) {
    server_.serve("/garbage.png", "not a picture");
    struct Case {
        const char* name;
        std::vector<App> apps;
        // How many icon errors the case must log. An empty list has no icon to load, so it logs
        // none.
        size_t failedImageLines;
    } cases[] = {
        {"empty list", {}, 0},
        {"icon missing on the server", {{"X", "/missing.png", "com.example.x"}}, 1},
        {"icon is not a picture", {{"X", "/garbage.png", "com.example.x"}}, 1},
        {"icon address is a local file", {{"X", "file:///etc/passwd", "com.example.x"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Each case serves version 1, so a cache left by the case before would make its descriptor
        // count as not new.
        fs::remove_all(data_.path() / "crosspromo");
        log_.clear();
        server_.serve("/promo.json", descriptorText(1, c.apps));
        auto slot = addSlot(server_.url("/promo.json"));
        ASSERT_TRUE(settle());
        EXPECT_FALSE(slot.image->object().activeSelf());
        EXPECT_EQ(slot.play->listenerCount(), 0u);
        EXPECT_EQ(log_.count("error: SelfCrossPromo: Failded to load image"), c.failedImageLines);
        EXPECT_FALSE(cacheOf<SelfCrossPromotionHandler>().imageExists(0)) << "a bad icon is not kept";
    }
    // The log was last cleared for the final case, so this line comes from the file address.
    EXPECT_TRUE(log_.contains("error: SelfCrossPromo: WWW error: address not allowed"));
}

// Six entries go in and two come out: the game itself is skipped, and the three whose icon is
// missing, refused or unreadable are dropped.
TEST_F(PromoFlowTest, MoreAppsListSkipsTheGameItselfAndFailedIcons) {
    const std::string self = engine().platform().storeId();
    server_.serve("/ok.png", png(10), "image/png");
    server_.serve("/bad.png", "not a picture");
    // Holds characters with a meaning inside a query, so an id pasted in unescaped would add a
    // parameter of its own.
    const std::string oddId = "com.example.e&x=1 y";
    server_.serve("/promo.json", descriptorText(1, {{"Alpha", "/ok.png", "com.example.alpha"},
                                                    {"Skyshift", "/ok.png", self},
                                                    {"Gone", "/missing.png", "com.example.gone"},
                                                    {"Local", "file:///etc/passwd", "com.example.local"},
                                                    {"Broken", "/bad.png", "com.example.broken"},
                                                    {"Echo", "/ok.png", oddId}}));
    auto more = addMoreApps(server_.url("/promo.json"), {{nullptr, "Built-in A", "com.example.builtin"},
                                                         {nullptr, "Skyshift", self},
                                                         {nullptr, "Built-in B", "com.example.builtin2"}});
    // A single frame, so that the built-in list is seen before the downloaded one takes its place.
    frames(1);
    // The built-in list is there at once, without the game itself.
    ASSERT_EQ(more.list->count(), 2u);
    EXPECT_EQ(more.list->item(0).name, "Built-in A");
    EXPECT_TRUE(more.button->object().activeSelf());

    ASSERT_TRUE(settle());
    ASSERT_EQ(more.list->count(), 2u);
    EXPECT_EQ(more.list->item(0).name, "Alpha");
    // The order of the descriptor is kept and the gaps close up, so the sixth entry lands at index
    // 1.
    EXPECT_EQ(more.list->item(1).name, "Echo");
    EXPECT_TRUE(more.button->object().activeSelf());
    // One line each for Gone, Local and Broken. The game's own entry is left out without an error.
    EXPECT_EQ(log_.count("error: MoreAppsPage: Failded to load image"), 3u);
    EXPECT_EQ(more.handler->object().get<sky::kit::StaticItemsLoader>(), nullptr) << "the loader is removed";

    // The server's id is only ever a query value.
    ASSERT_TRUE(more.list->ClickItem(1));
    // The '&' becomes %26, the '=' becomes %3D and the space becomes %20, so the whole id stays
    // one value.
    EXPECT_EQ(engine().platform().lastOpenedUrl(),
              "https://play.google.com/store/apps/details?id=com.example.e%26x%3D1%20y");
    // Rows exist for the UI and the driver, one per item.
    ASSERT_TRUE(more.list->content->find("Item1"));
    EXPECT_TRUE(more.list->content->find("Item1")->get<sky::Button>()->click());
}

TEST_F(PromoFlowTest, MoreAppsButtonStaysHiddenWithoutEntries) {
    server_.serve("/promo.json", descriptorText(1, {}));
    auto more = addMoreApps(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    // No built-in entries and an empty descriptor leave nothing to list, and the button must not
    // lead to an empty page.
    EXPECT_EQ(more.list->count(), 0u);
    EXPECT_FALSE(more.button->object().activeSelf());
}

TEST_F(PromoFlowTest, CorruptCachedDescriptorIsReplacedByAFreshDownload) {
    auto cache = cacheOf<SelfCrossPromotionHandler>();
    // The text breaks off inside the list but claims version 9. If that number counted, the served
    // version 1 would look old and the broken file would stay.
    writeFile(cache.descriptorPath(), "{\"Version\": 9, \"AppsList-Android\": [");
    writeFile(cache.imagePath(0), "stale");
    // Index 7 lies beyond the two apps of the new list, so this file must be deleted rather than
    // replaced.
    writeFile(cache.imagePath(7), "stale");
    std::string text = publish(1, 2);

    auto slot = addSlot(server_.url("/promo.json"));
    ASSERT_TRUE(settle());
    // The cached text fails to parse and says so, yet the handler goes on to download.
    EXPECT_TRUE(log_.contains("error: SelfCrossPromo: Json parse error"));
    EXPECT_FALSE(log_.contains("desciptor is NULL"));
    EXPECT_EQ(readFile(cache.descriptorPath()), text);
    EXPECT_EQ(readFile(cache.imagePath(0)), iconBytes('a', 0))
        << "icons of an unknown list are fetched again";
    EXPECT_EQ(readFile(cache.imagePath(1)), iconBytes('a', 1));
    EXPECT_FALSE(cache.imageExists(7));
    EXPECT_TRUE(slot.image->sprite);
}

// Three components share one data folder in the same run, each with its own version, list length
// and address, so a mix-up would show in the files.
TEST_F(PromoFlowTest, EachComponentKeepsItsOwnCache) {
    std::string selfText = publish(1, 2, 'a', "/self.json");
    std::string nativeText = publish(3, 1, 'b', "/native.json");
    std::string moreText = publish(5, 3, 'a', "/more.json");
    auto self = addSlot<SelfCrossPromotionHandler>(server_.url("/self.json"), true);
    auto native = addSlot<NativeAdsHandler>(server_.url("/native.json"), true);
    auto more = addMoreApps(server_.url("/more.json"));
    ASSERT_TRUE(settle());

    EXPECT_EQ(readFile(cacheOf<SelfCrossPromotionHandler>().descriptorPath()), selfText);
    EXPECT_EQ(readFile(cacheOf<NativeAdsHandler>().descriptorPath()), nativeText);
    EXPECT_EQ(readFile(cacheOf<MoreAppsHandler>().descriptorPath()), moreText);
    EXPECT_EQ(readFile(cacheOf<NativeAdsHandler>().imagePath(0)), iconBytes('b', 0));
    // The other two lists both have an icon 1, so finding one here would mean that the caches
    // overlap.
    EXPECT_FALSE(cacheOf<NativeAdsHandler>().imageExists(1));
    EXPECT_TRUE(cacheOf<MoreAppsHandler>().imageExists(2));
    EXPECT_TRUE(log_.contains("log: NativeAds: First time file load"));
    EXPECT_TRUE(log_.contains("log: SelfCrossPromo: First time file load"));
    EXPECT_EQ(native.handler->id, "com.example.b0");
    EXPECT_TRUE(self.image->sprite);
    EXPECT_EQ(more.list->count(), 3u);
}

// Downloads that go wrong end with one error line and leave the data folder alone.
struct BadDownload {
    // Also becomes the last part of the test's name, where the test library accepts only letters,
    // digits and underscores.
    const char* name;
    const char* path;
    std::string body;  // served at path unless the fixture has a route for it
    // A fragment of the log line the download must end with.
    const char* line;
};

// The test library finds this by its name and prints the short name instead of the bytes of the
// struct.
void PrintTo(const BadDownload& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter to the promotion fixture, so each bad download runs with its own server and
// an empty data folder.
class PromoBadDownloadTest : public PromoFlowTest, public ::testing::WithParamInterface<BadDownload> {};

TEST_P(PromoBadDownloadTest, EndsWithTheRightLineAndWritesNothing) {
    const BadDownload& c = GetParam();
    // An empty body marks a path whose route SetUp has already registered.
    if (!c.body.empty()) server_.serve(c.path, c.body, "application/json");
    auto slot = addSlot(server_.url(c.path), true);
    // Replaces the three seconds set by addSlot, so the slow case gives up early. The change takes
    // effect because no frame has run yet.
    slot.handler->downloadTimeoutSeconds = 0.5f;
    ASSERT_TRUE(settle());
    EXPECT_TRUE(log_.contains(c.line));
    EXPECT_FALSE(log_.contains("First time file load"));
    // Nothing at all may be written, so a later run does not mistake a failed download for a
    // cached list.
    EXPECT_TRUE(snapshot().empty());
    EXPECT_FALSE(slot.handler->_currentDesc);
}

// The cases cover text that breaks off, a version given as text, a body of a little over 1048576
// bytes, a body that does not come in time and an endless redirect. The last two check just the
// common start of the error line, as their cause is not spelled out here.
INSTANTIATE_TEST_SUITE_P(
    Promo, PromoBadDownloadTest,
    ::testing::Values(
        BadDownload{"malformed", "/malformed.json", "{\"Version\": 2, \"AppsList-Android\": [{\"AppTitle\": ",
                    "error: SelfCrossPromo: Error parsing downloaded descriptor file"},
        BadDownload{"mistyped", "/mistyped.json", "{\"Version\": \"2\", \"AppsList-Android\": []}",
                    "error: SelfCrossPromo: Json parse error"},
        BadDownload{"huge", "/huge.json", "{\"Version\": 2, \"x\": \"" + std::string(1 << 20, 'x') + "\"}",
                    "error: SelfCrossPromo: WWW error: response too large"},
        BadDownload{"slow", "/slow.json", "", "error: SelfCrossPromo: WWW error: "},
        BadDownload{"redirectLoop", "/loop.json", "", "error: SelfCrossPromo: WWW error: "}),
    [](const ::testing::TestParamInfo<BadDownload>& info) { return std::string(info.param.name); });

TEST(PromoDescriptorParseTest, ReadsOnlyWellFormedDescriptors) {
    // Builds n valid entries with the ids id0 to id(n-1), so an id also tells its position in the
    // list.
    auto apps = [](int n) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            list.push_back(
                {{"AppTitle", "T"}, {"IconUrl", "https://x/i.png"}, {"Id", "id" + std::to_string(i)}});
        return list;
    };
    // The position of some entries matters: the checks after the loop use the first, the fourth
    // and the last, so a new case must not shift them.
    struct Case {
        const char* name;
        std::string text;
        int version;  // -1: must fail
        int count;
    } cases[] = {
        {"two apps, extra keys ignored",
         R"({"Version": 7, "Extra": {"a": 1}, "AppsList-iOS": [1, 2, 3], "AppsList-Android": [
             {"AppTitle": "One", "IconUrl": "https://a/1.png", "Id": "com.a.one", "Stars": 5},
             {"AppTitle": "Two", "IconUrl": "https://a/2.png", "Id": "com.a.two"}]})",
         7, 2},
        {"empty list", R"({"Version": 1, "AppsList-Android": []})", 1, 0},
        {"fifty apps", nlohmann::json{{"Version", 1}, {"AppsList-Android", apps(50)}}.dump(), 1, 50},
        {"more than fifty apps: the first fifty",
         nlohmann::json{{"Version", 1}, {"AppsList-Android", apps(80)}}.dump(), 1, 50},
        {"not JSON", "Version: 1", -1, 0},
        {"empty text", "", -1, 0},
        {"top-level array", "[1]", -1, 0},
        {"no version", R"({"AppsList-Android": []})", -1, 0},
        {"fractional version", R"({"Version": 1.5, "AppsList-Android": []})", -1, 0},
        {"version beyond 32 bits", R"({"Version": 4294967296, "AppsList-Android": []})", -1, 0},
        {"only the iOS list", R"({"Version": 1, "AppsList-iOS": []})", -1, 0},
        {"list is an object", R"({"Version": 1, "AppsList-Android": {}})", -1, 0},
        {"entry is a string", R"({"Version": 1, "AppsList-Android": ["com.a"]})", -1, 0},
        {"entry without id", R"({"Version": 1, "AppsList-Android": [{"AppTitle": "A", "IconUrl": "u"}]})", -1,
         0},
        {"numeric id", R"({"Version": 1, "AppsList-Android": [{"AppTitle": "A", "IconUrl": "u", "Id": 5}]})",
         -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skytest::LogCapture log;
        // Both parsers get the same text and must agree on whether it is valid, though each logs
        // under its own name.
        auto d = SelfCrossPromotionHandler::parseResponse(c.text);
        auto m = MoreAppsHandler::parseResponse(c.text);
        ASSERT_EQ(d.has_value(), c.version >= 0);
        ASSERT_EQ(m.has_value(), c.version >= 0);
        // A refused text must leave both the precise reason as a warning and the general parse
        // error, and there is nothing further to compare.
        if (!d) {
            EXPECT_TRUE(log.contains("warning: SelfCrossPromo: descriptor refused: "));
            EXPECT_TRUE(log.contains("error: SelfCrossPromo: Json parse error"));
            EXPECT_TRUE(log.contains("error: MoreAppsPage: Json parse error"));
            continue;
        }
        EXPECT_EQ(d->Version, c.version);
        EXPECT_EQ(d->AppsCount, c.count);
        // AppsCount and the real length are checked separately, so a list of 80 must be cut to 50
        // in both.
        EXPECT_EQ(d->Items.size(), size_t(c.count));
        EXPECT_EQ(m->AppsCount, c.count);
    }
    auto d = SelfCrossPromotionHandler::parseResponse(cases[0].text);
    ASSERT_TRUE(d);
    {
        skytest::LogCapture log;
        auto longList = SelfCrossPromotionHandler::parseResponse(cases[3].text);
        ASSERT_TRUE(longList);
        // Ids count from zero, so the fiftieth app is id49 and the cut keeps the front of the
        // list.
        EXPECT_EQ(longList->Items.back().Id, "id49");
        EXPECT_TRUE(log.contains("warning: SelfCrossPromo: the list has 80 apps; showing the first 50"));
    }
    {
        // A refusal names the field that failed.
        skytest::LogCapture log;
        // Picks the last case, whose id is the number 5. An id of the wrong type is reported as a
        // missing text, with the app's index.
        EXPECT_FALSE(SelfCrossPromotionHandler::parseResponse(std::end(cases)[-1].text));
        EXPECT_TRUE(log.contains("warning: SelfCrossPromo: descriptor refused: app 0: no text \"Id\""));
    }
    // Checks the second app, which shows that the fields are matched to the right entry and that
    // the extra key in the first does no harm.
    EXPECT_EQ(d->Items[1].AppTitle, "Two");
    EXPECT_EQ(d->Items[1].IconUrl, "https://a/2.png");
    EXPECT_EQ(d->Items[1].Id, "com.a.two");
}

}  // namespace
