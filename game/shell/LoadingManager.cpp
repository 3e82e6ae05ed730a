/*
 * Loads a scene in the background while a routine keeps the bar and the percentage label in step
 * with it. A separate repeating routine reveals the loading images one after another, whether or
 * not a load is running.
 */
#include "game/shell/LoadingManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/scene_io/SceneLoad.h"

using namespace sky;

Ref<LoadingManager> LoadingManager::instance;

SKY_DESCRIBE(LoadingManager) {
    c.field("loadingImages", &LoadingManager::loadingImages)
        .field("loadingBar", &LoadingManager::loadingBar)
        .field("loadingText", &LoadingManager::loadingText)
        .instance(LoadingManager::instance)
        .op("LoadLevel", &LoadingManager::LoadLevel)
        .op("LoadAsynchronously", &LoadingManager::LoadAsynchronously)
        .op("StartLoading", &LoadingManager::StartLoading);
}

void LoadingManager::onCreate() {
    instance = this;
}

void LoadingManager::onStart() {
    repeat(0.02, 2.0, [this] { StartLoading(); });
}

// Hides the whole row before Loading() shows it again at half-second intervals, so the third image
// appears after 1.5 s.
void LoadingManager::StartLoading() {
    for (auto& img : loadingImages) img->object().setActive(false);
    startRoutine(Loading());
}

Routine LoadingManager::Loading() {
    for (size_t k = 0; k < loadingImages.size(); ++k) {
        co_await waitSeconds(0.5);
        loadingImages[k]->object().setActive(true);
    }
}

void LoadingManager::LoadLevel(std::string name) {
    startRoutine(LoadAsynchronously(std::move(name)));
}

std::string LoadingManager::percentLabel(float platformProgress) {
    // Treats 0.9 as fully loaded: 0.45 reads "50 %", and anything from 0.9 up is clamped to "100
    // %".
    double p = std::clamp(double(platformProgress) / 0.9, 0.0, 1.0);
    // nearbyint rounds halves to the even neighbour, as the label should.
    return std::to_string(long(std::nearbyint(p * 100.0))) + " %";
}

Routine LoadingManager::LoadAsynchronously(std::string name) {
    auto load = engine().loadSceneAsync(name);
    while (!load->isDone()) {
        float p = std::clamp(load->progress() / 0.9f, 0.0f, 1.0f);
        loadingBar->value = p;
        // Takes the raw progress because percentLabel() scales it itself; passing p would divide
        // by 0.9 twice and show 56 % at the halfway point.
        loadingText->text = percentLabel(load->progress());
        co_await nextFrame();
    }
}
