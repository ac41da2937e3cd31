// The tick's cost: a frame on a board at rest allocates nothing, whatever waits on the board.
//
// This binary counts every allocation of the process, so it holds only these cases.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "tests/core/PlayFixture.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

class IdleFrameTest : public PlayFixture {
protected:
    // Allocations made by `frames` ticks of 1/60 s, called as the engine's scheduler calls them.
    long allocationsOfTicks(int frames) {
        allocations = 0;
        counting = true;
        for (int frame = 0; frame < frames; ++frame) layer()->update(1.0f / 60);
        counting = false;
        return allocations;
    }
};

TEST_F(IdleFrameTest, AnIdleTickAllocatesNothing) {
    const struct {
        const char* name;
        std::function<bool()> start;  // brings the board to the idle state to measure
        int ticks;
    } cases[] = {
        {"a board at rest with moves to spare", [this] { return startLayout("1212120/2121210", 2) != nullptr; }, 60},
        {"a board emptied with moves to spare", [this] { return startLayout("1110000", 2) != nullptr; }, 60},
        // The grace period lasts 30 idle frames; the end popup that follows it is no idle frame.
        {"the grace period after the last move",
         [this] {
             if (!startLayout("1200000/3000000", 1)) return false;
             settle();
             drag(1, 0, 2, 0);
             return true;
         },
         20},
        {"the tutorial hand looping", [this] { return startLevel(1) != nullptr; }, 60},
        {"a hint step on show",
         [this] {
             writeHelp(10, "1020 5040");
             if (!startLevel(10)) return false;
             layer()->helpCallback(nullptr);
             return true;
         },
         60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.start());
        settle();
        ASSERT_TRUE(layer()->isBoardAtRest());
        EXPECT_EQ(allocationsOfTicks(c.ticks), 0);
        EXPECT_FALSE(layer()->isGameOver);
    }
}

}  // namespace
