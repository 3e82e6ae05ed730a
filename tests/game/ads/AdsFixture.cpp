/*
 * Brings the engine to the loaded Start scene and gives ad tests their handles on the sandbox and
 * the loader. Shows are read back from the captured log: takeShows walks on from seen_, so each
 * call returns just the shows logged since the one before. Loading the scene ends with such a
 * read, which leaves a test with an empty list to begin from.
 */
#include "game/ads/AdsFixture.h"

#include "engine/platform/ProgressStore.h"

namespace skytest {

using namespace sky;

void AdsFixture::SetUp() {
    EngineFixture::SetUp();
    loadStart();
}

void AdsFixture::restartOn(PlatformKind platform) {
    EngineOptions o;
    o.platform = platform;
    start(o);
    // The log and seen_ are reset together; an old index of 40 would skip the first 40 lines of
    // the new run.
    log_.clear();
    seen_ = 0;
    loadStart();
}

void AdsFixture::loadStart() {
    // A player past the first run: the main menu the start-up screen leads to would
    // otherwise grant the starting cash over the amounts these tests set.
    engine().prefs().write("DefaultEarning", 1);
    ASSERT_TRUE(engine().loadSceneNow("Start"));
    seconds(1.0);  // first loads answered, the video network started
    takeShows();
}

kit::AdSandbox& AdsFixture::sandbox() {
    auto* s = engine().findComponent<kit::AdSandbox>(false);
    if (!s) throw std::runtime_error("no AdSandbox");
    return *s;
}

AdsLoader& AdsFixture::loader() {
    if (!AdsLoader::instance.get()) throw std::runtime_error("no AdsLoader");
    return *AdsLoader::instance;
}

void AdsFixture::fillAll(bool on) {
    // Pairs that a network does not serve are left out of the switch.
    for (auto n : kit::kAllNetworks)
        for (auto k : kit::kAllKinds)
            if (kit::networkServes(n, k)) sandbox().setFill(n, k, on);
}

void AdsFixture::fillOnly(const std::vector<std::string>& pairs) {
    fillAll(false);
    for (auto& p : pairs) {
        // Splits at the first space: "AdMob rewarded" gives network "AdMob" and kind "rewarded".
        auto sp = p.find(' ');
        auto n = kit::parseNetwork(p.substr(0, sp));
        auto k = kit::parseKind(p.substr(sp + 1));
        ASSERT_TRUE(n && k) << p;
        sandbox().setFill(*n, *k, true);
    }
}

std::vector<std::string> AdsFixture::takeShows() {
    static const std::string prefix = "log: AdSandbox: show ";
    std::vector<std::string> out;
    auto& lines = log_.lines();
    // The index moves past lines that do not match as well, so no line is examined twice.
    for (; seen_ < lines.size(); ++seen_)
        if (lines[seen_].rfind(prefix, 0) == 0) out.push_back(lines[seen_].substr(prefix.size()));
    return out;
}

void AdsFixture::closeAllAndReload() {
    while (sandbox().closeTop()) {
    }
    seconds(1.0);
}

int32_t AdsFixture::pref(const char* key) {
    return engine().prefs().read(key);
}

}  // namespace skytest
