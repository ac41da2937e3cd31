/*
 * Forwards each overload to the engine's static-call helper, which takes the class before the
 * method, the reverse of the order here. The signature must agree with the list of strings: none,
 * one or two, with a void return.
 */
#include "host/JniHelpers.h"

#include "engine/jni/JniHelper.h"

void JniHelpers::jniCommonVoidCall(const std::string& method, const std::string& classPath) {
    engine::JniHelper::callStaticVoidMethod(classPath, method, "()V", {});
}

void JniHelpers::jniCommonVoidCall(const std::string& method, const std::string& classPath,
                                   const std::string& text) {
    engine::JniHelper::callStaticVoidMethod(classPath, method, "(Ljava/lang/String;)V", {text});
}

void JniHelpers::jniCommonVoidCall(const std::string& method, const std::string& classPath,
                                   const std::string& text1, const std::string& text2) {
    engine::JniHelper::callStaticVoidMethod(
        classPath, method, "(Ljava/lang/String;Ljava/lang/String;)V", {text1, text2});
}
