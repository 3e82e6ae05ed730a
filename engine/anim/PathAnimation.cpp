/*
 * Plays timed keys on a transform. Each update checks the key lists, adds the frame's game time to
 * a running total, wraps or clamps that into the playhead and writes the blended pose. Enabling
 * resets the total, poses the object at time 0 and settles whether the path drives its own object
 * or the target.
 */
#include "engine/anim/PathAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(PathAnimation) {
    c.field("target", &PathAnimation::target)
        .field("times", &PathAnimation::times)
        .field("positions", &PathAnimation::positions)
        .field("rotations", &PathAnimation::rotations)
        .field("scales", &PathAnimation::scales)
        .field("loop", &PathAnimation::loop)
        .readOnly("playhead", [](const PathAnimation& a) { return Json(a.playhead()); });
}

namespace {
// Index i and share u such that t lies between times[i] and times[i + 1].
void bracket(const std::vector<float>& times, float t, size_t& i, float& u) {
    // Finds the first time greater than t. With times 0, 1, 3, a t of 2 lands on index 2, so i = 1
    // and u = 0.5. Where times repeat, the later key wins.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    if (it == times.begin()) {
        i = 0, u = 0;
        return;
    }
    // At or past the last time, i is the last key, which keyAt returns without looking for a
    // neighbour.
    if (it == times.end()) {
        i = times.size() - 1, u = 0;
        return;
    }
    i = size_t(it - times.begin()) - 1;
    float span = times[i + 1] - times[i];
    u = span > 0 ? (t - times[i]) / span : 1.0f;
}

Vec3 keyAt(const std::vector<Vec3>& keys, size_t i, float u) {
    if (i + 1 >= keys.size()) return keys.back();
    return Vec3::lerp(keys[i], keys[i + 1], u);
}
}  // namespace

// Checked again on each update, since the lists are public and can change while the path plays.
bool PathAnimation::keysFit() {
    bool fit = !times.empty() && std::is_sorted(times.begin(), times.end());
    for (auto* channel : {&positions, &rotations, &scales})
        if (!channel->empty() && channel->size() != times.size()) fit = false;
    if (!fit && !complained_) {
        // Bad scene data plays nothing rather than reading past a list.
        complained_ = true;
        log::warning("PathAnimation on '" + object().path() +
                     "': needs rising times and one key per time in each channel; it stays still");
    }
    return fit;
}

Object* PathAnimation::animated() {
    return ownObject_ ? &object() : target.get();
}

void PathAnimation::sample(float t, Transform& out) const {
    size_t i = 0;
    float u = 0;
    bracket(times, t, i, u);
    if (!positions.empty()) out.localPosition = keyAt(positions, i, u);
    if (!rotations.empty()) out.setLocalEuler(keyAt(rotations, i, u));
    if (!scales.empty()) out.localScale = keyAt(scales, i, u);
}

void PathAnimation::onEnable() {
    elapsed_ = 0;
    playhead_ = 0;
    ownObject_ = !target;
    if (!keysFit()) return;
    if (Object* o = animated()) sample(0, o->transform());
}

void PathAnimation::onUpdate() {
    if (!keysFit()) return;
    elapsed_ += engine().clock().deltaTime();
    float length = times.back();
    playhead_ = elapsed_;
    // With a length of 2 and 5 seconds elapsed, a loop stands at 1 and a single run stays at 2. A
    // zero length takes the other branch, as fmod by 0 gives NaN.
    if (loop && length > 0)
        playhead_ = std::fmod(elapsed_, length);
    else
        playhead_ = std::min(elapsed_, length);
    // A target removed while playing stops the path; it never falls back on our own object.
    if (Object* o = animated()) sample(playhead_, o->transform());
}

}  // namespace sky
