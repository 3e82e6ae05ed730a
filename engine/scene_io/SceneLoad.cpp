/*
 * Creates and destroys a load where Scene and Work are complete types, as its unique_ptr members
 * require.
 */
#include "engine/scene_io/SceneLoad.h"

#include "engine/scene_io/SceneLoadWork.h"

namespace sky {

SceneLoad::SceneLoad(std::string name) : name_(std::move(name)), work_(std::make_unique<Work>()) {}

SceneLoad::~SceneLoad() = default;

}  // namespace sky
