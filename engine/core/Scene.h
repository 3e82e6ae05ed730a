#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace sky {

class Engine;

// The objects of one loaded scene (or the engine's set of objects kept across loads).
class Scene {
  public:
    Scene(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    // Objects of a live scene run; a scene being built (or checked) does not.
    bool live() const { return live_; }

    // A new root object. Lifecycle calls for components added to it happen as they are added.
    Object& createObject(std::string name);
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    Object* findRoot(std::string_view name) const;
    // "Root/Child/Grandchild"
    Object* findPath(std::string_view path) const;
    // The first active object with the tag, depth-first in file order.
    Object* findWithTag(std::string_view tag) const;

    // Every object, depth-first (hidden ones too).
    template <class F>
    void forEachObject(F&& f) const {
        for (auto& r : roots_) visit(*r, f);
    }

  private:
    friend class Object;
    friend class Engine;
    template <class F>
    static void visit(Object& o, F& f) {
        f(o);
        for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), f);
    }
    std::unique_ptr<Object> takeRoot(Object& o);
    void adoptRoot(std::unique_ptr<Object> o);

    std::string name_;
    Engine* engine_;
    bool live_ = false;
    std::vector<std::unique_ptr<Object>> roots_;
};

}  // namespace sky
