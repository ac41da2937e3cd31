/*
 * Reports each requested call to the observer, then passes it to java_bridge if a VM is set and
 * the signature fits the arguments. The VM pointer is shared by the whole process and atomic, so
 * one thread may set it while another calls.
 */
#include "engine/jni/JniHelper.h"

#include <atomic>

#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"

namespace engine {

namespace {

std::function<void(const JniHelper::HostCall&)>& callObserver() {
    static std::function<void(const JniHelper::HostCall&)> observer;
    return observer;
}

std::atomic<void*> processVm{nullptr};

// "(Ljava/lang/String;...)V" with `count` string parameters.
std::string signatureTakingStrings(size_t count) {
    // Two strings give "(Ljava/lang/String;Ljava/lang/String;)V", none gives "()V".
    std::string signature = "(";
    for (size_t i = 0; i < count; ++i) signature += "Ljava/lang/String;";
    return signature + ")V";
}

}  // namespace

void JniHelper::setJavaVM(void* vm) { processVm.store(vm); }

void* JniHelper::getJavaVM() { return processVm.load(); }

void JniHelper::setCallObserver(std::function<void(const HostCall&)> observer) {
    callObserver() = std::move(observer);
}

bool JniHelper::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature,
                                     const std::vector<std::string>& stringArgs) {
    if (callObserver()) callObserver()({classPath, method, signature, stringArgs});
    // Loaded once, so the null check and the call below use the same pointer.
    void* vm = processVm.load();
    if (!vm) return false;
    // JNI does not check argument arrays against the method's signature, so a mismatch has to be
    // stopped before the bridge.
    if (signature != signatureTakingStrings(stringArgs.size())) {
        log("JniHelper: " + classPath + "." + method + signature + " cannot be called with " +
            std::to_string(stringArgs.size()) + " text arguments");
        return false;
    }
    return java_bridge::callStaticVoidMethod(vm, classPath, method, signature, stringArgs);
}

}  // namespace engine
