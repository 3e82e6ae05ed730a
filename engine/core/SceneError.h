#pragma once
#include <stdexcept>
#include <string>

namespace sky {

// A lookup that found nothing or a component that is missing. The engine catches it at the
// boundary of the call it made into a component, logs a null-reference line and goes on.
class SceneError : public std::runtime_error {
  public:
    explicit SceneError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace sky
