/*
 * Calls static methods of the test's own Java classes through JNI and copies their string results
 * into C++ containers. The public methods take the environment from `JavaVm`, so the VM must have
 * been started first. Two of them share `callStatic`, which turns a Java failure into a test
 * failure; their callers then get an empty list.
 */
#include "JavaTestHost.h"

#include <gtest/gtest.h>

#include "JavaVm.h"

namespace {

constexpr const char* kCallLog = "org/zorvanta/test/CallLog";

// Calls a static method of the test's own Java classes; a raised exception fails the test.
jobject callStatic(const char* classPath, const char* method, const char* signature,
                   jvalue* args = nullptr) {
    // This environment belongs to the thread that started the VM, and JNI allows its use on that
    // thread only.
    JNIEnv* env = JavaVm::env();
    jclass type = env->FindClass(classPath);
    if (!type) {
        // Prints the pending exception and also clears it; most JNI calls are not allowed while
        // one is pending.
        env->ExceptionDescribe();
        ADD_FAILURE() << "test class " << classPath << " not found";
        return nullptr;
    }
    jmethodID id = env->GetStaticMethodID(type, method, signature);
    jobject result = nullptr;
    if (!id) {
        env->ExceptionDescribe();
        ADD_FAILURE() << "test method " << method << signature << " not found";
    } else {
        result = env->CallStaticObjectMethodA(type, id, args);
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            ADD_FAILURE() << "test method " << method << " raised";
        }
    }
    env->DeleteLocalRef(type);
    // A non-null result is a local reference, which the caller has to delete.
    return result;
}

std::u16string toU16(JNIEnv* env, jstring text) {
    // A null argument gets a text of its own, so it stays distinct from an empty string.
    if (!text) return JavaTestHost::kNull;
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    // Copied by length because these characters need not end in a zero; embedded zeros survive
    // too.
    std::u16string copy(reinterpret_cast<const char16_t*>(chars), length);
    env->ReleaseStringChars(text, chars);
    return copy;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    // Needs a non-null string, unlike `toU16`.
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

}  // namespace

std::vector<ReceivedCall> JavaTestHost::takeCalls() {
    JNIEnv* env = JavaVm::env();
    auto calls = static_cast<jobjectArray>(callStatic(kCallLog, "take", "()[[Ljava/lang/String;"));
    std::vector<ReceivedCall> received;
    if (!calls) return received;
    for (jsize i = 0; i < env->GetArrayLength(calls); ++i) {
        auto call = static_cast<jobjectArray>(env->GetObjectArrayElement(calls, i));
        // The reference stays valid because nothing else is added to `received` while this call's
        // parts are filled in.
        ReceivedCall& parts = received.emplace_back();
        for (jsize j = 0; j < env->GetArrayLength(call); ++j) {
            auto part = static_cast<jstring>(env->GetObjectArrayElement(call, j));
            parts.push_back(toU16(env, part));
            // Freed on each pass, so a long log does not pile up local references.
            env->DeleteLocalRef(part);
        }
        env->DeleteLocalRef(call);
    }
    env->DeleteLocalRef(calls);
    return received;
}

bool JavaTestHost::lastCallerAlive() {
    JNIEnv* env = JavaVm::env();
    jclass type = env->FindClass(kCallLog);
    jmethodID id = env->GetStaticMethodID(type, "lastCallerAlive", "()Z");
    // `callStatic` makes an object call, so this boolean method is looked up and called directly.
    bool alive = env->CallStaticBooleanMethod(type, id) == JNI_TRUE;
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        ADD_FAILURE() << "lastCallerAlive raised";
    }
    env->DeleteLocalRef(type);
    return alive;
}

std::vector<std::string> JavaTestHost::declaredMethods(const std::string& jarPath,
                                                       const std::string& className) {
    JNIEnv* env = JavaVm::env();
    jvalue args[2];
    // The order must follow the signature: the jar path first, then the class name.
    args[0].l = env->NewStringUTF(jarPath.c_str());
    args[1].l = env->NewStringUTF(className.c_str());
    auto methods = static_cast<jobjectArray>(
        callStatic("org/zorvanta/test/HostContract", "declaredMethods",
                   "(Ljava/lang/String;Ljava/lang/String;)[Ljava/lang/String;", args));
    env->DeleteLocalRef(args[0].l);
    env->DeleteLocalRef(args[1].l);
    std::vector<std::string> described;
    if (!methods) return described;
    for (jsize i = 0; i < env->GetArrayLength(methods); ++i) {
        auto method = static_cast<jstring>(env->GetObjectArrayElement(methods, i));
        described.push_back(toUtf8(env, method));
        env->DeleteLocalRef(method);
    }
    env->DeleteLocalRef(methods);
    return described;
}
