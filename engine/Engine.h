#pragma once
// The engine: owns the clock, input, scenes, routines, tweens, physics and the platform
// services, and runs one frame in the fixed order below.
//  0 the window's frame start (window runs)
//  1 input, then the remote switches fetched at start (once they arrive)
//  2 finished scene load swaps in  3 first-frame calls  4 fixed steps (fixed hooks, physics)
//  5 per-frame hooks  6 timers and routines  7 tweens, then the audio tick  8 late hooks
//  9 removals  10 the frame is drawn (window runs)
// Steps 4, 5 and 8 call only the components whose class has that hook (HookList).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/EngineSlots.h"
#include "engine/core/HookList.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderState.h"

namespace sky {

class ProgressStore;
class RemoteSettings;
class Web;
class WebRequest;
class TweenSystem;
class PhysicsWorld;
class AudioSystem;
class SceneLibrary;
class SceneLoad;

struct FieldOverride {
    std::string className, field;
    std::string value;  // JSON text, or a bare word taken as a string
};

struct EngineConfig {
    std::filesystem::path assetDir;
    std::filesystem::path dataDir;
    // The game's own id in the app stores (from its config; the engine knows no game).
    std::string storeId;
    PlatformKind platform = PlatformKind::Android;
    uint64_t seed = 1;
    bool headless = true;
    // Headless runs reach only this machine over the web unless this is set (--online).
    bool online = false;
    // Where the remote switches are fetched from at start (empty: the cache only).
    std::string remoteSettingsUrl;
    std::vector<FieldOverride> overrides;
    int maxFixedStepsPerFrame = 8;
    // Seconds of one physics step. The game plays at 0.02; the peer benchmarks match the
    // peer's one step per 1/60 s frame.
    double fixedStep = Clock::kFixedStep;
};

// The window: gathers device input before each frame and draws after it. Headless runs
// have none.
class FramePresenter {
  public:
    virtual ~FramePresenter() = default;
    virtual void beforeFrame(Engine& engine) {}
    virtual void afterFrame(Engine& engine) {}
};

// Watches a game from outside its scenes (the ride recorder, a replay): told as a scene
// swaps in (before its objects hear their creation), as a frame starts (after the window's
// input, before the engine's), as it ends (after removals, before drawing), of every
// button that fires and of the application's pauses. Watching changes nothing in the game.
struct EngineWatch {
    std::function<void(Engine&)> sceneSwapping, frameStarted, frameEnded;
    std::function<void(Engine&, Object& button)> clicked;
    std::function<void(Engine&, bool paused)> applicationPaused;
};

class Engine {
  public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    Platform& platform() { return platform_; }
    ProgressStore& prefs() { return *prefs_; }
    RemoteSettings& remote() { return *remote_; }
    Web& web() { return *web_; }
    TweenSystem& tweens() { return *tweens_; }
    PhysicsWorld& physics() { return *physics_; }
    AudioSystem& audio() { return *audio_; }
    SceneLibrary& library() { return *library_; }
    // Fog, sky and quality level the renderer reads; headless runs keep them as data.
    RenderState& render() { return render_; }
    // Typed state of this game that no scene object holds (made on first use).
    EngineSlots& slots() { return slots_; }

    // Runs one frame of `dt` real seconds.
    void frame(double dt);
    void setPresenter(FramePresenter* presenter) { presenter_ = presenter; }
    FramePresenter* presenter() const { return presenter_; }
    // Watches live as long as the engine.
    void addWatch(EngineWatch watch) { watches_.push_back(std::move(watch)); }
    void buttonFired(Object& button);
    // Where in a frame the engine is: between frames (the driver acts there), taking the
    // window's input (step 0), or running the rest. A click while Running is the game's own.
    enum class FramePhase { Between, Input, Running };
    FramePhase framePhase() const { return phase_; }

