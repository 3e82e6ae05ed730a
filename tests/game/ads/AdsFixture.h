#pragma once
// The real first scene with its ads object, every network filled and loaded, and helpers
// to switch fill, read what was shown and let ads end.
#include <string>
#include <vector>

#include "game/ads/AdsLoader.h"
#include "kit/ads/AdSandbox.h"
#include "support/EngineFixture.h"

namespace skytest {

class AdsFixture : public EngineFixture {
  protected:
    void SetUp() override;
    // Restarts on another platform and loads the first scene again.
    void restartOn(sky::PlatformKind platform);

    sky::kit::AdSandbox& sandbox();
    AdsLoader& loader();
    // Every network and kind on or off.
    void fillAll(bool on);
    // Only these "NETWORK KIND" pairs filled.
    void fillOnly(const std::vector<std::string>& pairs);
    // "NETWORK KIND" of every "AdSandbox: show" line since the last call.
    std::vector<std::string> takeShows();
    // Closes every ad on screen and waits for the next loads to answer.
    void closeAllAndReload();
    int32_t pref(const char* key);

  private:
    void loadStart();
    size_t seen_ = 0;
};

}  // namespace skytest
