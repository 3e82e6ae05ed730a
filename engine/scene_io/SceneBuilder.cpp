/*
 * Turns parsed scene and template JSON into live objects in a target scene, gathering problems as
 * issues instead of stopping at the first. Work goes through two lists: buildSome() makes objects
 * and attaches their components, then readSome() fills in the components' fields, and finish()
 * applies the overrides last. Fields wait until the objects exist because their readers are handed
 * the builder, whose resolve() finds objects by path. A template placed in a file is completed by
 * a builder of its own, so its paths resolve inside it. checkAllScenes() sends every scene and
 * template through the same steps in scratch scenes and adds further checks.
 */
#include "engine/scene_io/SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <limits>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/scene_io/SceneChecks.h"
#include "engine/scene_io/SceneLibrary.h"

namespace sky {
namespace {
// Counted from 0 at the top entries, so an object at depth 64 is still built and one at 65
// refused. A nested template starts again at 0 in its own builder.
constexpr int kMaxDepth = 64;         // of nested children in one file
constexpr int kMaxTemplateDepth = 8;  // of templates placed inside templates

std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

SceneBuilder::SceneBuilder(SceneLibrary& library, Scene& target, std::string label)
    : library_(library), target_(target), label_(std::move(label)) {}

void SceneBuilder::issue(std::string where, std::string message) {
    issues_.push_back({std::move(where), std::move(message)});
}

void SceneBuilder::logIssues() const {
    for (auto& i : issues_) log::error(i.where + ": " + i.message);
}

// False only when there is no usable object list. Faults in single entries are left in the issues
// and the rest is still built.
bool SceneBuilder::buildScene(const Json& doc) {
    if (!beginScene(doc)) return false;
    buildAll();
    return true;
}

Object* SceneBuilder::buildTemplate(const Json& doc, Object* parent) {
    beginTemplate(doc, parent);
    buildAll();
    return tops_.empty() ? nullptr : tops_.front();
}

// Runs the stepwise calls with a budget that is never used up. A caller that spreads the work out
// must keep this order: all of buildSome(), all of readSome(), then finish().
void SceneBuilder::buildAll() {
    int budget = std::numeric_limits<int>::max();
    buildSome(budget);
    budget = std::numeric_limits<int>::max();
    readSome(budget);
    finish();
}

bool SceneBuilder::beginScene(const Json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        issue(label_, "a scene file needs an \"objects\" list");
        return false;
    }
    const Json& objects = doc["objects"];
    // Pushed in reverse because buildSome() takes from the back, so the file's first object comes
    // out first. The entries point into `doc`, which must stay alive until finish() has run.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) toBuild_.push_back({&*it, nullptr, 0, true});
    return true;
}

void SceneBuilder::beginTemplate(const Json& doc, Object* parent) {
    toBuild_.push_back({&doc, parent, 0, true});
}

// Objects are made in file order, each before its children, as a walk of the tree would.
bool SceneBuilder::buildSome(int& budget) {
    // For A with children A1 and A2, followed by B: taking A pushes A2 and A1 on top of B, so A1,
    // A2 and B follow. Each entry costs one from the budget, even a refused one, and a placed
    // template is built whole within a single step.
    while (budget > 0 && !toBuild_.empty()) {
        ToBuild next = toBuild_.back();
        toBuild_.pop_back();
        Object* o = buildObject(*next.json, next.parent, next.depth);
        if (next.top && o) tops_.push_back(o);
        --budget;
    }
    return toBuild_.empty();
}

bool SceneBuilder::readSome(int& budget) {
    // fieldsRead_ marks how far a previous call got. Start only when buildSome() has returned
    // true, or a path may name an object that is not made yet.
    while (budget > 0 && fieldsRead_ < pending_.size()) {
        readFields(pending_[fieldsRead_++]);
        --budget;
    }
    return fieldsRead_ == pending_.size();
}

void SceneBuilder::finish() {
    applyOverrides();
}

Object* SceneBuilder::buildObject(const Json& j, Object* parent, int depth) {
    std::string where = label_ + ": " + (parent ? parent->path() + "/" : std::string());
    if (!j.is_object()) {
        issue(where, "an object entry must be a JSON object");
        return nullptr;
    }
    if (depth > kMaxDepth) {
        issue(where, "objects nested too deeply");
        return nullptr;
    }

    Object* o = nullptr;
    if (j.contains("template")) {
        // A template placed in the file; its own references resolve inside it.
        if (!j["template"].is_string()) {
            issue(where, "\"template\" must be a template name");
            return nullptr;
        }
        std::string name = j["template"].get<std::string>(), err;
        auto doc = library_.templateJson(name, err);
        if (!doc) {
            issue(where, err);
            return nullptr;
        }
        // The chain holds the templates being built around this one, so A placing B placing A ends
        // at the repeated name. Chains without a repeat are stopped by the depth limit below.
        if (std::find(templateChain_.begin(), templateChain_.end(), name) != templateChain_.end()) {
            issue(where, "template '" + name + "' contains itself");
            return nullptr;
        }
        if (templateDepth_ >= kMaxTemplateDepth) {
            issue(where, "templates nested too deeply");
            return nullptr;
        }
        if (j.contains("name") && !j["name"].is_string()) issue(where, "\"name\" must be a string");
        keepAlive_.push_back(doc);
        // The template is finished here, fields and overrides included, before the other keys of
        // this entry are read. The tag, active state and transform given here therefore replace
        // the template's own, while components and children are added to what it brought.
        SceneBuilder sub(library_, target_, label_ + " > " + name);
        sub.templateDepth_ = templateDepth_ + 1;
        sub.templateChain_ = templateChain_;
        sub.templateChain_.push_back(name);
        o = sub.buildTemplate(*doc, parent);
        for (auto& i : sub.issues_) issues_.push_back(i);
        if (!o) return nullptr;
    } else {
        std::string name = "Object";
        if (j.contains("name")) {
            if (j["name"].is_string())
                name = j["name"].get<std::string>();
            else
                issue(where, "\"name\" must be a string");
        }
        // Reported, but the object is still made; resolve() splits paths at '/', so it could not
        // be found under this name.
        if (name.find('/') != std::string::npos)
            issue(where + name, "a name cannot contain '/' (paths use it)");
        if (parent) {
            o = &parent->createChild(name);
        } else {
            o = &target_.createObject(name);
        }
    }
    where = label_ + ": " + o->path();
    // Renames the top object of a placed template. Its fields were already read by then, so paths
    // inside the template start with the name in its own file, not this one.
    if (j.contains("name") && j["name"].is_string()) o->setName(j["name"].get<std::string>());
    static const char* const kKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                        "scale", "components", "children", "template"};
    for (auto& [key, _] : j.items())
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            issue(where, "unknown key \"" + key + "\"");
    if (j.contains("tag")) {
        if (j["tag"].is_string())
            o->setTag(j["tag"].get<std::string>());
        else
            issue(where, "\"tag\" must be a string");
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            o->activeSelf_ = j["active"].get<bool>();
        else
            issue(where, "\"active\" must be true or false");
    }
    std::string err;
    // Leaves `out` untouched when the key is missing or cannot be read, so the caller's starting
    // value stays.
    auto readVec = [&](const char* key, Vec3& out) {
        if (!j.contains(key)) return;
        float f[3];
        if (!readFloats(j[key], f, 3, 3, err))
            issue(where + " " + key, err);
        else if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2]))
            issue(where + " " + key, "not a finite number (too large for a float)");
        else if (std::max({std::abs(f[0]), std::abs(f[1]), std::abs(f[2])}) > kMaxWorldExtent) {
            // Far past anything a level holds, and past what the physics can place: kept
            // within the bound so a bad file cannot take the game down.
            issue(where + " " + key, "beyond " + numberText(kMaxWorldExtent) + " m; kept within it");
            for (float& v : f) v = std::clamp(v, -kMaxWorldExtent, kMaxWorldExtent);
            out = {f[0], f[1], f[2]};
        } else
            out = {f[0], f[1], f[2]};
    };
    // Starts from the current transform so that a template's position and scale survive when the
    // entry leaves them out. The angles start at zero instead, which is why rotation is only set
    // when its key is present.
    Vec3 pos = o->transform().localPosition, euler{}, scale = o->transform().localScale;
    readVec("position", pos);
    readVec("scale", scale);
    o->transform().localPosition = pos;
    o->transform().localScale = scale;
    if (j.contains("rotation")) {
        readVec("rotation", euler);
        o->transform().setLocalEuler(euler);
    }

    if (j.contains("components")) {
        if (!j["components"].is_array()) {
            issue(where, "\"components\" must be a list");
        } else {
            for (auto& cj : j["components"]) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    issue(where, "a component entry needs a \"type\"");
                    continue;
                }
                std::string type = cj["type"].get<std::string>();
                const ClassInfo* info = ClassRegistry::get().find(type);
                // A class that is registered but has no create function cannot be placed and is
                // reported the same way.
                if (!info || !info->create) {
                    issue(where, "unknown component type '" + type + "'");
                    continue;
                }
                // Only the component is made here. pending_ keeps a pointer to its JSON entry for
                // readSome(), another reason the document must outlive the build.
                Component& c = o->attach(info->create());
                pending_.push_back({&c, &cj, where + " " + type});
            }
        }
    }
    // Reversed for the same reason as the top list. These entries are not marked as top, so
    // resolve() reaches them only through their parent.
    if (j.contains("children")) {
        if (!j["children"].is_array())
            issue(where, "\"children\" must be a list");
        else
            for (auto it = j["children"].rbegin(); it != j["children"].rend(); ++it)
                toBuild_.push_back({&*it, o, depth + 1, false});
    }
    return o;
}

