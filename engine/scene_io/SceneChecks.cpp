/*
 * Keeps one process-wide list of scene checks, unique by name and in order of first registration.
 */
#include "engine/scene_io/SceneChecks.h"

#include "engine/scene_io/SceneBuilder.h"

namespace sky {
namespace {

std::vector<SceneCheck>& checks() {
    // Built on first use, so a check can be added even during static initialisation of another
    // source file.
    static std::vector<SceneCheck> all;
    return all;
}

}  // namespace

void SceneCheckContext::report(std::string where, std::string message) {
    issues.push_back({std::move(where), std::move(message)});
}

void addSceneCheck(std::string name, SceneCheckFn fn) {
    for (auto& c : checks())
        if (c.name == name) {
            // The check keeps its place in the list.
            c.fn = std::move(fn);  // registering twice (tests, a second start) replaces
            return;
        }
    checks().push_back({std::move(name), std::move(fn)});
}

void removeSceneCheck(const std::string& name) {
    std::erase_if(checks(), [&](const SceneCheck& c) { return c.name == name; });
}

const std::vector<SceneCheck>& sceneChecks() {
    return checks();
}

}  // namespace sky
