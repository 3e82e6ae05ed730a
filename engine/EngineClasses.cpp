// Every component class of the engine layer. A class described with SKY_DESCRIBE exists
// for scene files and the driver only once it is listed here.
#include "engine/EngineClasses.h"

#include "engine/anim/IdleMotion.h"
#include "engine/anim/PathAnimation.h"
#include "engine/anim/PopIn.h"
#include "engine/audio/Audio.h"
#include "engine/audio/EngineSound.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LockedHint.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky {

// Being described is not enough: IdleMotion, for one, has its fields set out by SKY_DESCRIBE in
// its own source file, and add makes the class known to the registry passed in. A new component
// needs both its header above and a line here.
void registerEngineClasses(ClassRegistry& r) {
    r.add<IdleMotion>();
    r.add<PathAnimation>();
    r.add<PopIn>();
    // The list follows the order of the includes, folder by folder, which makes a forgotten class
    // easy to spot. AudioSource, PostProcessLayer and PostProcessVolume are the names with no
    // header of their own above.
    r.add<AudioSource>();
    r.add<EngineSound>();
    r.add<BoxCollider>();
    r.add<CapsuleCollider>();
    // Collider is registered under its own name beside the box, capsule, mesh and sphere ones.
    r.add<Collider>();
    r.add<MeshCollider>();
    r.add<RigidBody>();
    r.add<SphereCollider>();
    r.add<Camera>();
    r.add<Light>();
    r.add<MeshRenderer>();
    r.add<PostProcessLayer>();
    r.add<PostProcessVolume>();
    r.add<RenderSettings>();
    r.add<Button>();
    r.add<Canvas>();
    r.add<Image>();
    r.add<LockedHint>();
    r.add<RectTransform>();
    r.add<Slider>();
    r.add<Text>();
}

}  // namespace sky
