/*
 * Provides the std coroutine names, from the standard header where there is one. Otherwise, the
 * compiler finds a routine's promise type through coroutine_traits and hands awaiters a
 * coroutine_handle, which is one bare frame pointer. Copies share that frame and none owns it, so
 * after destroy() every copy dangles.
 */
#pragma once
// The coroutine names the routines use. Some standard libraries (the browser build's)
// ship no <coroutine> although their compiler supports coroutines; there the few names
// are defined here on the compiler's builtins.
#if __has_include(<coroutine>)
#include <coroutine>
#else
namespace std {

template <class R, class... Args>
struct coroutine_traits {
    using promise_type = typename R::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    static coroutine_handle from_address(void* a) noexcept {
        coroutine_handle h;
        h.frame_ = a;
        return h;
    }
    void* address() const noexcept { return frame_; }
    explicit operator bool() const noexcept { return frame_ != nullptr; }
    void resume() const { __builtin_coro_resume(frame_); }
    void operator()() const { resume(); }
    void destroy() const { __builtin_coro_destroy(frame_); }
    // Like resume(), valid only while the coroutine is suspended; true means it stopped at its
    // final suspend point, where resuming is undefined.
    bool done() const { return __builtin_coro_done(frame_); }

  protected:
    void* frame_ = nullptr;
};

// Adds no fields, so converting to coroutine_handle<> loses only the promise type.
template <class Promise>
struct coroutine_handle : coroutine_handle<> {
    static coroutine_handle from_address(void* a) noexcept {
        coroutine_handle h;
        h.frame_ = a;
        return h;
    }
    static coroutine_handle from_promise(Promise& p) noexcept {
        // The last argument picks the direction: true goes from promise to frame, false from frame
        // to promise. The alignment must be the promise's own, as it affects the offset.
        return from_address(__builtin_coro_promise(&p, alignof(Promise), true));
    }
    Promise& promise() const {
        return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false));
    }
};

struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

struct suspend_never {
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std
#endif
