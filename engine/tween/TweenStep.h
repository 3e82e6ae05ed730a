#pragma once
// A completion step: any void() callable, kept inside the tween when it is small (the usual
// lambda holding a handle or two), so restarting a tween every second allocates nothing.
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace sky {

class TweenStep {
  public:
    TweenStep() = default;
    TweenStep(std::nullptr_t) {}  // NOLINT: "no step"
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TweenStep> &&
                                                std::is_invocable_v<std::decay_t<F>&>>>
    TweenStep(F&& f) {  // NOLINT: made from a lambda where a step is asked for
        construct(std::forward<F>(f));
    }
    // Drops what it holds and makes the callable in place: built straight into a tween, a
    // step is never copied from a temporary (whose narrow stores a wide copy would wait on).
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TweenStep> &&
                                                std::is_invocable_v<std::decay_t<F>&>>>
    void emplace(F&& f) {
        reset();
        construct(std::forward<F>(f));
    }
    TweenStep(TweenStep&& o) noexcept { take(o); }
    TweenStep& operator=(TweenStep&& o) noexcept {
        if (this != &o) {
            reset();
            take(o);
        }
        return *this;
    }
    TweenStep(const TweenStep&) = delete;
    TweenStep& operator=(const TweenStep&) = delete;
    ~TweenStep() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->call(buf_); }
    void reset() {
        if (ops_ && ops_->destroy) ops_->destroy(buf_);
        ops_ = nullptr;
    }

  private:
    static constexpr size_t kInline = 40;  // a tween's step and owner fit one cache line
    // A null move or destroy: the callable is copied as bytes and needs no clean-up (the
    // usual lambda holding references and handles), which spares a restart two calls.
    struct Ops {
        void (*call)(void*);
        void (*move)(void* to, void* from);  // and ends `from`
        void (*destroy)(void*);
    };
    template <class Fn>
    static constexpr Ops plainOps{[](void* p) { (*static_cast<Fn*>(p))(); }, nullptr, nullptr};
    template <class Fn>
    static constexpr Ops inlineOps{[](void* p) { (*static_cast<Fn*>(p))(); },
                                   [](void* to, void* from) {
                                       ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
                                       static_cast<Fn*>(from)->~Fn();
                                   },
                                   [](void* p) { static_cast<Fn*>(p)->~Fn(); }};
    template <class Fn>
    static constexpr Ops heapOps{
        [](void* p) { (**static_cast<Fn**>(p))(); },
        [](void* to, void* from) { *static_cast<Fn**>(to) = *static_cast<Fn**>(from); },
        [](void* p) { delete *static_cast<Fn**>(p); }};

    template <class F>
    void construct(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_constructible_v<bool, const Fn&>) {
            if (!bool(f)) return;  // an empty std::function or null pointer is no step
        }
        if constexpr (sizeof(Fn) <= kInline && alignof(Fn) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<Fn>) {
            ::new (buf_) Fn(std::forward<F>(f));
            if constexpr (std::is_trivially_copyable_v<Fn>)
                ops_ = &plainOps<Fn>;
            else
                ops_ = &inlineOps<Fn>;
        } else {
            *reinterpret_cast<Fn**>(buf_) = new Fn(std::forward<F>(f));
            ops_ = &heapOps<Fn>;
        }
    }

    void take(TweenStep& o) {
        if (!o.ops_) return;
        if (o.ops_->move)
            o.ops_->move(buf_, o.buf_);
        else
            std::memcpy(buf_, o.buf_, kInline);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char buf_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace sky
