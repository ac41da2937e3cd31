// Generic calls of static void methods of the host activity, by method name and class path.
#pragma once
#include <string>

// Each helper fixes the JNI signature by its arguments; when the host lacks the method (or has it
// with another signature) the call does nothing and the engine logs the failed lookup.
class JniHelpers {
public:
    // Calls `method` "()V" of `classPath`.
    static void jniCommonVoidCall(const std::string& method, const std::string& classPath);
    // Calls `method` "(Ljava/lang/String;)V" of `classPath` with `text`.
    static void jniCommonVoidCall(const std::string& method, const std::string& classPath,
                                  const std::string& text);
    // Calls `method` "(Ljava/lang/String;Ljava/lang/String;)V" of `classPath` with `text1`, `text2`.
    static void jniCommonVoidCall(const std::string& method, const std::string& classPath,
                                  const std::string& text1, const std::string& text2);
};
