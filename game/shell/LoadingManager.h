#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// The scene loader of a scene: loads the next scene in the background and animates the
// loading screen meanwhile. Every caller reaches it through `instance`, the one made last.
class LoadingManager : public sky::Component {
    SKY_COMPONENT(LoadingManager)
  public:
    static sky::Ref<LoadingManager> instance;

    std::vector<sky::Ref<sky::Image>> loadingImages;
    sky::Ref<sky::Slider> loadingBar;
    sky::Ref<sky::Text> loadingText;

    void LoadLevel(std::string name);
    sky::Routine LoadAsynchronously(std::string name);
    void StartLoading();
    sky::Routine Loading();

    // The label for a load progress value: "0 %" .. "100 %".
    static std::string percentLabel(float platformProgress);

    void onCreate() override;
    void onStart() override;
};
