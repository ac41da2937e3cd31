#include "JavaVm.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/jni/JniHelper.h"

namespace {

JavaVM* startedVm = nullptr;
JNIEnv* startedEnv = nullptr;
std::mutex outputMutex;
std::string vmOutput;

// The VM prints through this hook, so its warnings can be checked as well as shown.
jint JNICALL collectOutput(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        std::lock_guard<std::mutex> lock(outputMutex);
        vmOutput += buffer;
    }
    return std::vfprintf(stream, format, args);
}

}  // namespace

void JavaVm::SetUp() {
    std::string classPath = std::string("-Djava.class.path=") + ZORVANTA_TEST_HOST_JAR;
    JavaVMOption options[] = {
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {classPath.data(), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&collectOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&startedVm, &env, &args), JNI_OK) << "cannot start the Java VM";
    startedEnv = static_cast<JNIEnv*>(env);
    engine::JniHelper::setJavaVM(startedVm);
}

// The VM itself lives until the process ends: DestroyJavaVM waits for every attached thread, so
// one left attached by a fault would hang the run instead of failing its test.
void JavaVm::TearDown() { engine::JniHelper::setJavaVM(nullptr); }

JavaVM* JavaVm::vm() { return startedVm; }

JNIEnv* JavaVm::env() { return startedEnv; }

std::string JavaVm::output() {
    std::lock_guard<std::mutex> lock(outputMutex);
    return vmOutput;
}

void JavaVm::clearOutput() {
    std::lock_guard<std::mutex> lock(outputMutex);
    vmOutput.clear();
}

namespace {
::testing::Environment* const javaVm = ::testing::AddGlobalTestEnvironment(new JavaVm);
}  // namespace
