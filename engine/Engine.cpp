#include "engine/Engine.h"

#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/ProgressStore.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/Web.h"
#include "engine/scene_io/SceneBuilder.h"
#include "engine/scene_io/SceneLibrary.h"
#include "engine/scene_io/SceneLoad.h"
#include "engine/scene_io/SceneLoadWork.h"
#include "engine/tween/TweenSystem.h"

namespace sky {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      platform_({config_.platform, config_.dataDir, config_.storeId, config_.headless}),
      scheduler_(clock_, [this](Component* c, const char* what,
                                const std::function<void()>& fn) { guard(c, what, fn); }),
      kept_("Kept", this) {
    // Class statics that name one game's objects start empty in every engine.
    ClassRegistry::get().resetStatics();
    clock_.setFixedStep(config_.fixedStep);
    kept_.live_ = true;
    prefs_ = std::make_unique<ProgressStore>(config_.dataDir);
    remote_ = std::make_unique<RemoteSettings>(config_.dataDir);
    web_ = std::make_unique<Web>();
    web_->setLoopbackOnly(config_.headless && !config_.online);
    // Runs kept to this machine skip the fetch quietly and answer from the cache.
    bool reachable = !web_->loopbackOnly() || Web::isLoopbackUrl(config_.remoteSettingsUrl);
    if (config_.remoteSettingsUrl.empty())
        log::info("Remote settings: no address configured; using the stored or built-in values");
    else if (reachable)
        remoteFetch_ = web_->get(config_.remoteSettingsUrl, WebLimits{3000, 10000, 64 * 1024, 3});
    tweens_ = std::make_unique<TweenSystem>(*this);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    audio_ = std::make_unique<AudioSystem>();
    library_ = std::make_unique<SceneLibrary>(config_.assetDir, config_.overrides);
    active_ = std::make_unique<Scene>("Empty", this);
    active_->live_ = true;
}

Engine::~Engine() {
    // Components hear their removal while every service is still there.
    active_->live_ = kept_.live_ = false;
    for (size_t i = 0; i < active_->roots_.size(); ++i) retireTree(*active_->roots_[i]);
    for (size_t i = 0; i < kept_.roots_.size(); ++i) retireTree(*kept_.roots_[i]);
    active_->roots_.clear();
    kept_.roots_.clear();
    loads_.clear();
    builtAheadRoots_.clear();
    builtAhead_.reset();
}

void Engine::reportError(Component* c, const char* what, const char* text, bool nullRef) {
    std::string where = c ? " (" + c->className() + "." + what + " on '" + c->object().path() + "')"
                          : std::string(" (") + what + ")";
    if (nullRef)
        log::error(std::string("NullReference: ") + text + where);
    else
        log::error(std::string("Exception: ") + text + where);
}

// ---- lifecycle

void Engine::componentAttached(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        guard(&c, "onCreate", [&] { c.onCreate(); });
    }
    refreshLiveness(c, false);
}

void Engine::refreshLiveness(Component& c, bool objectWentInactive) {
    if (c.retired()) return;
    bool live = !c.removing_ && c.enabled_ && c.object_->activeInHierarchy();
    if (objectWentInactive) {
        scheduler_.stopOwnedBy(&c);  // hiding an object stops the routines of its components
    }
    if (live == c.live_) return;
    c.live_ = live;
    if (live) {
        hooks_.join(c);
        if (!c.started_) {
            if (c.classInfo().starts)
                pendingStart_.push_back(&c);
            else
                c.started_ = true;  // nothing to run: spares a scene's worth of renderers the queue
        }
        guard(&c, "onEnable", [&] { c.onEnable(); });
    } else {
        hooks_.deactivated(c);
        guard(&c, "onDisable", [&] { c.onDisable(); });
    }
}

void Engine::activationChanged(Object& o) {
    Handle<Object> self(&o);
    bool inactive = !o.activeInHierarchy();
    std::vector<Handle<Component>> comps;
    for (auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& ch : comps)
        if (Component* c = ch.get()) refreshLiveness(*c, inactive);
    if (!self.get()) return;
    std::vector<Handle<Object>> kids;
    for (auto& k : o.children_) kids.emplace_back(k.get());
    for (auto& kh : kids)
        if (Object* k = kh.get()) activationChanged(*k);
}

