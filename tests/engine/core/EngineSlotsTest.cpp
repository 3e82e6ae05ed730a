/*
 * Checks that EngineSlots makes an object on the first get, returns that same one afterwards, and
 * destroys its objects in reverse order of making.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineSlots.h"

namespace {

// The destructors write through this, so it must point to a live vector whenever a First or Second
// dies.
std::vector<std::string>* gone = nullptr;

struct First {
    int value = 0;
    ~First() { gone->push_back("first"); }
};
struct Second {
    ~Second() { gone->push_back("second"); }
};

}  // namespace

TEST(EngineSlots, MadeOnFirstUseAndDestroyedWithTheirOwnerLastMadeFirst) {
    std::vector<std::string> order;
    gone = &order;
    {
        sky::EngineSlots slots;
        EXPECT_EQ(slots.find<First>(), nullptr);
        slots.get<Second>();
        slots.get<First>().value = 7;
        EXPECT_EQ(slots.find<First>()->value, 7);
        EXPECT_EQ(&slots.get<First>(), slots.find<First>());
        order.clear();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    gone = nullptr;
}
