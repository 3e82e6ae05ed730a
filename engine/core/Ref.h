#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/SceneError.h"

namespace sky {

// A scene-set reference to an object or a component. It holds a weak handle, so a
// reference to something removed reads as unset; using an unset reference is a scene error.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p) : handle_(p) {}  // NOLINT: assigned from pointers throughout game code
    Ref& operator=(T* p) {
        handle_ = Handle<T>(p);
        return *this;
    }

    T* get() const { return handle_.get(); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T& deref() const {
        if (T* p = get()) return *p;
        throw SceneError("a reference is not set (or its object was removed)");
    }
    Handle<T> handle_;
};

}  // namespace sky