// Fields the file does not mention keep the values the component was created with, and a bad value
// does not stop the keys after it.
void SceneBuilder::readFields(const PendingFields& p) {
    const ClassInfo& info = p.component->classInfo();
    for (auto& [key, value] : p.json->items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            if (value.is_boolean())
                p.component->enabled_ = value.get<bool>();
            else
                issue(p.where + ".enabled", "expected true or false");
            continue;
        }
        const FieldInfo* f = info.field(key);
        if (!f) {
            issue(p.where, "unknown field '" + key + "'");
            continue;
        }
        if (!f->read) {
            issue(p.where + "." + key, "cannot be set from a file");
            continue;
        }
        std::string err;
        if (!f->read(*p.component, value, *this, err)) issue(p.where + "." + key, err);
    }
}

// Runs after the file's values so that an override wins. It goes to every component of exactly the
// named class in this builder's list; those inside placed templates got theirs when the inner
// builder finished.
void SceneBuilder::applyOverrides() {
    for (auto& ov : library_.overrides()) {
        for (auto& p : pending_) {
            const ClassInfo& info = p.component->classInfo();
            if (info.name != ov.className) continue;
            const FieldInfo* f = info.field(ov.field);
            std::string err;
            if (!f || !f->read) {
                issue("--set " + ov.className + "." + ov.field, "no such settable field");
                continue;
            }
            Json value = parseJsonOrWord(ov.value);
            // A string field given 123 would arrive as a number, so the original text is put back.
            if (f->type == "string" && !value.is_string()) value = Json(ov.value);  // Text.text=123
            if (!f->read(*p.component, value, *this, err))
                issue("--set " + ov.className + "." + ov.field, err);
        }
    }
}

