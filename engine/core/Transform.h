#pragma once
#include "engine/core/Math.h"

namespace sky {

class Object;

// Position, rotation and scale of an object, local to its parent; world values are
// derived through the parent chain.
class Transform {
  public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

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