void Engine::enabledChanged(Component& c) {
    refreshLiveness(c, false);
}

void Engine::startPending() {
    std::vector<Handle<Component>> pending;
    pending.swap(pendingStart_);
    for (auto& h : pending) {
        Component* c = h.get();
        if (!c || c->started_ || !c->live_ || c->removing_) continue;
        c->started_ = true;
        guard(c, "onStart", [&] { c->onStart(); });
    }
}

namespace {
void collectLive(Object& o, std::vector<Component*>& out) {
    if (!o.activeSelf()) return;
    for (auto& c : o.components())
        if (c->activeAndEnabled()) out.push_back(c.get());
    for (auto& k : o.children()) collectLive(*k, out);
}
}  // namespace

// Every running component in scene order (the rare broadcasts; per-frame hooks use hooks_).
template <class F>
void Engine::forEachLive(F&& f) {
    std::vector<Component*> batch;
    for (auto& r : active_->roots_) collectLive(*r, batch);
    for (auto& r : kept_.roots_) collectLive(*r, batch);
    // Nothing is destroyed before step 9, so the pointers stay valid; liveness may change.
    for (Component* c : batch)
        if (c->live_ && !c->removing_) f(*c);
}

void Engine::runHook(HookList& list, const char* what, void (Component::*hook)()) {
    list.run([&](Component& c) { guard(&c, what, [&] { (c.*hook)(); }); });
}

void Engine::fixedSteps() {
    int steps = 0;
    while (clock_.takeFixedStep()) {
        clock_.setInFixedStep(true);
        runHook(hooks_.fixedUpdate, "onFixedUpdate", &Component::onFixedUpdate);
        physics_->step(clock_.fixedStep());
        clock_.setInFixedStep(false);
        if (++steps >= config_.maxFixedStepsPerFrame) {
            clock_.dropBacklog();
            break;
        }
    }
}

void Engine::frame(double dt) {
    clock_.beginFrame(dt);
    phase_ = FramePhase::Input;
    if (presenter_) presenter_->beforeFrame(*this);
    for (auto& w : watches_)
        if (w.frameStarted) w.frameStarted(*this);
    phase_ = FramePhase::Running;
    input_.poll();  // 1
    pollRemoteSettings();
    advanceLoads();  // 2
    startPending();  // 3
    physics_->placeSwitchedOn();
    fixedSteps();                                              // 4
    runHook(hooks_.update, "onUpdate", &Component::onUpdate);  // 5
    scheduler_.tick(clock_.frameCount());                      // 6
    tweens_->tick();                                           // 7
    audio_->tick(clock_.deltaTime());
    runHook(hooks_.lateUpdate, "onLateUpdate", &Component::onLateUpdate);  // 8
    destroyRemoved();                                                      // 9
    for (auto& w : watches_)
        if (w.frameEnded) w.frameEnded(*this);
    if (presenter_) presenter_->afterFrame(*this);  // 10
    phase_ = FramePhase::Between;
}

void Engine::buttonFired(Object& button) {
    for (auto& w : watches_)
        if (w.clicked) w.clicked(*this, button);
}

// The switches fetched at start apply from the frame they arrive in; until then (and when
// the fetch fails) the cached values answer.
void Engine::pollRemoteSettings() {
    if (!remoteFetch_ || !remoteFetch_->done()) return;
    auto fetch = std::move(remoteFetch_);
    if (!fetch->ok()) {
        log::warning("Remote settings not fetched (" + fetch->error() + "); using the cached values");
        return;
    }
    if (remote_->storeFetched(fetch->text()))
        log::info("Remote settings updated");
    else
        log::warning(
            "Remote settings: the fetched document is not a JSON object of switches; keeping the cached "
            "values");
}

void Engine::setApplicationPaused(bool paused) {
    // A pause may be the last the game sees of this run (a phone drops paused apps).
    if (paused) {
        prefs_->checkpoint();
        prefs_->checkOnDisk();
    }
    for (auto& w : watches_)
        if (w.applicationPaused) w.applicationPaused(*this, paused);
    forEachLive(
        [&](Component& c) { guard(&c, "onApplicationPause", [&] { c.onApplicationPause(paused); }); });
}

// ---- removal

