// Reads back, from the Java side, what the test hosts received.
#pragma once
#include <string>
#include <vector>

// One call as it arrived: the method name, then each argument exactly as Java holds it.
using ReceivedCall = std::vector<std::u16string>;

class JavaTestHost {
public:
    // The text a null argument is reported as.
    static constexpr const char16_t* kNull = u"<null>";

    // Every call the test hosts received since the last take, oldest first; forgets them.
    static std::vector<ReceivedCall> takeCalls();
    // True while the thread that made the latest call is alive in the VM.
    static bool lastCallerAlive();
    // "modifiers name descriptor" of every method `className` (dotted) declares in `jarPath`.
    static std::vector<std::string> declaredMethods(const std::string& jarPath,
                                                    const std::string& className);
};
