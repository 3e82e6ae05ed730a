// Every component class of the game. A class described with SKY_DESCRIBE exists for
// scene files and the driver only once it is listed here.
#include "game/GameClasses.h"

#include "engine/core/Reflection.h"
#include "game/ads/AdIds.h"
#include "game/replay/ReplayGhost.h"
#include "game/ads/AdMobAdapter.h"
#include "game/ads/AdsLoader.h"
#include "game/ads/AppLovinAdapter.h"
#include "game/ads/IronSourceInterstitialAdapter.h"
#include "game/ads/IronSourceRewardedAdapter.h"
#include "game/ads/MyAppStart.h"
#include "game/ads/OnRewardedComplete.h"
#include "game/ads/VideoAdsAdapter.h"
#include "game/effects/BubbleFast.h"
#include "game/effects/FadeInFadeOutScren.h"
#include "game/effects/ImageFade.h"
#include "game/effects/ShineAnimation.h"
#include "game/effects/TextTyper.h"
#include "game/effects/bubbleEffect.h"
#include "game/effects/myLookAt.h"
#include "game/frontend/BestTimeLabel.h"
#include "game/frontend/ButtonState.h"
#include "game/frontend/DesktopOnly.h"
#include "game/frontend/GameOverScript.h"
#include "game/frontend/GameSettingsManager.h"
#include "game/frontend/KeysPanel.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScripts.h"
#include "game/frontend/ModeSelection.h"
#include "game/frontend/PauseMenuScript.h"
#include "game/frontend/VehicleSelection.h"
#include "game/level/CareerMode.h"
#include "game/level/CheckPointCollect.h"
#include "game/level/DeductionCount.h"
#include "game/level/FreeMode.h"
#include "game/level/GameManager.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelSceneChecks.h"
#include "game/level/StuntsCount.h"
#include "game/level/TutorialMode.h"
#include "game/promo/MoreAppsHandler.h"
#include "game/promo/NativeAdsHandler.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/Splash.h"
#include "game/takeoff/AfterBlast.h"
#include "game/takeoff/AirCraftSizeAnimation.h"
#include "game/takeoff/Blasting.h"
#include "game/takeoff/CarSizeAnimation.h"
#include "game/takeoff/HelicopterSizeAnimation.h"
#include "game/takeoff/HelicopterTakeOff.h"
#include "game/takeoff/Ignore.h"
#include "game/takeoff/PitchKeysHint.h"
#include "game/takeoff/SequenceHost.h"
#include "game/takeoff/TakeOff.h"

namespace {

// The statics the game reaches its services and shared counters through: each engine starts
// with none set, as a fresh run of the program does.
void resetGameStatics() {
    // AdsLoader::onCreate takes a live instance that is not itself as proof that it is a
    // duplicate, and removes its own object. With the reference cleared, the first controller of a
    // new engine finds none and claims the place.
    AdsLoader::instance = nullptr;
    // The AdMob rewarded handler reaches the reward through this reference, so one left from an
    // earlier engine must not stand in for the new scene's object.
    OnRewardedComplete::instance = nullptr;
    // A plain static keeps its value for as long as the process lives. Creating a new engine does
    // not touch it, so it has to be put back by hand here.
    VideoAdsAdapter::isNative = false;
    FadeInFadeOutScren::Instance = nullptr;
    GameSettingsManager::instance = nullptr;
    LoadingManager::instance = nullptr;
    // This count is shared by the whole class and not held in an object, so checkpoints collected
    // under one engine would otherwise add to the count of the next.
    CareerMode::totalCheckPointsCollected = 0;
    // The three promo handlers below each own a separate flag of this name. Clearing one does
    // nothing for the others, so each has its own line.
    MoreAppsHandler::_updatesChecked = false;
    NativeAdsHandler::_updatesChecked = false;
    SelfCrossPromotionHandler::_updatesChecked = false;
}

}  // namespace

// Hands the registry the reset function and then every component type by template argument. A new
// component needs both its include above and an add line here. Classes are named by type, so a
// missing include or a renamed class stops the build instead of failing when a scene loads.
void registerGameClasses(sky::ClassRegistry& r) {
    // The function is passed, not called: the registry holds it for later. A new game static that
    // must not leak from one engine into the next belongs in that function.
    r.addStaticReset(resetGameStatics);
    r.add<AdIds>();
    // This class lives in sky::game, unlike the global classes around it, so the name is
    // qualified.
    r.add<sky::game::ReplayGhost>();
    r.add<AdMobAdapter>();
    r.add<AdsLoader>();
    r.add<AppLovinAdapter>();
    r.add<IronSourceInterstitialAdapter>();
    r.add<IronSourceRewardedAdapter>();
    r.add<MyAppStart>();
    r.add<OnRewardedComplete>();
    r.add<VideoAdsAdapter>();
    r.add<BubbleFast>();
    r.add<FadeInFadeOutScren>();
    r.add<ImageFade>();
    r.add<ShineAnimation>();
    r.add<TextTyper>();
    r.add<bubbleEffect>();
    r.add<myLookAt>();
    r.add<BestTimeLabel>();
    r.add<ButtonState>();
    r.add<DesktopOnly>();
    r.add<GameOverScript>();
    r.add<GameSettingsManager>();
    r.add<KeysPanel>();
    r.add<LevelSelection>();
    r.add<MainMenu>();
    r.add<MainMenuScripts>();
    r.add<ModeSelection>();
    r.add<PauseMenuScript>();
    r.add<VehicleSelection>();
    r.add<CareerMode>();
    r.add<CheckPointCollect>();
    r.add<DeductionCount>();
    r.add<FreeMode>();
    r.add<GameManager>();
    r.add<GamePlayManager>();
    r.add<StuntsCount>();
    r.add<TutorialMode>();
    r.add<MoreAppsHandler>();
    r.add<NativeAdsHandler>();
    r.add<SelfCrossPromotionHandler>();
    r.add<LoadingManager>();
    r.add<Splash>();
    r.add<AfterBlast>();
    r.add<AirCraftSizeAnimation>();
    r.add<Blasting>();
    r.add<CarSizeAnimation>();
    r.add<HelicopterSizeAnimation>();
    r.add<HelicopterTakeOff>();
    r.add<Ignore>();
    r.add<PitchKeysHint>();
    // Qualified for the same reason: the class sits in the takeoff namespace.
    r.add<takeoff::SequenceHost>();
    r.add<TakeOff>();
}

// Forwards to the level code, which owns the expectations. It is separate from class registration
// and takes no registry.
void registerGameSceneChecks() {
    level::registerLevelSceneChecks();
}
