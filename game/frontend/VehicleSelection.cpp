/*
 * Runs the garage, where the player browses vehicles, buys them or their parts, and starts the
 * game. activeObjectIdx is the shared state: it selects the model, the price, the stats and the
 * per-vehicle ownership keys. Purchases and attached parts are written to the progress store, and
 * onUpdate rebuilds the buttons, lock marks and cash label from it each frame, so handlers need
 * not refresh them all. Play stores the chosen vehicle and picks the next scene from the stored
 * mode. Recorded dialogs get the back key first; otherwise it leads to the main menu.
 */
#include "game/frontend/VehicleSelection.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/tween/TweenSystem.h"
#include "game/ads/AdsLoader.h"
#include "game/effects/BubbleFast.h"
#include "game/shell/Keys.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/SceneNames.h"
#include "kit/Toast.h"

using namespace sky;

SKY_DESCRIBE(VehicleSelection) {
    c.field("soundAudioSource", &VehicleSelection::soundAudioSource)
        .required()
        .field("musicAudioSource", &VehicleSelection::musicAudioSource)
        .required()
        .field("playButton", &VehicleSelection::playButton)
        .required()
        .field("loadingPanel", &VehicleSelection::loadingPanel)
        .field("watchVideoPanel", &VehicleSelection::watchVideoPanel)
        .field("totalEarningTxt", &VehicleSelection::totalEarningTxt)
        .required()
        .field("priceText", &VehicleSelection::priceText)
        .field("rightButton", &VehicleSelection::rightButton)
        .field("leftButton", &VehicleSelection::leftButton)
        .field("insuficientCash", &VehicleSelection::insuficientCash)
        .field("freeCash", &VehicleSelection::freeCash)
        .field("buybutton", &VehicleSelection::buybutton)
        .field("lockSprite", &VehicleSelection::lockSprite)
        .field("netWorkpb", &VehicleSelection::netWorkpb)
        .field("settingsPanel", &VehicleSelection::settingsPanel)
        .field("speed", &VehicleSelection::speed)
        .required()
        .field("acceleration", &VehicleSelection::acceleration)
        .required()
        .field("handling", &VehicleSelection::handling)
        .required()
        .field("maxHeight", &VehicleSelection::maxHeight)
        .required()
        .field("wingSpan", &VehicleSelection::wingSpan)
        .required()
        .field("flySpeed", &VehicleSelection::flySpeed)
        .required()
        .field("fireRange", &VehicleSelection::fireRange)
        .required()
        .field("damage", &VehicleSelection::damage)
        .required()
        .field("vehicleList", &VehicleSelection::vehicleList)
        .field("prices", &VehicleSelection::prices)
        .field("vehicleInfo_List", &VehicleSelection::vehicleInfo_List)
        .field("wings", &VehicleSelection::wings)
        .field("propeller", &VehicleSelection::propeller)
        .field("heli", &VehicleSelection::heli)
        .field("isLocked", &VehicleSelection::isLocked)
        .field("activeObjectIdx", &VehicleSelection::activeObjectIdx)
        .field("settingsPanelCounter", &VehicleSelection::settingsPanelCounter)
        .field("isBackPressed", &VehicleSelection::isBackPressed)
        .field("isanOtherDialougeOpened", &VehicleSelection::isanOtherDialougeOpened)
        .field("openenedDialouge", &VehicleSelection::openenedDialouge)
        .op("LeftFun", &VehicleSelection::LeftFun)
        .op("RightFun", &VehicleSelection::RightFun)
        .op("Buy", &VehicleSelection::Buy)
        .op("wingsPartAssigning", &VehicleSelection::wingsPartAssigning)
        .op("propellerPartAssigning", &VehicleSelection::propellerPartAssigning)
        .op("heliPropellerPartAssigning", &VehicleSelection::heliPropellerPartAssigning)
        .op("Play", &VehicleSelection::Play)
        .op("backPressed", &VehicleSelection::backPressed)
        .op("inSufficientCashCancel", &VehicleSelection::inSufficientCashCancel)
        .op("showWatchVideoPanel", &VehicleSelection::showWatchVideoPanel)
        .op("closeWatchVideoPanel", &VehicleSelection::closeWatchVideoPanel)
        .op("watchRewardVideo", &VehicleSelection::watchRewardVideo)
        .op("noThanks", &VehicleSelection::noThanks)
        .op("SettingPanelShow", &VehicleSelection::SettingPanelShow)
        .op("changeColor", &VehicleSelection::changeColor)
        .op("watchVideo", &VehicleSelection::watchVideo)
        .op("FreeCash", &VehicleSelection::FreeCash)
        .op("assignDefaultColors", &VehicleSelection::assignDefaultColors)
        .op("MoveNetworkLIne", &VehicleSelection::MoveNetworkLIne);
}

