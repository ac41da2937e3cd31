// Static helpers of the game; each belongs to the screen or rule that uses it.
#pragma once
#include <string>
#include <vector>

class MyUtils {
public:
    // Cuts `text` at every `delimiter` the way a line-reading loop would: an empty text yields
    // nothing and a delimiter at the very end yields no empty last segment.
    static std::vector<std::string> split(const std::string& text, char delimiter);
    // As above, appending to `list` without clearing it first.
    static void split(const std::string& text, char delimiter, std::vector<std::string>& list);
    // Maps '0'..'9' to 0..9 and every other byte to -1.
    static int CharToInt(char c);
    // The once-a-day check: today's day in the run of consecutive days (1, 2, ...), or 0 when
    // today was already checked; stores today's date and the run in the settings store.
    static int getHintPlus();
};