void Engine::remove(Object& object) {
    if (object.removing_) return;
    object.removing_ = true;
    removeObjects_.emplace_back(&object);
}

void Engine::remove(Component& component) {
    if (component.removing_) return;
    component.removing_ = true;
    removeComponents_.emplace_back(&component);
}

// A component's last calls: switched off if it was running, told of its removal; its
// routines and timers end, its handles read as unset.
void Engine::retireComponent(Component& c) {
    if (c.live_) {
        c.live_ = false;
        guard(&c, "onDisable", [&] { c.onDisable(); });
    }
    guard(&c, "onRemove", [&] { c.onRemove(); });
    scheduler_.stopOwnedBy(&c);
    scheduler_.cancelTimersOf(&c);
    hooks_.leave(c);
    c.retire();
}

void Engine::retireTree(Object& o) {
    // Snapshots: a removal hook may add components or children; those are retired too.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c->retired()) retireComponent(*c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) retireTree(*o.children_[i]);
    o.retire();
}

void Engine::destroyObjectNow(Object& o) {
    retireTree(o);
    if (Object* p = o.parent_) {
        auto& sib = p->children_;
        std::erase_if(sib, [&](const std::unique_ptr<Object>& k) { return k.get() == &o; });
    } else {
        auto owned = o.scene_->takeRoot(o);  // deleted here
    }
}

