// Every component class of the kit layer. A class described with SKY_DESCRIBE exists
// for scene files and the driver only once it is listed here.
#include "kit/KitClasses.h"

#include "engine/core/Reflection.h"
#include "kit/Toast.h"
#include "kit/ads/AdOverlay.h"
#include "kit/ads/AdSandbox.h"
#include "kit/cameras/AutoFollowCamera.h"
#include "kit/cameras/BikeChaseCamera.h"
#include "kit/cameras/CarCamera.h"
#include "kit/cameras/CarCameraSettings.h"
#include "kit/cameras/FollowTargetCamera.h"
#include "kit/input/DrivingButtons.h"
#include "kit/input/TouchInputCanvas.h"
#include "kit/promo/PromoPanel.h"
#include "kit/promo/ScrollListView.h"
#include "kit/promo/StaticItemsLoader.h"
#include "kit/vehicles/AircraftController.h"
#include "kit/vehicles/CarVehicle.h"
#include "kit/vehicles/HelicopterController.h"
#include "kit/vehicles/MotorbikeController.h"

namespace sky::kit {

void registerKitClasses(ClassRegistry& r) {
    r.add<Toast>();
    r.add<AdOverlay>();
    r.add<AdSandbox>();
    r.add<DrivingButtons>();
    r.add<TouchInputCanvas>();
    r.add<AutoFollowCamera>();
    r.add<BikeChaseCamera>();
    r.add<CarCamera>();
    r.add<CarCameraSettings>();
    r.add<FollowTargetCamera>();
    r.add<AircraftController>();
    r.add<CarVehicle>();
    r.add<HelicopterController>();
    r.add<MotorbikeController>();
    r.add<PromoPanel>();
    r.add<ScrollListView>();
    r.add<StaticItemsLoader>();
}

}  // namespace sky::kit
