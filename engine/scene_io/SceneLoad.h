#pragma once
#include <memory>
#include <string>

namespace sky {

class Scene;

// A background scene load. Its work is spread over frames; progress runs 0..0.9 while the
// scene is being built and stays at 0.9 until the frame that swaps it in, then reads 1.
class SceneLoad {
  public:
    static constexpr int kSteps = 20;  // frames of loading work before the scene is ready

    explicit SceneLoad(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    float progress() const { return done_ && !failed_ ? 1.0f : 0.9f * float(step_) / float(kSteps); }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }

  private:
    friend class Engine;
    std::string name_;
    int step_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::unique_ptr<Scene> scene_;
};

}  // namespace sky
