#pragma once
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace sky {

class Scene;
class SceneLibrary;

struct BuildIssue {
    std::string where;    // "Main Menu: Canvas/Loading/Bar Slider.value"
    std::string message;  // "expected a number"
};

// Builds objects from scene or template JSON. Objects are made first, then fields are read,
// so references may point anywhere in the same file; --set overrides are applied last.
class SceneBuilder : public ReadContext {
  public:
    SceneBuilder(SceneLibrary& library, Scene& target, std::string label);

    // The "objects" of a scene file become roots of the target scene.
    bool buildScene(const Json& doc);
    // A template's single root object, under `parent` or as a new root.
    Object* buildTemplate(const Json& doc, Object* parent);

    // The same work in pieces, for loads spread over frames: begin, then build objects and
    // read fields until each says it is done (each object or component takes one unit of
    // `budget`), then finish. The document must outlive the builder.
    bool beginScene(const Json& doc);
    void beginTemplate(const Json& doc, Object* parent);
    bool buildSome(int& budget);
    bool readSome(int& budget);
    void finish();
    const std::vector<Object*>& tops() const { return tops_; }
    // Units of work left that are known now (objects found so far, fields not yet read).
    size_t objectsLeft() const { return toBuild_.size(); }
    size_t componentsLeft() const { return pending_.size() - fieldsRead_; }

    const std::vector<BuildIssue>& issues() const { return issues_; }
    // Adds an issue for each reference marked required (ClassBuilder::required) that the
    // file left unset. The checker's job: a running game finds out when it reads one.
    void checkRequiredReferences();
    // Adds an issue for each number outside the bounds its field table gives (within()).
    void checkFieldBounds();
    void logIssues() const;

    Object* resolve(const std::string& path) override;
    SpriteRef sprite(const std::string& name) override;
    AudioClipRef clip(const std::string& name) override;
    bool templateExists(const std::string& name) override;

  private:
    struct PendingFields {
        Component* component;
        const Json* json;
        std::string where;
    };
    struct ToBuild {
        const Json* json;
        Object* parent;
        int depth;
        bool top;  // a scene's object or the template's root: paths start from it
    };
    Object* buildObject(const Json& j, Object* parent, int depth);
    void buildAll();
    void readFields(const PendingFields& p);
    void applyOverrides();
    void issue(std::string where, std::string message);

    SceneLibrary& library_;
    Scene& target_;
    std::string label_;
    std::vector<Object*> tops_;  // what paths start from
    std::vector<PendingFields> pending_;
    size_t fieldsRead_ = 0;
    std::vector<ToBuild> toBuild_;  // a stack: the next object to make is at the back
    std::vector<BuildIssue> issues_;
    std::vector<std::shared_ptr<const Json>> keepAlive_;  // nested template documents
    int templateDepth_ = 0;
    std::vector<std::string> templateChain_;  // templates being expanded, outermost first
};

// Loads every scene and template and reports every problem: the builder's, scene names,
// required references, a `firstScene` (when given) that names no scene, and every check
// added with addSceneCheck. Returns the issues found.
std::vector<BuildIssue> checkAllScenes(SceneLibrary& library, const std::string& firstScene = {});

}  // namespace sky
