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

    // Everything the clock holds, so a replay can pick up a ride exactly where it began.
    struct State {
        double time = 0, unscaledTime = 0, fixedTime = 0, delta = 0, unscaledDelta = 0, accumulator = 0;
        float timeScale = 1;
        uint64_t frame = 0;
    };
    State state() const {
        return {time_, unscaledTime_, fixedTime_, delta_, unscaledDelta_, accumulator_, timeScale_, frame_};
    }
    void restore(const State& s) {
        time_ = s.time, unscaledTime_ = s.unscaledTime, fixedTime_ = s.fixedTime;
        delta_ = s.delta, unscaledDelta_ = s.unscaledDelta, accumulator_ = s.accumulator;
        setTimeScale(s.timeScale);
        frame_ = s.frame;
    }

  private:
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    double delta_ = 0, unscaledDelta_ = 0, accumulator_ = 0;
    double fixedStep_ = kFixedStep;
    float timeScale_ = 1;
    uint64_t frame_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace sky