void Engine::destroyRemoved() {
    // Removal hooks may ask for more removals; take turns until the lists are empty.
    for (int round = 0; round < 8 && (!removeObjects_.empty() || !removeComponents_.empty()); ++round) {
        std::vector<Handle<Component>> comps;
        comps.swap(removeComponents_);
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c) continue;
            retireComponent(*c);
            std::erase_if(c->object_->components_,
                          [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<Handle<Object>> objs;
        objs.swap(removeObjects_);
        for (auto& h : objs)
            if (Object* o = h.get()) destroyObjectNow(*o);
    }
}

// ---- scenes

namespace {
// Calls `f` on each of `items` still there when its turn comes, by handle: what the calls
// add is not visited, what they remove is skipped. Nested calls stack their handles above
// the caller's in `scratch` and leave it as they found it.
template <class T, class Owned, class F>
void eachByHandle(std::vector<Handle<T>>& scratch, const std::vector<std::unique_ptr<Owned>>& items, F&& f) {
    const size_t from = scratch.size();
    for (auto& item : items) scratch.emplace_back(item.get());
    const size_t to = scratch.size();
    for (size_t i = from; i < to; ++i)
        if (T* p = scratch[i].get()) f(*p);
    scratch.resize(from);
}
}  // namespace

// A creation hook may add, remove or awaken objects itself (instantiating a template, say).
// One list of handles serves the whole walk, rather than two lists for every object.
void Engine::awakenTree(Object& o) {
    Handle<Object> self(&o);
    eachByHandle(awakeComponents_, o.components_, [&](Component& c) { componentAttached(c); });
    if (!self.get()) return;
    eachByHandle(awakeChildren_, o.children_, [&](Object& k) { awakenTree(k); });
}

void Engine::swapInScene(std::unique_ptr<Scene> scene) {
    builtAheadRoots_.clear();  // what the last scene's load built and its starts did not take
    builtAhead_.reset();
    std::unique_ptr<Scene> old = std::move(active_);
    // The new scene is the active one before the old one hears its removal, so whatever a
    // removal hook makes or looks up belongs to the scene that stays.
    active_ = std::move(scene);
    old->live_ = false;
    for (size_t i = 0; i < old->roots_.size(); ++i) retireTree(*old->roots_[i]);
    old->roots_.clear();
    active_->live_ = true;
    for (auto& w : watches_)
        if (w.sceneSwapping) w.sceneSwapping(*this);
    std::vector<Handle<Object>> roots;
    for (auto& r : active_->roots_) roots.emplace_back(r.get());
    for (auto& h : roots)
        if (Object* r = h.get()) awakenTree(*r);
    log::info("Scene loaded: " + active_->name());
}

namespace {
std::unique_ptr<Scene> buildSceneFrom(SceneLibrary& lib, Engine* engine, const std::string& name, bool& ok) {
    std::string err;
    auto doc = lib.sceneJson(name, err);
    if (!doc) {
        log::error("Scene '" + name + "' cannot be loaded: " + err);
        ok = false;
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(name, engine);
    SceneBuilder b(lib, *scene, name);
    b.buildScene(*doc);
    b.logIssues();
    ok = true;
    return scene;
}
}  // namespace

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>(name);
    if (!library_->hasScene(name)) {
        log::error("Scene '" + name +
                   "' cannot be loaded: no scene by that name. The current scene keeps running.");
        load->done_ = true;
        load->failed_ = true;
        return load;
    }
    log::info("Loading scene: " + name);
    loads_.push_back(load);
    return load;
}

void Engine::advanceLoads() {
    bool swapped = false;
    // A snapshot: hooks run by a swap may start new loads, which wait for the next frame.
    std::vector<std::shared_ptr<SceneLoad>> loads = loads_;
    for (auto& load : loads) {
        if (load->done_) continue;
        if (load->ready_) {
            if (swapped) continue;  // one scene change per frame
            load->done_ = true;
            swapped = true;
            std::unique_ptr<SceneLoad::Work> work = std::move(load->work_);
            swapInScene(std::move(load->scene_));
            builtAhead_ = std::move(work->staging);
            builtAheadRoots_ = std::move(work->built);
            continue;
        }
        advanceLoad(*load);
    }
    std::erase_if(loads_, [](const std::shared_ptr<SceneLoad>& l) { return l->done_; });
}

namespace {
// Objects and components in a scene or template document: the units its build takes.
double unitsIn(const Json& j, int depth = 0) {
    if (!j.is_object() || depth > 64) return 1;
    double n = 1;
    if (auto c = j.find("components"); c != j.end() && c->is_array()) n += double(c->size());
    if (auto k = j.find("children"); k != j.end() && k->is_array())
        for (auto& child : *k) n += unitsIn(child, depth + 1);
    if (auto o = j.find("objects"); o != j.end() && o->is_array())
        for (auto& child : *o) n += unitsIn(child, depth + 1);
    return n;
}
}  // namespace

// One frame's share of a background load: reading the file takes a frame of its own, then
// objects are made, fields read, and the templates marked builtWhileLoading built, each
// object or component one unit of the frame's budget.
void Engine::advanceLoad(SceneLoad& load) {
    SceneLoad::Work& w = *load.work_;
    using Phase = SceneLoad::Work::Phase;
    int budget = SceneLoad::kUnitsPerFrame;
    const int start = budget;
    while (budget > 0 && !load.ready_) {
        switch (w.phase) {
            case Phase::Read: {
                std::string err;
                w.doc = library_->sceneJson(load.name_, err);
                if (!w.doc) {
                    log::error("Scene '" + load.name_ + "' cannot be loaded: " + err);
                    load.done_ = load.failed_ = true;
                    return;
                }
                load.scene_ = std::make_unique<Scene>(load.name_, this);
                w.builder = std::make_unique<SceneBuilder>(*library_, *load.scene_, load.name_);
                w.unitsKnown = unitsIn(*w.doc) + 1;
                w.unitsDone = 1;
                w.phase = w.builder->beginScene(*w.doc) ? Phase::Build : Phase::Fields;
                prefs_->checkpoint();  // the loading screen's frame, not a ride's, syncs the disk
                budget = 0;
                break;
            }
            case Phase::Build:
                if (w.builder->buildSome(budget)) w.phase = Phase::Fields;
                break;
            case Phase::Fields: {
                if (!w.builder->readSome(budget)) break;
                w.builder->finish();
                w.builder->logIssues();
                w.builder.reset();
                load.scene_->forEachObject([&](Object& o) {
                    for (auto& c : o.components())
                        for (const FieldInfo& f : c->classInfo().fields) {
                            if (!f.builtWhileLoading || !f.write) continue;
                            Json name = f.write(*c);
                            if (name.is_string() && library_->hasTemplate(name.get<std::string>()))
                                w.templates.push_back(name.get<std::string>());
                        }
                });
                w.phase = Phase::Templates;
                break;
            }
            case Phase::Templates: {
                if (w.nextTemplate >= w.templates.size()) {
                    auto gather = [&](Object& o) {
                        for (auto& c : o.components())
                            if (auto* collider = dynamic_cast<Collider*>(c.get()))
                                w.colliders.emplace_back(collider);
                    };
                    load.scene_->forEachObject(gather);
                    if (w.staging) w.staging->forEachObject(gather);
                    w.unitsKnown += double(w.colliders.size());
                    w.phase = Phase::Colliders;
                    break;
                }
                const std::string& name = w.templates[w.nextTemplate];
                if (!w.templateBuilder) {
                    std::string err;
                    w.templateDoc = library_->templateJson(name, err);
                    if (!w.templateDoc) {
                        ++w.nextTemplate;  // its instantiation reports it
                        break;
                    }
                    if (!w.staging) w.staging = std::make_unique<Scene>("built ahead", this);
                    w.templateBuilder =
                        std::make_unique<SceneBuilder>(*library_, *w.staging, "template " + name);
                    w.templateBuilder->beginTemplate(*w.templateDoc, nullptr);
                    w.unitsKnown += unitsIn(*w.templateDoc);
                    budget = 0;  // reading it was this frame's work
                    break;
                }
                if (!w.templateBuilder->buildSome(budget) || !w.templateBuilder->readSome(budget)) break;
                w.templateBuilder->finish();
                w.templateBuilder->logIssues();
                if (!w.templateBuilder->tops().empty())
                    w.built.emplace_back(name, w.templateBuilder->tops().front());
                w.templateBuilder.reset();
                w.templateDoc.reset();
                ++w.nextTemplate;
                break;
            }
            case Phase::Colliders:
                while (budget > 0 && w.nextCollider < w.colliders.size()) {
                    if (Collider* c = w.colliders[w.nextCollider].get()) physics_->buildAhead(*c);
                    ++w.nextCollider;
                    --budget;
                }
                if (w.nextCollider >= w.colliders.size()) {
                    physics_->settleBuiltAhead();
                    load.ready_ = true;
                }
                break;
        }
    }
    w.unitsDone += double(start - std::max(budget, 0));
    load.share_ =
        load.ready_ ? 1.0f : std::max(load.share_, float(std::min(w.unitsDone / w.unitsKnown, 0.99)));
}

bool Engine::loadSceneNow(const std::string& name) {
    bool ok = false;
    auto scene = buildSceneFrom(*library_, this, name, ok);
    if (!ok) return false;
    prefs_->checkpoint();
    swapInScene(std::move(scene));
    return true;
}

Scene& Engine::resetScene(const std::string& name) {
    swapInScene(std::make_unique<Scene>(name, this));
    return *active_;
}

Object* Engine::instantiate(const std::string& templateName, Object* parent) {
    for (auto it = builtAheadRoots_.begin(); it != builtAheadRoots_.end(); ++it) {
        if (it->first != templateName) continue;
        Object* root = it->second;
        builtAheadRoots_.erase(it);
        return adoptInstance(builtAhead_->takeRoot(*root), parent);
    }
    std::string err;
    auto doc = library_->templateJson(templateName, err);
    if (!doc) {
        log::error("Cannot instantiate: " + err);
        return nullptr;
    }
    Scene staging("staging", this);  // not live: fields are read before anything runs
    SceneBuilder b(*library_, staging, "template " + templateName);
    Object* root = b.buildTemplate(*doc, nullptr);
    b.logIssues();
    if (!root) return nullptr;
    return adoptInstance(staging.takeRoot(*root), parent);
}

Object* Engine::adoptInstance(std::unique_ptr<Object> owned, Object* parent) {
    Object* root = owned.get();
    if (parent) {
        owned->parent_ = parent;
        owned->setSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(owned));
    } else {
        active_->adoptRoot(std::move(owned));
    }
    if (root->scene_->live()) awakenTree(*root);
    return root;
}

Object* Engine::findWithTag(std::string_view tag) {
    if (Object* o = active_->findWithTag(tag)) return o;
    return kept_.findWithTag(tag);
}

Object& Engine::requireWithTag(std::string_view tag) {
    if (Object* o = findWithTag(tag)) return *o;
    throw SceneError("no active object with tag '" + std::string(tag) + "'");
}

void Engine::keepAcrossLoads(Object& object) {
    Object& root = object.root();
    if (root.scene_ == &kept_) return;
    auto owned = root.scene_->takeRoot(root);
    if (owned) kept_.adoptRoot(std::move(owned));
}

}  // namespace sky
