#include "engine/core/ComponentPool.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SKY_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SKY_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SKY_POISON(p, n) ((void)(p), (void)(n))
#define SKY_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace sky::componentpool {
namespace {

constexpr std::size_t kGrain = 16;  // the alignment every block keeps
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kChunk = 32 * 1024;
constexpr std::size_t kClasses = kLargest / kGrain;

static_assert(kGrain >= alignof(std::max_align_t));

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;  // the rest of this class's newest chunk
    char* end = nullptr;
};

struct Pools {
    std::mutex lock;
    std::array<SizeClass, kClasses> classes{};
    std::vector<void*> chunks;  // every chunk, so that none reads as lost at exit
};

// Never destroyed: components of static lifetime may be released after it would be.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

std::size_t classOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t index = classOf(size);
    const std::size_t block = (index + 1) * kGrain;
    Pools& p = pools();
    std::lock_guard guard(p.lock);
    SizeClass& c = p.classes[index];
    void* out;
    if (c.free) {
        FreeBlock* b = c.free;
        SKY_UNPOISON(b, sizeof(FreeBlock));
        c.free = b->next;
        out = b;
    } else {
        if (std::size_t(c.end - c.cursor) < block) {
            p.chunks.reserve(p.chunks.size() + 1);
            c.cursor = static_cast<char*>(::operator new(kChunk));
            p.chunks.push_back(c.cursor);
            c.end = c.cursor + kChunk - kChunk % block;
            SKY_POISON(c.cursor, kChunk);
        }
        out = c.cursor;
        c.cursor += block;
    }
    SKY_UNPOISON(out, block);
    return out;
}

void release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    const std::size_t index = classOf(size);
    Pools& pools_ = pools();
    std::lock_guard guard(pools_.lock);
    SizeClass& c = pools_.classes[index];
    auto* b = static_cast<FreeBlock*>(p);
    b->next = c.free;
    c.free = b;
    // A block that is read after its component is gone reports as such under the sanitizer.
    SKY_POISON(b, (index + 1) * kGrain);
}

}  // namespace sky::componentpool
