#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace sky {

struct FieldOverride;

// The scene and template files under assets/, found by name, parsed once.
class SceneLibrary {
  public:
    SceneLibrary(std::filesystem::path assetDir, std::vector<FieldOverride> overrides);
    ~SceneLibrary();

    const std::filesystem::path& assetDir() const { return assetDir_; }
    std::vector<std::string> sceneNames() const;
    std::vector<std::string> templateNames() const;
    bool hasScene(const std::string& name) const { return scenes_.count(name) > 0; }
    bool hasTemplate(const std::string& name) const { return templates_.count(name) > 0; }
    std::optional<std::filesystem::path> sceneFile(const std::string& name) const;
    std::optional<std::filesystem::path> templateFile(const std::string& name) const;

    // Parsed file, or nullptr with `err` set (unreadable file, bad JSON).
    std::shared_ptr<const nlohmann::json> sceneJson(const std::string& name, std::string& err);
    std::shared_ptr<const nlohmann::json> templateJson(const std::string& name, std::string& err);

    SpriteRef sprite(const std::string& name);
    AudioClipRef clip(const std::string& name);
    // Every clip name asked for so far (after a check of all scenes: all the scenes name).
    std::vector<std::string> clipNames() const;

    const std::vector<FieldOverride>& overrides() const { return overrides_; }
    // Problems with the folders themselves: no scenes, two scenes of one name.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    std::shared_ptr<const nlohmann::json> parse(const std::filesystem::path& file, std::string& err);

    std::filesystem::path assetDir_;
    std::vector<FieldOverride> overrides_;
    std::vector<std::string> problems_;
    std::map<std::string, std::filesystem::path> scenes_;     // scene name -> file
    std::map<std::string, std::filesystem::path> templates_;  // template name -> file
    std::map<std::filesystem::path, std::shared_ptr<const nlohmann::json>> parsed_;
    std::map<std::string, SpriteRef> sprites_;
    std::map<std::string, AudioClipRef> clips_;
};

}  // namespace sky
