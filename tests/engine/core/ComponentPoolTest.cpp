#include "engine/core/ComponentPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace sky {
namespace {

// Every size a component class may have: aligned blocks that do not overlap, handed out
// side by side while none is free, and reused once released.
TEST(ComponentPool, BlocksAreAlignedApartAndReused) {
    for (std::size_t size : {std::size_t(1), std::size_t(16), std::size_t(24), std::size_t(88),
                             std::size_t(1024), std::size_t(1025), std::size_t(4096)}) {
        SCOPED_TRACE(size);
        std::vector<char*> blocks;
        for (int i = 0; i < 600; ++i) {  // more than one chunk's worth of the small sizes
            auto* p = static_cast<char*>(componentpool::allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
            std::memset(p, i & 0xff, size);
            blocks.push_back(p);
        }
        for (int i = 0; i < 600; ++i)
            ASSERT_EQ(static_cast<unsigned char>(blocks[i][size - 1]), unsigned(i & 0xff)) << "overwritten";
        if (size <= 1024) {
            // Made in a row, they follow each other within a chunk (downwards when they
            // come back from a list of released ones).
            const auto step = std::ptrdiff_t((size + 15) / 16 * 16);
            std::size_t adjacent = 0;
            for (std::size_t i = 1; i < blocks.size(); ++i) {
                std::ptrdiff_t d = blocks[i] - blocks[i - 1];
                adjacent += d == step || d == -step;
            }
            EXPECT_GT(adjacent, blocks.size() * 9 / 10);
        }
        char* last = blocks.back();
        componentpool::release(last, size);
        char* again = static_cast<char*>(componentpool::allocate(size));
        if (size <= 1024) {
            EXPECT_EQ(again, last);
        }
        blocks.back() = again;
        for (char* p : blocks) componentpool::release(p, size);
    }
}

}  // namespace
}  // namespace sky
