/*
 * Owns a scene's root objects and searches them by name, path or tag. Lookups walk roots in
 * insertion order and return null when nothing matches. takeRoot and adoptRoot hand a root's
 * ownership from one scene to another.
 */
#include "engine/core/Scene.h"

namespace sky {

Scene::~Scene() {
    roots_.clear();
}

Object& Scene::createObject(std::string name) {
    // Objects live on the heap, so the returned reference survives growth of the vector.
    roots_.push_back(std::make_unique<Object>(std::move(name), this));
    return *roots_.back();
}

Object* Scene::findRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

Object* Scene::findPath(std::string_view path) const {
    auto slash = path.find('/');
    for (auto& r : roots_) {
        if (r->name() != path.substr(0, slash)) continue;
        if (slash == std::string_view::npos) return r.get();
        // For "A/B/C", root "A" is asked for "B/C"; if that fails, a later root also named "A" is
        // tried.
        if (Object* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

namespace {
Object* firstWithTag(Object& o, std::string_view tag) {
    if (!o.activeSelf()) return nullptr;  // hidden objects and everything below them are not found
    if (o.tag() == tag) return &o;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (Object* f = firstWithTag(*o.child(i), tag)) return f;
    return nullptr;
}
}  // namespace

Object* Scene::findWithTag(std::string_view tag) const {
    for (auto& r : roots_)
        if (Object* f = firstWithTag(*r, tag)) return f;
    return nullptr;
}

std::unique_ptr<Object> Scene::takeRoot(Object& o) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == &o) {
            // Moved out first, so erase destroys only an empty pointer.
            auto p = std::move(*it);
            roots_.erase(it);
            return p;
        }
    return nullptr;
}

void Scene::adoptRoot(std::unique_ptr<Object> o) {
    o->setSceneRecursive(this);
    roots_.push_back(std::move(o));
}

}  // namespace sky
