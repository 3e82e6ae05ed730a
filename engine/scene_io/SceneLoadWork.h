#pragma once
// Inside the engine only: what a background load has done so far.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/scene_io/SceneBuilder.h"
#include "engine/scene_io/SceneLoad.h"

namespace sky {

struct SceneLoad::Work {
    enum class Phase { Read, Build, Fields, Templates, Colliders } phase = Phase::Read;
    std::shared_ptr<const Json> doc;
    std::unique_ptr<SceneBuilder> builder;
    // Templates the scene's components instantiate at their start, built ahead into `staging`.
    std::vector<std::string> templates;
    size_t nextTemplate = 0;
    std::shared_ptr<const Json> templateDoc;
    std::unique_ptr<SceneBuilder> templateBuilder;
    std::unique_ptr<Scene> staging;
    std::vector<std::pair<std::string, Object*>> built;  // roots in `staging`
    // The static colliders of all that, built ahead in the physics world.
    std::vector<Handle<Collider>> colliders;
    size_t nextCollider = 0;
    double unitsDone = 0, unitsKnown = 1;
};

}  // namespace sky
