/*
 * Checks when asking to play an effect counts as a repeat of a start already recorded. The same
 * path, not looping and less than kRepeatSeconds later, gets the recorded play's number back; the
 * other cases get -1.
 */
#include "engine/audio/EffectMix.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EffectMix, AStartOfAnEffectJustStartedIsThatPlay) {
    const struct {
        const char* name;
        const char* path;
        bool loop;
        double at;
        // 7, the number handed to started() below, where the start counts as a repeat; otherwise
        // -1.
        int repeats;
    } cases[] = {
        {"same effect, same moment", "break.mp3", false, 10.0, 7},
        {"same effect, within the window", "break.mp3", false, 10.0 + EffectMix::kRepeatSeconds * 0.9, 7},
        {"same effect, once the window is over", "break.mp3", false, 10.0 + EffectMix::kRepeatSeconds, -1},
        {"another effect", "click.mp3", false, 10.0, -1},
        {"a looping start", "break.mp3", true, 10.0, -1},
        {"a clock gone back", "break.mp3", false, 9.0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EffectMix mix;
        EXPECT_EQ(mix.repeatedPlay("break.mp3", false, 10.0), -1) << "nothing started yet";
        mix.started("break.mp3", false, 10.0, 7);
        EXPECT_EQ(mix.repeatedPlay(c.path, c.loop, c.at), c.repeats);
        mix.clear();
        EXPECT_EQ(mix.repeatedPlay("break.mp3", false, 10.0), -1) << "forgotten";
    }
}

TEST(EffectMix, ALoopingPlayIsNoStartToRepeat) {
    EffectMix mix;
    // The recorded start loops and the query does not, the reverse of the looping case in the
    // table above.
    mix.started("win.mp3", true, 1.0, 3);
    EXPECT_EQ(mix.repeatedPlay("win.mp3", false, 1.0), -1);
}

}  // namespace
}  // namespace engine
