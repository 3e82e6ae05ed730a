/*
 * Adds a fixed sum to the stored cash when a rewarded video is reported and the FreeCash entry is
 * 1, the mark of a pending request.
 */
#include "game/ads/OnRewardedComplete.h"

#include <cstdint>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "game/shell/Keys.h"

using namespace sky;

Ref<OnRewardedComplete> OnRewardedComplete::instance;

SKY_DESCRIBE(OnRewardedComplete) {
    c.instance(OnRewardedComplete::instance).op("GiveReward", &OnRewardedComplete::GiveReward);
}

void OnRewardedComplete::onCreate() {
    instance = this;
}

void OnRewardedComplete::GiveReward() {
    auto& prefs = engine().prefs();
    if (prefs.read(keys::FreeCash, 0) != 1) return;
    // Cleared with the payout, so a second report for the same video reads 0 and returns above.
    prefs.write(keys::FreeCash, 0);
    // Cash never wraps round: a store edited to near the limit stays at the limit.
    int64_t cash = int64_t(prefs.read(keys::TotalEarning, 0)) + kReward;
    // The sum is made in 64 bits, where it cannot overflow: 2147483600 + 100 gives 2147483700,
    // which is stored as 2147483647.
    prefs.write(keys::TotalEarning, int32_t(cash > INT32_MAX ? INT32_MAX : cash));
}
