#pragma once
#include <cstdint>

namespace sky {

// Scaled game time (global time scale, 0 allowed) and unscaled real time.
class Clock {
  public:
    static constexpr double kFixedStep = 0.02;  // the game's; benchmarks may set another
    double fixedStep() const { return fixedStep_; }
    void setFixedStep(double step) { fixedStep_ = step > 0 ? step : kFixedStep; }

    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    // Inside a fixed step this is the fixed step, as physics code expects.
    float deltaTime() const { return inFixedStep_ ? float(fixedStep_) : float(delta_); }
    float unscaledDeltaTime() const { return float(unscaledDelta_); }
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return timeScale_; }
    // NaN and negative scales read as 0 (paused); nothing runs faster than 100 times.
    void setTimeScale(float scale) { timeScale_ = scale > 0 ? (scale < 100 ? scale : 100) : 0; }
    uint64_t frameCount() const { return frame_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Starts a frame that took `realDt` seconds.
    void beginFrame(double realDt) {
        ++frame_;
        unscaledDelta_ = realDt;
        delta_ = realDt * timeScale_;
        unscaledTime_ += realDt;
        time_ += delta_;
        accumulator_ += delta_;
    }
    // Takes one fixed step from the accumulator when one is due.
    bool takeFixedStep() {
        if (accumulator_ + 1e-9 < fixedStep_) return false;
        accumulator_ -= fixedStep_;
        fixedTime_ += fixedStep_;
        return true;
    }
    // A slow frame slows game time instead of spiralling: drop what the step cap left over.
    void dropBacklog() { accumulator_ = 0; }
    void setInFixedStep(bool v) { inFixedStep_ = v; }

  private:
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    double delta_ = 0, unscaledDelta_ = 0, accumulator_ = 0;
    double fixedStep_ = kFixedStep;
    float timeScale_ = 1;
    uint64_t frame_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace sky