using frontend::hide;
using frontend::show;

void VehicleSelection::BtnClickSound() {
    // The setting is read at each click, so a change made while the garage is open takes effect at
    // once.
    if (stored_.read(engine(), keys::Sound, settings::On, settings::Off) == settings::On)
        soundAudioSource->play();
}

bool VehicleSelection::owned(const char* prefix) {
    // The key is built from the prefix and the active index, so the answer is about the vehicle
    // now on display. Any call made after activeObjectIdx changes asks about a different vehicle.
    return stored_.flag(engine(), keys::perVehicle(prefix, activeObjectIdx));
}

void VehicleSelection::refreshCash() {
    totalEarningTxt->text = frontend::cashLabel(engine().prefs().read(keys::TotalEarning));
}

void VehicleSelection::onEnable() {
    auto& prefs = engine().prefs();
    engine().audio().setMasterVolume(1);
    refreshCash();
    // Vehicle 0 and its wings belong to every player. This has to be written before the part calls
    // at the end of this method, which check ownership; without it a new player would start with
    // nothing to play.
    prefs.write(keys::perVehicle(keys::VehiclePrefix, 0), 1);
    prefs.write(keys::perVehicle(keys::WingsPrefix, 0), 1);
    // A broken stored value shows as the nearest of on and off.
    bool soundOn = stored_.read(engine(), keys::Sound, settings::On, settings::Off) == settings::On;
    // The whole audio object is switched, not just its volume, so the setting decides whether the
    // source is active at all.
    soundAudioSource->object().setActive(soundOn);
    log::info(soundOn ? "BG Sound ON" : "BG Sound OFF");
    bool musicOn = stored_.read(engine(), keys::Music, settings::On, settings::Off) == settings::On;
    musicAudioSource->object().setActive(musicOn);
    log::info(musicOn ? "BG Music oN" : "BG MUSIC oFF");
    statsHolderDataAssigning();
    assigningDefaultPart();
    wingsPartAssigning();
}

void VehicleSelection::onStart() {
    engine().clock().setTimeScale(1);
    engine().platform().setSleepTimeout(-1);
    isLocked = false;
}

void VehicleSelection::onUpdate() {
    refreshCash();
    // The limits are the first and last list positions. For an empty list they are 0 and -1, and
    // index 0 then disables both arrows.
    setLeftRightButtons(activeObjectIdx, 0, int(vehicleList.size()) - 1);
    setLocks();
    LockFree();
    checkWingsPartsUnlocked();
    checkPropellerUnlocked();
    checkHeliPropellerUnlocked();
    if (!engine().input().backPressed()) return;
    if (dialogs().shown()) {
        BtnClickSound();
        dialogs().close();
    } else {
        // Drops a flag left by a dialog that was closed some other way before leaving for the main
        // menu.
        isanOtherDialougeOpened = false;
        Back();
        BtnClickSound();
    }
}

// Enables an arrow only if there is a vehicle on that side. With five vehicles the limits are 0
// and 4: index 0 allows only right, 2 allows both, and 4 allows only left. With a single vehicle
// both are off, because 0 is not below 0.
void VehicleSelection::setLeftRightButtons(int number, int min, int max) {
    if (number > min && number < max) {
        leftButton->interactable = true;
        rightButton->interactable = true;
    } else if (number <= min) {
        leftButton->interactable = false;
        rightButton->interactable = number < max;
    } else {
        rightButton->interactable = false;
        leftButton->interactable = true;
    }
}

