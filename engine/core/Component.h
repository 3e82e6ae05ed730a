#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sky {

struct ClassInfo;
struct Contact;
class Engine;

// Base of every component. The engine calls the hooks below at the moments their names
// give; each call is a boundary where a scene error is caught and logged.
class HookList;
struct HookLists;

// The hooks the engine calls every frame or fixed step, each from its own list.
enum class FrameHook : uint8_t { Update, FixedUpdate, LateUpdate };
constexpr int kFrameHooks = 3;
constexpr uint32_t kNoHookSlot = 0xffffffffu;

class Component : public Tracked {
  public:
    Component() = default;
    ~Component() override;

    // Components come from pools by size (engine/core/ComponentPool.h), so those made
    // together are read in order by the hook passes.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Object& object() const { return *object_; }
    bool hasObject() const { return object_ != nullptr; }  // false only while being made
    Transform& transform() const { return object_->transform(); }
    Scene& scene() const { return object_->scene(); }
    Engine& engine() const { return *engine_; }  // its object's, kept here: asked every frame

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy: the component is running.
    bool activeAndEnabled() const { return live_; }

    virtual const ClassInfo& classInfo() const = 0;
    const std::string& className() const;

    // Timed routines owned by this component; they stop when its object is hidden or removed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    // Calls fn after `delay` game seconds, then every `interval`, while the object is active.
    int repeat(double delay, double interval, std::function<void()> fn);
    // Calls fn once after `delay` game seconds (unless the component is gone by then).
    int after(double delay, std::function<void()> fn);
    void cancelTimer(int id);

    // Hooks. Override what the component needs. The per-frame lists hold only the classes
    // that override a hook (found when the class is described), so the rest cost nothing there.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onRemove() {}
    virtual void onApplicationPause(bool paused) {}

  private:
    friend class Object;
    friend class Scene;
    friend class Engine;
    friend class SceneBuilder;
    friend class HookList;
    friend struct HookLists;

    uint32_t hookSlot_[kFrameHooks] = {kNoHookSlot, kNoHookSlot, kNoHookSlot};  // place in each list
    HookLists* hookLists_ = nullptr;  // the engine's lists, while in any of them

    Object* object_ = nullptr;
    Engine* engine_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;      // last activation state the component heard
    bool created_ = false;   // onCreate delivered
    bool started_ = false;   // onStart delivered
    bool removing_ = false;  // marked for removal at the end of the frame
};

}  // namespace sky

// Inside a component class body: declares its class information.
#define SKY_COMPONENT(Class)                             \
  public:                                                \
    static const ::sky::ClassInfo& staticClassInfo();    \
    const ::sky::ClassInfo& classInfo() const override { \
        return staticClassInfo();                        \
    }

// In the component's source file, followed by a block that describes fields and operations:
//   SKY_DESCRIBE(Splash) { c.field("ClearData", &Splash::ClearData); }
// This only describes the class. It exists for scene files and the driver once its layer's
// list registers it (engine/EngineClasses.cpp, kit/KitClasses.cpp, game/GameClasses.cpp).
#define SKY_DESCRIBE(Class)                                                               \
    static_assert(alignof(Class) <= alignof(std::max_align_t),                            \
                  "component pools hand out blocks of the usual alignment");              \
    static void skyDescribe_##Class(::sky::ClassBuilder<Class>& c);                       \
    const ::sky::ClassInfo& Class::staticClassInfo() {                                    \
        /* Marked before the fields are described, so classes that refer to each other */ \
        /* can name each other while they are described. */                               \
        static ::sky::ClassInfo info;                                                     \
        static bool described = false;                                                    \
        if (!described) {                                                                 \
            described = true;                                                             \
            ::sky::describeClass<Class>(info, #Class, __FILE__, &skyDescribe_##Class);    \
        }                                                                                 \
        return info;                                                                      \
    }                                                                                     \
    static void skyDescribe_##Class([[maybe_unused]] ::sky::ClassBuilder<Class>& c)
