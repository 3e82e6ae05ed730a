#pragma once
#include "engine/core/Math.h"

namespace sky {

class Object;

// Where something sits: position, rotation and (non-uniform) scale.
struct Pose {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
    bool samePlace(const Pose& o) const { return position == o.position && rotation == o.rotation; }
    Vec3 transformPoint(const Vec3& local) const {
        return position + rotation.rotate(Vec3::scale(scale, local));
    }
};

// Position, rotation and scale of an object, local to its parent; world values are
// derived through the parent chain.
class Transform {
  public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    // The world pose in one walk up the parent chain: what physics and drawing read.
    Pose worldPose() const;
    // The pose in the unscaled frame of an ancestor (or of the object itself); the scale
    // stays the world scale. Without that ancestor in the chain, the world pose.
    Pose poseIn(const Object* ancestor) const;

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation().rotate(Vec3::forward()); }
    Vec3 up() const { return rotation().rotate(Vec3::up()); }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    Vec3 localEuler() const { return localRotation.toEuler(); }
    void setLocalEuler(const Vec3& deg) { localRotation = Quat::euler(deg); }

  private:
    Object* owner_;
};

}  // namespace sky