// Sets the play and buy controls from the ownership of the displayed vehicle. The play button
// stays visible for a locked vehicle but cannot be pressed, which is what keeps Play from starting
// with a vehicle the player does not own.
void VehicleSelection::setLocks() {
    Button& play = playButton->require<Button>();
    BubbleFast& pulse = playButton->require<BubbleFast>();
    if (owned(keys::VehiclePrefix)) {
        show(playButton);
        play.interactable = true;
        // This runs every frame, so the pulse is switched only when its state really changes.
        if (!pulse.enabled()) pulse.setEnabled(true);
        hide(buybutton);
        hide(lockSprite);
        isLocked = false;
    } else {
        show(playButton);
        play.interactable = false;
        if (pulse.enabled()) pulse.setEnabled(false);
        show(buybutton);
        show(lockSprite);
        isLocked = true;
    }
}

// Same display as setLocks; kept as its own step as the screen always had it.
void VehicleSelection::LockFree() {
    setLocks();
}

void VehicleSelection::checkWingsPartsUnlocked() {
    // This object is active while the part is not owned, so it marks the part as locked. The part
    // models themselves are children of the vehicle and are switched by showPartModel.
    wings->setActive(!owned(keys::WingsPrefix));
}

void VehicleSelection::checkPropellerUnlocked() {
    propeller->setActive(!owned(keys::PropellerPrefix));
}

void VehicleSelection::checkHeliPropellerUnlocked() {
    heli->setActive(!owned(keys::HeliPrefix));
}

void VehicleSelection::browse(int step) {
    BtnClickSound();
    int last = int(vehicleList.size()) - 1;
    // Stops at the ends instead of wrapping round: from index 4 of five vehicles, a step of +1
    // gives 5 and is clamped back to 4. The inner max keeps the upper limit from falling below the
    // lower one when the list is empty, which std::clamp does not allow.
    activeObjectIdx = std::clamp(activeObjectIdx + step, 0, std::max(last, 0));
    for (auto& v : vehicleList) hide(v);
    // False only for an empty list, where last is -1 and the index is 0.
    if (activeObjectIdx <= last) show(vehicleList[size_t(activeObjectIdx)]);
    if (size_t(activeObjectIdx) < prices.size())
        priceText->text = "$" + std::to_string(prices[size_t(activeObjectIdx)]);
    // Both calls read activeObjectIdx, so they must follow the index change above.
    assigningDefaultPart();
    statsHolderDataAssigning();
}

void VehicleSelection::LeftFun() {
    browse(-1);
}

void VehicleSelection::RightFun() {
    browse(+1);
}

void VehicleSelection::statsHolderDataAssigning() {
    // Stats are a separate list from the vehicles and may be shorter; the bars then keep their
    // previous fill.
    if (activeObjectIdx < 0 || size_t(activeObjectIdx) >= vehicleInfo_List.size()) {
        log::info("Garage: no stats for vehicle " + std::to_string(activeObjectIdx));
        return;
    }
    const VehicleInfo& info = vehicleInfo_List[size_t(activeObjectIdx)];
    // Eight bars share five stored values: handling also fills flySpeed and damage, stars fills
    // maxHeight and fireRange, and price fills wingSpan. Changing one stat in the scene can
    // therefore move several bars.
    speed->fillAmount = info.speed;
    acceleration->fillAmount = info.acceleration;
    handling->fillAmount = info.handling;
    maxHeight->fillAmount = info.stars;
    wingSpan->fillAmount = info.price;
    flySpeed->fillAmount = info.handling;
    fireRange->fillAmount = info.stars;
    damage->fillAmount = info.handling;
}

// Shows one of the vehicle's three part models and hides the others. The models must be its first
// three children, in the order of the part numbers, since the number is compared with the child
// position. Passing -1 matches no child and hides all three.
void VehicleSelection::showPartModel(int part) {
    if (activeObjectIdx < 0 || size_t(activeObjectIdx) >= vehicleList.size()) return;
    Object& vehicle = *vehicleList[size_t(activeObjectIdx)];
    for (int k = 0; k < 3; ++k) {
        Object* model = vehicle.child(size_t(k));
        // Fewer than three children is a mistake in the scene, reported with the vehicle's path
        // instead of leaving a part invisible.
        if (!model)
            throw SceneError("vehicle '" + vehicle.path() + "' has no part model " + std::to_string(k));
        model->setActive(k == part);
    }
}

