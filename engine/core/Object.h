#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneError.h"
#include "engine/core/Transform.h"

namespace sky {

class Component;
class Scene;
class Engine;
struct ClassInfo;

// A scene object: name, tag, active flag, place in the hierarchy, transform, components.
// "Shown" and "hidden" mean the active flag.
class Object : public Tracked {
  public:
    Object(std::string name, Scene* scene);
    ~Object() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Shows or hides the object; components below it hear their activation or
    // deactivation at once, and hiding stops the routines they own.
    void setActive(bool active);

    // Whoever takes the transform to change it is taken at their word: an object that
    // static colliders hang from tells physics so (it re-reads only what was touched).
    Transform& transform() {
        if (watchers_ && !moved_) noteMoved();
        return transform_;
    }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    Object* findChild(std::string_view name) const;
    // Path below this object, "A/B/C"; nullptr when a step is missing.
    Object* find(std::string_view path) const;
    // Path from the root of its scene, "Root/A/B".
    std::string path() const;
    Object& root();
    bool isDescendantOf(const Object& other) const;

    // Moves the object under a new parent (nullptr: a root of its scene). Keeps the world
    // position when asked, as a vehicle part detached mid-flight would.
    void setParent(Object* parent, bool keepWorldPosition = false);
    Object& createChild(std::string name);

    Scene& scene() const { return *scene_; }
    Engine& engine() const { return *engine_; }  // every component asks, every frame

    template <class T>
    T* get() const {
        if constexpr (exactClass<T>()) {
            // Nothing derives from T: its own class record names it, without a dynamic_cast
            // (a colliders' owner search asks this of every object above it).
            const auto& info = T::staticClassInfo();
            if (!(carried_ & summaryBitOf(info))) return nullptr;
            for (auto& c : components_)
                if (&classOf(*c) == &info && !isRemoving(*c)) return static_cast<T*>(c.get());
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !isRemoving(*c)) return t;
        }
        return nullptr;
    }
    // Like get(), but a missing component is a scene error.
    template <class T>
    T& require() const {
        if (T* t = get<T>()) return *t;
        missingComponent(T::staticClassInfo());
    }
    template <class T>
    T* getInChildren(bool includeHidden = false) const {
        if (T* t = get<T>()) return t;
        for (auto& ch : children_)
            if (includeHidden || ch->activeSelf())
                if (T* t = ch->getInChildren<T>(includeHidden)) return t;
        return nullptr;
    }
    template <class T>
    T* getInParents() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    template <class T>
    T& add() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // Adds a component made elsewhere (scene loading, class factories).
    Component& attach(std::unique_ptr<Component> component);
    Component* getByClass(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    // A final class that names its own class record (SKY_COMPONENT): a component is one
    // exactly when its record is that one.
    template <class T>
    static constexpr bool exactClass() {
        return std::is_final_v<T> && std::is_same_v<decltype(&T::classInfo), const ClassInfo& (T::*)() const>;
    }
    static const ClassInfo& classOf(const Component& c);
    static uint64_t summaryBitOf(const ClassInfo& info);
    // Throws the scene error of a require() that found nothing.
    [[noreturn]] void missingComponent(const ClassInfo& info) const;

    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class SceneBuilder;

    static bool isRemoving(const Component& c);
    void noteMoved();
    friend class PhysicsWorld;
    void propagateActivation();
    void setSceneRecursive(Scene* scene);

    // First, next to the handle's slot and generation, and with what every write to it
    // reads: a tween or handle read of many objects touches the fewest lines of each.
    Transform transform_{*this};
    // Static colliders on this object or below it that physics places from its transform,
    // and whether it already heard of a change since its last step.
    uint32_t watchers_ = 0;
    bool moved_ = false;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    Object* parent_ = nullptr;
    // The summary bits of every class attached here, beside the parent link that a search
    // upwards follows (a removal leaves its bit: a stale bit only means a look at the list).
    uint64_t carried_ = 0;
    Scene* scene_ = nullptr;
    Engine* engine_ = nullptr;  // its scene's
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool removing_ = false;
};

}  // namespace sky