// The part before the first '/' must name a top object, and the rest is searched below it:
// "Level/Door" looks for "Door" under "Level". If several tops share the name, a longer path goes
// on to the next one when the search fails, while a bare name takes the first.
Object* SceneBuilder::resolve(const std::string& path) {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Object* top : tops_) {
        if (top->name() != head) continue;
        if (slash == std::string::npos) return top;
        if (Object* o = top->find(std::string_view(path).substr(slash + 1))) return o;
    }
    return nullptr;
}

SpriteRef SceneBuilder::sprite(const std::string& name) {
    return library_.sprite(name);
}
AudioClipRef SceneBuilder::clip(const std::string& name) {
    return library_.clip(name);
}
bool SceneBuilder::templateExists(const std::string& name) {
    return library_.hasTemplate(name);
}

// Useful only after the fields are read. It covers the components this builder attached itself;
// those of a placed template belong to the inner builder, and checkAllScenes() reaches them when
// it builds that template on its own.
void SceneBuilder::checkRequiredReferences() {
    for (auto& p : pending_) {
        for (const FieldInfo& f : p.component->classInfo().fields) {
            if (!f.required || !f.object) continue;
            if (!f.object(*p.component)) issue(p.where + "." + f.name, "required reference is not set");
        }
    }
}

namespace {

// Looks into nested arrays: [1, [2, 30]] fails for 0 to 10 because of the 30. Values that are
// neither numbers nor arrays pass, and NaN fails since it compares false with both ends.
bool allWithin(const Json& j, double lowest, double highest) {
    if (j.is_number()) {
        const double v = j.get<double>();
        return v >= lowest && v <= highest;
    }
    if (j.is_array())
        return std::all_of(j.begin(), j.end(), [&](const Json& e) { return allWithin(e, lowest, highest); });
    return true;
}

}  // namespace

