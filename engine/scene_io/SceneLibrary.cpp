#include "engine/scene_io/SceneLibrary.h"

#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/Log.h"

namespace sky {

namespace fs = std::filesystem;

SceneLibrary::SceneLibrary(fs::path assetDir, std::vector<FieldOverride> overrides)
    : assetDir_(std::move(assetDir)), overrides_(std::move(overrides)) {
    std::error_code ec;
    for (const char* sub : {"scenes", "templates"}) {
        fs::path dir = assetDir_ / sub;
        if (!fs::is_directory(dir, ec)) {
            // A game may well have no templates; without scenes nothing can start.
            if (std::string(sub) == "scenes") {
                problems_.push_back("no scenes folder at " + dir.string());
                log::warning("No scenes folder at " + dir.string());
            }
            continue;
        }
        for (auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().extension() != ".json") continue;
            if (std::string(sub) == "templates") {
                templates_[entry.path().stem().string()] = entry.path();
                continue;
            }
            // A scene is known by the "name" inside its file, falling back to the file name.
            std::string err;
            auto doc = parse(entry.path(), err);
            std::string name = entry.path().stem().string();
            if (doc && doc->is_object() && doc->contains("name") && (*doc)["name"].is_string())
                name = (*doc)["name"].get<std::string>();
            else if (doc && doc->is_object())
                log::warning("Scene file " + entry.path().filename().string() +
                             " has no text \"name\"; it is known as '" + name + "'");
            if (auto it = scenes_.find(name); it != scenes_.end()) {
                // Directory order is arbitrary: keep the first name in file-name order, and say so.
                fs::path keep = std::min(it->second, entry.path()), drop = std::max(it->second, entry.path());
                problems_.push_back("two scenes are named '" + name + "': " + keep.filename().string() +
                                    " and " + drop.filename().string() + " (using " +
                                    keep.filename().string() + ")");
                log::error("Two scenes are named '" + name + "'; using " + keep.filename().string());
                it->second = keep;
                continue;
            }
            scenes_[name] = entry.path();
        }
    }
}

SceneLibrary::~SceneLibrary() = default;

std::vector<std::string> SceneLibrary::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [n, _] : scenes_) out.push_back(n);
    return out;
}

std::vector<std::string> SceneLibrary::templateNames() const {
    std::vector<std::string> out;
    for (auto& [n, _] : templates_) out.push_back(n);
    return out;
}

std::optional<fs::path> SceneLibrary::sceneFile(const std::string& name) const {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return std::nullopt;
    return it->second;
}

std::optional<fs::path> SceneLibrary::templateFile(const std::string& name) const {
    auto it = templates_.find(name);
    if (it == templates_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<const nlohmann::json> SceneLibrary::parse(const fs::path& file, std::string& err) {
    if (auto it = parsed_.find(file); it != parsed_.end()) return it->second;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err = "cannot read " + file.string();
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) {
        err = file.filename().string() + " is not valid JSON";
        return nullptr;
    }
    auto shared = std::make_shared<const nlohmann::json>(std::move(doc));
    parsed_[file] = shared;
    return shared;
}

std::shared_ptr<const nlohmann::json> SceneLibrary::sceneJson(const std::string& name, std::string& err) {
    auto file = sceneFile(name);
    if (!file) {
        err = "no scene named '" + name + "'";
        return nullptr;
    }
    return parse(*file, err);
}

std::shared_ptr<const nlohmann::json> SceneLibrary::templateJson(const std::string& name, std::string& err) {
    auto file = templateFile(name);
    if (!file) {
        err = "no template named '" + name + "'";
        return nullptr;
    }
    return parse(*file, err);
}

SpriteRef SceneLibrary::sprite(const std::string& name) {
    auto& s = sprites_[name];
    if (!s) {
        auto sp = std::make_shared<Sprite>();
        sp->name = name;
        s = sp;
    }
    return s;
}

std::vector<std::string> SceneLibrary::clipNames() const {
    std::vector<std::string> names;
    for (auto& [name, _] : clips_) names.push_back(name);
    return names;
}

AudioClipRef SceneLibrary::clip(const std::string& name) {
    auto& c = clips_[name];
    if (!c) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        c = clip;
    }
    return c;
}

}  // namespace sky