    // ---- scenes
    Scene& scene() { return *active_; }
    Scene& keptObjects() { return kept_; }
    // Starts loading a scene by name in the background. An unknown name logs an error and
    // returns a load that is already over; the current scene keeps running.
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    // Loads a scene at once (start-up, tests).
    bool loadSceneNow(const std::string& name);
    // Makes an empty scene the active one (tests).
    Scene& resetScene(const std::string& name = "Empty");
    // Builds a copy of an object template; components hear their creation at once.
    Object* instantiate(const std::string& templateName, Object* parent = nullptr);

    // First active object with the tag, in the scene then among the kept objects.
    Object* findWithTag(std::string_view tag);
    // Same, but finding nothing is a scene error.
    Object& requireWithTag(std::string_view tag);
    template <class T>
    T* findComponent(bool activeOnly = true);

    void keepAcrossLoads(Object& object);
    // Removal happens at the end of the frame.
    void remove(Object& object);
    void remove(Component& component);

    // The boundary of every call the engine makes into a component: a scene error (or any
    // other exception) ends only that call and is logged.
    template <class F>
    void guard(Component* c, const char* what, F&& fn) {
        try {
            fn();
        } catch (const SceneError& e) {
            reportError(c, what, e.what(), true);
        } catch (const std::exception& e) {
            reportError(c, what, e.what(), false);
        }
    }

    // Pauses or resumes the application (window focus, or the driver).
    void setApplicationPaused(bool paused);

    // ---- used by Object and Component
    void componentAttached(Component& c);
    void activationChanged(Object& o);
    void enabledChanged(Component& c);

  private:
    friend class SceneLoad;
    void reportError(Component* c, const char* what, const char* text, bool nullRef);
    void refreshLiveness(Component& c, bool objectWentInactive);
    void startPending();
    void fixedSteps();
    void runHook(HookList& list, const char* what, void (Component::*hook)());
    template <class F>
    void forEachLive(F&& f);
    void destroyRemoved();
    void destroyObjectNow(Object& o);
    void retireComponent(Component& c);
    void retireTree(Object& o);
    void swapInScene(std::unique_ptr<Scene> scene);
    void awakenTree(Object& o);
    void advanceLoads();
    void advanceLoad(SceneLoad& load);
    Object* adoptInstance(std::unique_ptr<Object> owned, Object* parent);
    void pollRemoteSettings();

    EngineConfig config_;
    EngineSlots slots_;  // first: what the scenes' components use on their way out outlives them
    Clock clock_;
    Input input_;
    Random random_;
    Platform platform_;
    RenderState render_;
    FramePresenter* presenter_ = nullptr;
    std::vector<EngineWatch> watches_;
    FramePhase phase_ = FramePhase::Between;
    Scheduler scheduler_;
    HookLists hooks_;  // before the scenes: their components leave it as they go
    std::unique_ptr<ProgressStore> prefs_;
    std::unique_ptr<RemoteSettings> remote_;
    std::unique_ptr<Web> web_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<SceneLibrary> library_;

    std::unique_ptr<Scene> active_;
    Scene kept_;
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    // Templates the last background load built ahead for the scene's starts, by name.
    std::unique_ptr<Scene> builtAhead_;
    std::vector<std::pair<std::string, Object*>> builtAheadRoots_;
    std::vector<Handle<Component>> pendingStart_;
    // What awakenTree is going through, nested calls above the callers' entries: one
    // allocation for a scene's worth of objects rather than two for each.
    std::vector<Handle<Component>> awakeComponents_;
    std::vector<Handle<Object>> awakeChildren_;
    std::vector<Handle<Object>> removeObjects_;
    std::vector<Handle<Component>> removeComponents_;
    std::shared_ptr<WebRequest> remoteFetch_;
};

template <class T>
T* Engine::findComponent(bool activeOnly) {
    T* found = nullptr;
    T* fallback = nullptr;
    auto look = [&](Object& o) {
        if (found) return;
        if (T* t = o.get<T>()) {
            if (o.activeInHierarchy())
                found = t;
            else if (!fallback)
                fallback = t;
        }
    };
    active_->forEachObject(look);
    if (!found) kept_.forEachObject(look);
    return found ? found : (activeOnly ? nullptr : fallback);
}

}  // namespace sky
