/*
 * Gathers the garage screen into one component: references to the scene objects it drives, the
 * index and flags that hold its state, and the handlers that act on them. The wings, propeller and
 * heli handlers take no arguments, while the private helpers take the prefix, part number or step
 * that tells one case from another. The state members carry defaults, so a new instance starts at
 * index 0, not locked and with no dialog marked as open.
 */
#pragma once
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"
#include "game/frontend/VehicleInfo.h"

// The garage: browse the five vehicles, buy them and their flying parts, attach a part
// and play.
class VehicleSelection : public sky::Component {
    SKY_COMPONENT(VehicleSelection)
  public:
    static constexpr int kPartPrice = 3000;

    sky::Ref<sky::AudioSource> soundAudioSource;
    sky::Ref<sky::AudioSource> musicAudioSource;
    sky::Ref<sky::Object> playButton;
    sky::Ref<sky::Object> loadingPanel;
    sky::Ref<sky::Object> watchVideoPanel;
    sky::Ref<sky::Text> totalEarningTxt;
    sky::Ref<sky::Text> priceText;
    sky::Ref<sky::Button> rightButton;
    sky::Ref<sky::Button> leftButton;
    sky::Ref<sky::Object> insuficientCash;
    sky::Ref<sky::Object> freeCash;
    sky::Ref<sky::Object> buybutton;
    sky::Ref<sky::Object> lockSprite;
    sky::Ref<sky::Object> netWorkpb;
    sky::Ref<sky::Object> settingsPanel;
    sky::Ref<sky::Image> speed;
    sky::Ref<sky::Image> acceleration;
    sky::Ref<sky::Image> handling;
    sky::Ref<sky::Image> maxHeight;
    sky::Ref<sky::Image> wingSpan;
    sky::Ref<sky::Image> flySpeed;
    sky::Ref<sky::Image> fireRange;
    sky::Ref<sky::Image> damage;
    // These three lists start empty and nothing here ties their lengths together, so an index that
    // is valid in one must still be checked against the others.
    std::vector<sky::Ref<sky::Object>> vehicleList;
    std::vector<int> prices;
    std::vector<VehicleInfo> vehicleInfo_List;
    sky::Ref<sky::Object> wings;
    sky::Ref<sky::Object> propeller;
    sky::Ref<sky::Object> heli;
    bool isLocked = false;
    int activeObjectIdx = 0;
    int settingsPanelCounter = 0;
    bool isBackPressed = false;
    // Belongs with openenedDialouge: dialogs() hands out both as one record, so a change to one
    // must keep the other in step.
    bool isanOtherDialougeOpened = false;
    sky::Ref<sky::Object> openenedDialouge;

    void LeftFun();
    void RightFun();
    void Buy();
    void wingsPartAssigning();
    void propellerPartAssigning();
    void heliPropellerPartAssigning();
    void Play();
    void backPressed();
    void inSufficientCashCancel();
    void showWatchVideoPanel();
    void closeWatchVideoPanel();
    void watchRewardVideo();
    void noThanks();
    void SettingPanelShow();
    void changeColor(int index);
    void watchVideo() {}
    void FreeCash() {}
    void assignDefaultColors() {}
    void MoveNetworkLIne();

    bool IsEnoughCash(int amount);
    void Back();
    void statsHolderDataAssigning();
    void assigningDefaultPart();
    void setLeftRightButtons(int number, int min, int max);
    void setLocks();
    void LockFree();
    void checkWingsPartsUnlocked();
    void checkPropellerUnlocked();
    void checkHeliPropellerUnlocked();
    void BtnClickSound();

    void onEnable() override;
    void onStart() override;
    void onUpdate() override;

  private:
    // The braces fill the record by position, flag first and dialog second, so DialogRecord must
    // keep accepting them in that order.
    frontend::DialogRecord dialogs() { return {isanOtherDialougeOpened, openenedDialouge}; }
    bool owned(const char* prefix);
    void showPartModel(int part);
    void logPart();
    // Takes both values that owned and showPartModel take singly. The signature cannot check that
    // prefix and part mean the same part, so the caller must pair them.
    void buyOrAttachPart(const char* prefix, int part);
    void browse(int step);
    void refreshCash();
    frontend::StoredValues stored_{"Garage"};
};
