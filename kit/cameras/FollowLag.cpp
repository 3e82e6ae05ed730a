/*
 * Turns elapsed time into a share of the remaining way and applies it to a stored heading and
 * position.
 */
#include "kit/cameras/FollowLag.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "kit/vehicles/VehicleMath.h"

namespace sky::kit {

float FollowLag::begin(const Object& target, float dt, float smoothing) {
    if (last_.get() != &target) placed_ = false;
    last_ = &target;
    // With dt equal to smoothing the share is 1 - 1/e, about 0.63; the floor avoids dividing by
    // zero.
    return placed_ ? 1 - std::exp(-dt / std::max(smoothing, 1e-3f)) : 1;
}

float FollowLag::yaw(float want, float k) {
    yaw_ = wrapAngle(yaw_ + wrapAngle(want - yaw_) * k);
    return yaw_;
}

Vec3 FollowLag::position(const Vec3& want, float k) {
    position_ = placed_ ? Vec3::lerp(position_, want, k) : want;
    placed_ = true;
    return position_;
}

}  // namespace sky::kit
