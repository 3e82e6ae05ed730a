#pragma once
// Checks of a whole scene that a higher layer adds to `skyshift --check-scenes` (ring
// counts, tags the game looks up): the engine runs them, it does not know what they mean.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {

class Scene;
class SceneLibrary;
struct BuildIssue;

// What a check sees: one scene (or template) built into a scratch scene; no hooks have run.
struct SceneCheckContext {
    std::string name;  // scene name, or template name
    bool isTemplate = false;
    Scene& scene;               // the built objects: scene.roots(), scene.visit(...)
    const nlohmann::json& doc;  // the parsed file
    SceneLibrary& library;
    std::vector<BuildIssue>& issues;

    // One checker error line: "WHERE: MESSAGE".
    void report(std::string where, std::string message);
};

using SceneCheckFn = std::function<void(SceneCheckContext&)>;

// Adds a check run on every scene and template, after the built-in checks. Called once
// per check at start-up by the layer that owns it.
void addSceneCheck(std::string name, SceneCheckFn fn);
void removeSceneCheck(const std::string& name);

struct SceneCheck {
    std::string name;
    SceneCheckFn fn;
};
const std::vector<SceneCheck>& sceneChecks();

}  // namespace sky