// Tests what the components hold now, not what the file says, so defaults and overrides are
// checked too.
void SceneBuilder::checkFieldBounds() {
    for (auto& p : pending_) {
        for (const FieldInfo& f : p.component->classInfo().fields) {
            if (!f.bounded || !f.write) continue;
            const Json value = f.write(*p.component);
            if (!allWithin(value, f.lowest, f.highest))
                issue(p.where + "." + f.name,
                      value.dump() + " is outside " + numberText(f.lowest) + " to " + numberText(f.highest));
        }
    }
}

namespace {

void checkSceneName(SceneLibrary& library, const std::string& name, const Json& doc,
                    std::vector<BuildIssue>& all) {
    auto file = library.sceneFile(name);
    std::string where = "scene file " + (file ? file->filename().string() : name);
    if (!doc.is_object()) return;  // reported by the builder
    if (!doc.contains("name"))
        all.push_back({where, "has no \"name\"; it is known by its file name '" + name + "'"});
    else if (!doc["name"].is_string())
        all.push_back({where, "\"name\" must be text; it is known by its file name '" + name + "'"});
}

void runAddedChecks(SceneCheckContext& context) {
    for (const SceneCheck& check : sceneChecks()) {
        // A check that throws becomes an issue of its own, and the remaining checks still run.
        try {
            check.fn(context);
        } catch (const std::exception& e) {
            context.report(context.name, "check '" + check.name + "' failed: " + e.what());
        }
    }
}

}  // namespace

std::vector<BuildIssue> checkAllScenes(SceneLibrary& library, const std::string& firstScene) {
    std::vector<BuildIssue> all;
    for (auto& p : library.problems()) all.push_back({"assets", p});
    // Said only when the library reports no problems, since those may be why the list is empty.
    if (library.sceneNames().empty() && library.problems().empty())
        all.push_back({"assets", "no scenes to check"});
    auto collect = [&](SceneBuilder& b) {
        for (auto& i : b.issues()) all.push_back(i);
    };
    for (auto& name : library.sceneNames()) {
        std::string err;
        auto doc = library.sceneJson(name, err);
        if (!doc) {
            all.push_back({"scene " + name, err});
            continue;
        }
        checkSceneName(library, name, *doc, all);
        Scene scratch(name, nullptr);
        SceneBuilder b(library, scratch, name);
        // The result can be ignored: a refused document has already left an issue, and the checks
        // below then find nothing to go through.
        b.buildScene(*doc);
        b.checkRequiredReferences();
        b.checkFieldBounds();
        collect(b);
        SceneCheckContext context{name, false, scratch, *doc, library, all};
        runAddedChecks(context);
    }
    for (auto& name : library.templateNames()) {
        std::string err;
        auto doc = library.templateJson(name, err);
        if (!doc) {
            all.push_back({"template " + name, err});
            continue;
        }
        Scene scratch(name, nullptr);
        SceneBuilder b(library, scratch, "template " + name);
        b.buildTemplate(*doc, nullptr);
        b.checkRequiredReferences();
        b.checkFieldBounds();
        collect(b);
        SceneCheckContext context{name, true, scratch, *doc, library, all};
        runAddedChecks(context);
    }
    // The scene the game starts with must exist, or the first frame has nothing to load.
    if (!firstScene.empty() && !library.hasScene(firstScene))
        all.push_back({"first scene", "'" + firstScene + "' names no scene"});
    return all;
}

}  // namespace sky