void VehicleSelection::logPart() {
    log::info("Part Selected Value--->> " + std::to_string(engine().prefs().read(keys::PartAttached)));
}

// Puts the displayed vehicle back to wings, so browsing away and back drops an attached propeller,
// though it stays owned. For a vehicle that is not owned, the models are hidden and the stored
// part is left as it was.
void VehicleSelection::assigningDefaultPart() {
    if (owned(keys::VehiclePrefix)) {
        showPartModel(parts::Wings);
        engine().prefs().write(keys::PartAttached, parts::Wings);
        logPart();
    } else {
        showPartModel(-1);
    }
}

// More than a test: when cash is short it also opens and records the insufficient-cash dialog, so
// callers need not show it. Cash equal to the amount is enough.
bool VehicleSelection::IsEnoughCash(int amount) {
    if (engine().prefs().read(keys::TotalEarning) >= amount) return true;
    show(insuficientCash);
    dialogs().open(insuficientCash.get());
    return false;
}

// Buys the displayed vehicle at its listed price. Ownership is not tested here; the method relies
// on setLocks hiding the buy button for owned vehicles.
void VehicleSelection::Buy() {
    log::info("Active Object Index " + std::to_string(activeObjectIdx));
    auto& prefs = engine().prefs();
    int cash = prefs.read(keys::TotalEarning);
    // Vehicle 0 is granted in onEnable and is not for sale. The size test comes first in effect,
    // because the price is looked up only when buyable is true.
    bool buyable = activeObjectIdx >= 1 && activeObjectIdx <= 4 && size_t(activeObjectIdx) < prices.size();
    if (buyable && cash >= prices[size_t(activeObjectIdx)]) {
        // With 900 in cash and a price of 600, the store keeps 300; cash exactly equal to the
        // price leaves 0.
        prefs.write(keys::TotalEarning, cash - prices[size_t(activeObjectIdx)]);
        prefs.write(keys::perVehicle(keys::VehiclePrefix, activeObjectIdx), 1);
        // Wings come with the vehicle at no extra charge. Both ownership keys must be stored
        // before wingsPartAssigning, which attaches nothing unless the vehicle is owned.
        prefs.write(keys::perVehicle(keys::WingsPrefix, activeObjectIdx), 1);
        wingsPartAssigning();
        BtnClickSound();
    } else {
        show(insuficientCash);
        dialogs().open(insuficientCash.get());
        BtnClickSound();
    }
}

void VehicleSelection::wingsPartAssigning() {
    // An amount of 0 makes wings free: the test passes for any total that is not negative, so
    // ownership of the vehicle normally decides.
    if (IsEnoughCash(0) && owned(keys::VehiclePrefix)) {
        showPartModel(parts::Wings);
        engine().prefs().write(keys::PartAttached, parts::Wings);
        logPart();
        // Enables play at once, ahead of the next setLocks, so the button already works in the
        // frame of the purchase.
        playButton->require<Button>().interactable = true;
        BubbleFast& pulse = playButton->require<BubbleFast>();
        if (!pulse.enabled()) pulse.setEnabled(true);
    }
    BtnClickSound();
}

// Attaches a part the player owns, or sells it first. With both vehicle and part owned it is
// attached free of charge. Otherwise a sale needs enough cash, an unowned part and an owned
// vehicle. Cash is tested first, so a player short of it sees the cash dialog even when the
// vehicle is still locked.
void VehicleSelection::buyOrAttachPart(const char* prefix, int part) {
    auto& prefs = engine().prefs();
    bool vehicleOwned = owned(keys::VehiclePrefix);
    if (owned(prefix) && vehicleOwned) {
        showPartModel(part);
        prefs.write(keys::PartAttached, part);
        logPart();
    } else if (!IsEnoughCash(kPartPrice) || owned(prefix) || !vehicleOwned) {
        // Nothing was sold or attached; the button only clicks.
        BtnClickSound();
        return;
    } else {
        showPartModel(part);
        // The price is taken once: the ownership key written next sends later presses through the
        // free branch above. The key includes the vehicle index, so a part bought for one vehicle
        // does not unlock it for another.
        prefs.write(keys::TotalEarning, prefs.read(keys::TotalEarning) - kPartPrice);
        prefs.write(keys::perVehicle(prefix, activeObjectIdx), 1);
        prefs.write(keys::PartAttached, part);
        logPart();
    }
    BtnClickSound();
}

