#pragma once
// Code that must catch everything and carry on (the ad calls and their fall-backs) logs
// what it caught here, so a null reference reads the same wherever it is caught: the
// engine's own boundary (Engine::guard) names it "NullReference: ..." too.
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneError.h"

namespace sky {

// "NullReference: TEXT" for a scene error, "Exception: TEXT" for anything else.
inline std::string describeCaught(const std::exception& e) {
    return std::string(dynamic_cast<const SceneError*>(&e) ? "NullReference: " : "Exception: ") + e.what();
}

// Runs fn; whatever it throws ends only fn and becomes one "log:" line "WHAT: ...".
template <class F>
void catchAndLog(const std::string& what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::info(what + ": " + describeCaught(e));
    } catch (...) {
        log::info(what + ": unknown exception");
    }
}

}  // namespace sky
