/*
 * Keeps the object tree and works out world transforms from it. A parent owns its children and the
 * scene owns the roots, so reparenting hands ownership over before the links and the scene
 * pointers are updated. Only local position, rotation and scale are stored; world values are
 * computed from the parent chain at each call. In a live scene the engine hears of activation
 * changes and attached components, and physics hears when an object it watches may have moved.
 */
#include "engine/core/Object.h"

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {

void Object::missingComponent(const ClassInfo& info) const {
    throw SceneError("missing component " + info.name + " on '" + path() + "'");
}

Object::Object(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), engine_(scene ? scene->engine_ : nullptr) {}

Object::~Object() {
    // Children and components go first, so nothing below points at a dead parent.
    children_.clear();
    // Every component is retired while its siblings still exist; only then are they destroyed.
    for (auto& c : components_) c->retire();
    components_.clear();
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

// This and the next two helpers live here because the header's templates see Component and
// ClassInfo only as forward declarations.
const ClassInfo& Object::classOf(const Component& c) {
    return c.classInfo();
}
uint64_t Object::summaryBitOf(const ClassInfo& info) {
    return info.summaryBit;
}

bool Object::isRemoving(const Component& c) {
    return c.removing_;
}

void Object::noteMoved() {
    if (!scene_ || !scene_->live()) return;
    // Set before physics is told, so later calls to transform() skip the report while the flag
    // stands. Outside a live scene the flag stays clear.
    moved_ = true;
    scene_->engine().physics().objectMoved(*this);
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Sent for a change of the object's own flag, even if a hidden ancestor keeps it inactive
    // either way.
    if (scene_ && scene_->live()) scene_->engine().activationChanged(*this);
}

Object* Object::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Object* Object::find(std::string_view path) const {
    // An empty path ends the recursion and names the object itself, so "A/" finds the same object
    // as "A".
    if (path.empty()) return const_cast<Object*>(this);
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Siblings may share a name: the path names the first one under which the rest exists.
    for (auto& c : children_)
        if (c->name_ == head)
            if (Object* o = c->find(rest)) return o;
    return nullptr;
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool Object::isDescendantOf(const Object& other) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

void Object::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    engine_ = scene ? scene->engine_ : nullptr;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

void Object::setParent(Object* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && newParent->isDescendantOf(*this))) return;  // no cycles
    // The active state and world pose must be read now: both depend on the parent chain that is
    // about to change.
    bool wasActive = activeInHierarchy();
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();

    std::unique_ptr<Object> self;
    if (parent_) {
        auto& sib = parent_->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == this) {
                // Ownership moves into self before the erase; erasing a slot that still owned this
                // object would destroy it in the middle of the call.
                self = std::move(*it);
                sib.erase(it);
                break;
            }
    } else {
        self = scene_->takeRoot(*this);
    }
    // The object was not found with its owner: leave while parent and scene are still unchanged.
    if (!self) return;
    if (watchers_ && !moved_) noteMoved();  // its static colliders hang from a new chain
    parent_ = newParent;
    if (newParent) {
        // A new parent may belong to another scene, so the whole subtree takes over its scene and
        // engine.
        setSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(self));
    } else {
        scene_->adoptRoot(std::move(self));
    }
    // Runs after parent_ is set, since the setters convert through the current parent. Scale is
    // not preserved: the local scale stays and the new parent's scale applies to it.
    if (keepWorldPosition) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
    }
    if (wasActive != activeInHierarchy() && scene_ && scene_->live())
        scene_->engine().activationChanged(*this);
}

Object& Object::createChild(std::string name) {
    auto child = std::make_unique<Object>(std::move(name), scene_);
    child->parent_ = this;
    Object& ref = *child;
    children_.push_back(std::move(child));
    return ref;
}

Component& Object::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    component->engine_ = engine_;
    Component& ref = *component;
    // The bit must be set for get() to find the component: a clear bit makes it return null
    // without looking at the list.
    carried_ |= ref.classInfo().summaryBit;
    components_.push_back(std::move(component));
    if (scene_ && scene_->live()) scene_->engine().componentAttached(ref);
    return ref;
}

Component* Object::getByClass(std::string_view className) const {
    // A component being removed can still be in the list, but lookups treat it as gone.
    for (auto& c : components_)
        if (!c->removing_ && c->classInfo().name == className) return c.get();
    return nullptr;
}

// ---- Transform

namespace {
// Takes p from the parent's frame to that of t. Position comes first because it needs the parent's
// rotation and scale before they are overwritten: parent at x = 10 with scale 2 and child at local
// x = 1 give x = 12.
void compose(Pose& p, const Transform& t) {
    p.position = p.position + p.rotation.rotate(Vec3::scale(p.scale, t.localPosition));
    p.rotation = p.rotation * t.localRotation;
    p.scale = Vec3::scale(p.scale, t.localScale);
}
}  // namespace

Pose Transform::worldPose() const {
    return poseIn(nullptr);
}

Pose Transform::poseIn(const Object* ancestor) const {
    // Most objects sit a level or two deep: a small stack instead of recursion.
    const Object* chain[32];
    int n = 0;
    const Object* o = owner_;
    while (o && o != ancestor && n < 32) {
        chain[n++] = o;
        o = o->parent();
    }
    Pose p;
    // The check on o matters when ancestor is null: at the end of the chain both are null and
    // would compare equal. An ancestor that is not above the owner is never met, so the result is
    // then the world pose.
    if (o && o == ancestor)
        p.scale = ancestor->transform().lossyScale();  // its unscaled frame, at world scale
    else if (o)
        p = o->transform().poseIn(ancestor);  // deeper than the stack: the rest first
    // The chain was gathered from the owner upwards, so it is applied backwards, topmost object
    // first.
    for (int i = n; i-- > 0;) compose(p, chain[i]->transform());
    return p;
}

Vec3 Transform::position() const {
    const Object* p = owner_->parent();
    return p ? p->transform().transformPoint(localPosition) : localPosition;
}

void Transform::setPosition(const Vec3& world) {
    const Object* p = owner_->parent();
    localPosition = p ? p->transform().inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    return owner_->parent() ? worldPose().rotation : localRotation;
}

void Transform::setRotation(const Quat& world) {
    const Object* p = owner_->parent();
    // inverse() only negates the vector part, which is a true inverse only for unit quaternions.
    localRotation = p ? p->transform().rotation().inverse() * world : world;
}

// Multiplies scales axis by axis up the chain and ignores rotations between the levels.
Vec3 Transform::lossyScale() const {
    const Object* p = owner_->parent();
    return p ? Vec3::scale(p->transform().lossyScale(), localScale) : localScale;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return worldPose().transformPoint(local);
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    Pose w = worldPose();
    // Undoes compose() in reverse: position, rotation, then scale. With the frame at x = 10 and
    // scale 2, world x = 12 comes back as local 1.
    Vec3 d = w.rotation.inverse().rotate(world - w.position);
    Vec3 s = w.scale;
    // An axis scaled to almost nothing is divided by 1 instead, which keeps the result from
    // becoming infinite or NaN.
    auto safe = [](float v) { return std::abs(v) < 1e-9f ? 1.0f : v; };
    return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

}  // namespace sky
