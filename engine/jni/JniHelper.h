// Calls from native code into static Java methods of the process's Java VM, without JNI types.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Holds the process's Java VM: set by JNI_OnLoad when the app's runtime loads the library, or by
// whoever starts or embeds a VM. With no VM set, every call does nothing and reports failure.
// A call attaches the calling thread to the VM when needed (and detaches it when the thread
// ends), looks the class (slash-separated path) and the static method up afresh, and clears and
// logs a failed lookup or an exception the method raises. Texts become Java strings by way of
// UTF-16, invalid UTF-8 sequences turning into U+FFFD.
class JniHelper {
public:
    // One call into the host, as the game asked for it.
    struct HostCall {
        std::string classPath, method, signature;
        std::vector<std::string> args;
    };
    // Hears every call asked for, whether or not a VM is there to take it (headless runs and
    // tests watch the game's requests to the host through it); an empty function stops it.
    static void setCallObserver(std::function<void(const HostCall&)> observer);

    // Records the process's JavaVM (a JavaVM*); nullptr forgets it.
    static void setJavaVM(void* vm);
    // The recorded JavaVM (a JavaVM*), or nullptr.
    static void* getJavaVM();
    // Calls a static void method taking one java.lang.String per UTF-8 text of `stringArgs`;
    // true when it ran and returned normally; any other failure than a missing VM logs one line.
    static bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature,
                                     const std::vector<std::string>& stringArgs);
};

}  // namespace engine
