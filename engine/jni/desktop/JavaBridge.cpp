#include "engine/jni/JavaBridge.h"

#include <jni.h>
#include <unicode/ustring.h>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace engine::java_bridge {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr char16_t kReplacementCharacter = 0xFFFD;

// Android's jni.h takes the thread's environment as a JNIEnv**, the JDK's as a void**.
[[maybe_unused]] jint attachCurrentThread(jint (JavaVM::*attach)(void**, void*), JavaVM* vm, JNIEnv** env) {
    return (vm->*attach)(reinterpret_cast<void**>(env), nullptr);
}
[[maybe_unused]] jint attachCurrentThread(jint (JavaVM::*attach)(JNIEnv**, void*), JavaVM* vm, JNIEnv** env) {
    return (vm->*attach)(env, nullptr);
}

// Remembers that this helper attached its thread to a VM, and detaches the thread when it ends:
// a thread that exits attached leaks its Java thread and keeps the VM from shutting down.
class ThreadAttachment {
public:
    ~ThreadAttachment() {
        if (vm_) vm_->DetachCurrentThread();
    }

    JNIEnv* attach(JavaVM* vm) {
        JNIEnv* env = nullptr;
        jint status = attachCurrentThread(&JavaVM::AttachCurrentThread, vm, &env);
        if (status != JNI_OK) return nullptr;
        vm_ = vm;
        return env;
    }

private:
    JavaVM* vm_ = nullptr;
};

thread_local ThreadAttachment threadAttachment;

JNIEnv* currentThreadEnv(JavaVM* vm) {
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK) return env;
    if (status == JNI_EDETACHED) return threadAttachment.attach(vm);
    return nullptr;
}

// Decodes UTF-8, each ill-formed sequence becoming one U+FFFD. Never yields more UTF-16 units
// than the text has bytes.
std::u16string utf16FromUtf8(const std::string& text) {
    std::u16string decoded(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(decoded.data(), static_cast<int32_t>(decoded.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), kReplacementCharacter, nullptr, &error);
    decoded.resize(U_SUCCESS(error) ? length : 0);
    return decoded;
}

std::string utf8FromJavaString(JNIEnv* env, jstring text) {
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    std::string encoded(static_cast<size_t>(length) * 3, '\0');
    int32_t encodedLength = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8WithSub(encoded.data(), static_cast<int32_t>(encoded.size()), &encodedLength,
                       reinterpret_cast<const UChar*>(chars), length, kReplacementCharacter,
                       nullptr, &error);
    env->ReleaseStringChars(text, chars);
    encoded.resize(U_SUCCESS(error) ? encodedLength : 0);
    return encoded;
}

// Java's NewStringUTF accepts modified UTF-8 only and misreads or rejects other bytes (an
// invalid sequence, a four-byte character, a NUL), so strings are built from UTF-16 instead.
jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    std::u16string text = utf16FromUtf8(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(text.data()),
                          static_cast<jsize>(text.size()));
}

// Clears the pending exception and describes it (its toString()) for the log.
std::string takePendingException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!thrown) return "no exception";
    std::string description = "an exception that cannot describe itself";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else {
        auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (text) description = utf8FromJavaString(env, text);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(type);
    env->DeleteLocalRef(thrown);
    return description;
}

}  // namespace

bool callStaticVoidMethod(void* processVm, const std::string& classPath, const std::string& method,
                          const std::string& signature, const std::vector<std::string>& stringArgs) {
    auto* vm = static_cast<JavaVM*>(processVm);
    const std::string target = classPath + "." + method + signature;
    JNIEnv* env = currentThreadEnv(vm);
    if (!env) {
        log("JniHelper: cannot attach this thread to the Java VM to call " + target);
        return false;
    }

    jclass type = env->FindClass(classPath.c_str());
    if (!type) {
        log("JniHelper: cannot load class " + classPath + ": " + takePendingException(env));
        return false;
    }
    jmethodID id = env->GetStaticMethodID(type, method.c_str(), signature.c_str());
    if (!id) {
        log("JniHelper: static method " + target + " not found: " + takePendingException(env));
        env->DeleteLocalRef(type);
        return false;
    }

    std::vector<jvalue> values(stringArgs.size());
    for (size_t i = 0; i < stringArgs.size() && !env->ExceptionCheck(); ++i)
        values[i].l = newJavaString(env, stringArgs[i]);
    bool ran = false;
    if (env->ExceptionCheck()) {
        log("JniHelper: cannot build the arguments of " + target + ": " +
            takePendingException(env));
    } else {
        env->CallStaticVoidMethodA(type, id, values.data());
        ran = !env->ExceptionCheck();
        if (!ran) log("JniHelper: " + target + " raised " + takePendingException(env));
    }
    for (const jvalue& value : values) env->DeleteLocalRef(value.l);
    env->DeleteLocalRef(type);
    return ran;
}

}  // namespace engine::java_bridge

// The app's runtime calls this when it loads the library; on the desktop nothing calls it.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniHelper::setJavaVM(vm);
    return engine::java_bridge::kJniVersion;
}
