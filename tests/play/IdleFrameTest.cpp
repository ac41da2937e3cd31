// The tick's cost: a frame on a board at rest allocates nothing, whatever waits on the board.
//
// This binary counts every allocation of the process, so it holds only these cases.
#include <functional>

#include "AllocationCounter.h"
#include "tests/play/PlayFixture.h"

namespace {

class IdleFrameTest : public PlayFixture {
protected:
    // Allocations made by `frames` ticks of 1/60 s, called as the engine's scheduler calls them.
    long allocationsOfTicks(int frames) {
        return allocation_counter::count([&] {
            for (int frame = 0; frame < frames; ++frame) layer()->update(1.0f / 60);
        });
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
