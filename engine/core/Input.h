#pragma once
#include <deque>
#include <set>
#include <string>

namespace sky {

// Input as the game reads it during a frame. The window (or the driver) queues what
// happened; poll() at the start of the frame makes it this frame's input.
class Input {
  public:
    // Back key (Escape on the desktop): true during the one frame after it was pressed.
    bool backPressed() const { return back_; }
    void queueBack() { queuedBack_ = true; }

    // Held keys by name ("up", "down", "left", "right", "space", ...), for driving and flying.
    bool held(const std::string& key) const { return held_.count(key) > 0; }
    void setHeld(const std::string& key, bool down) {
        if (down)
            held_.insert(key);
        else
            held_.erase(key);
    }

    void poll() {
        back_ = queuedBack_;
        queuedBack_ = false;
    }

  private:
    bool back_ = false, queuedBack_ = false;
    std::set<std::string> held_;
};

}  // namespace sky