void VehicleSelection::propellerPartAssigning() {
    buyOrAttachPart(keys::PropellerPrefix, parts::Propeller);
}

void VehicleSelection::heliPropellerPartAssigning() {
    buyOrAttachPart(keys::HeliPrefix, parts::Heli);
}

// Free mode goes straight to the game. Tutorial mode does so only until the tutorial is done and
// then leads to level selection, as any other stored mode does.
void VehicleSelection::Play() {
    auto& prefs = engine().prefs();
    // The choice is stored under both keys before loading starts, so the next scene can find it
    // whichever of them it reads.
    prefs.write(keys::Vehicle, activeObjectIdx);
    prefs.write(keys::SelectedVehicleIndex, activeObjectIdx);
    int mode = prefs.read(keys::SelectedMode);
    const char* destination = scenes::LevelSelection;
    if (mode == modes::Free)
        destination = scenes::GamePlay;
    else if (mode == modes::Tutorial)
        destination = prefs.read(keys::Tutorial) != 0 ? scenes::LevelSelection : scenes::GamePlay;
    show(loadingPanel);
    LoadingManager::instance->LoadLevel(destination);
    BtnClickSound();
}

// Used for the back key; backPressed is the operation registered for buttons. Both load the main
// menu, but only this one sets isBackPressed.
void VehicleSelection::Back() {
    BtnClickSound();
    isBackPressed = true;
    show(loadingPanel);
    LoadingManager::instance->LoadLevel(scenes::MainMenu);
}

void VehicleSelection::backPressed() {
    BtnClickSound();
    show(loadingPanel);
    LoadingManager::instance->LoadLevel(scenes::MainMenu);
}

void VehicleSelection::inSufficientCashCancel() {
    BtnClickSound();
    // Clearing the record along with hiding the panel keeps the next back press from being judged
    // against this dialog.
    dialogs().clear();
    hide(insuficientCash);
}

void VehicleSelection::showWatchVideoPanel() {
    BtnClickSound();
    show(watchVideoPanel);
    dialogs().open(watchVideoPanel.get());
}

void VehicleSelection::closeWatchVideoPanel() {
    BtnClickSound();
    hide(watchVideoPanel);
    dialogs().clear();
}

void VehicleSelection::watchRewardVideo() {
    // The offer is closed before the network test, so it goes away even when only the message can
    // be shown.
    closeWatchVideoPanel();
    if (!engine().platform().networkReachable()) {
        kit::Toast::show(engine(), "No Internet Available..");
        return;
    }
    AdsLoader::instance->FreeCash();
    // Shows cash that has been credited already; an amount credited later reaches the label
    // through onUpdate.
    refreshCash();
}

void VehicleSelection::noThanks() {
    hide(freeCash);
}

void VehicleSelection::SettingPanelShow() {
    // The counter alone decides: 0 opens the panel and 1 closes it. It is also a scene field, and
    // with any other value the button does nothing.
    if (settingsPanelCounter == 0) {
        show(settingsPanel);
        settingsPanelCounter = 1;
    } else if (settingsPanelCounter == 1) {
        hide(settingsPanel);
        settingsPanelCounter = 0;
    }
}

void VehicleSelection::changeColor(int) {
    BtnClickSound();
}

void VehicleSelection::MoveNetworkLIne() {
    // The two-second delay and the one-second move run on real time, so a changed time scale does
    // not slow or stop them.
    engine()
        .tweens()
        .moveAnchored(*netWorkpb, Vec3{-2000, 0, 0}, 1.0f)
        .ease(Ease::Spring)
        .delay(2.0f)
        .realTime();
}
