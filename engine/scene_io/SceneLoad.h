#pragma once
#include <memory>
#include <string>

namespace sky {

class Scene;

// A background scene load. Its work is spread over frames, a share of it each frame: the
// file is read, its objects are made, their fields read, and the templates its components
// instantiate at their start (fields marked builtWhileLoading) built ahead, and the static
// colliders of both built, dormant, in the physics world. Progress runs
// 0..0.9 with the share of that work done and stays at 0.9 until the frame that swaps the
// scene in, then reads 1.
class SceneLoad {
  public:
    // Objects made, components read or colliders built per frame.
    static constexpr int kUnitsPerFrame = 300;

    explicit SceneLoad(std::string name);
    ~SceneLoad();
    SceneLoad(const SceneLoad&) = delete;
    SceneLoad& operator=(const SceneLoad&) = delete;

    const std::string& name() const { return name_; }
    float progress() const { return done_ && !failed_ ? 1.0f : 0.9f * share_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }

  private:
    friend class Engine;
    struct Work;
    std::string name_;
    float share_ = 0;  // of the loading work done, never falling
    bool ready_ = false;
    bool done_ = false;
    bool failed_ = false;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Work> work_;
};

}  // namespace sky
