// No Java VM here (the page, or a desktop build without the bridge): every call is reported to
// the observer and fails, as on a desktop where no VM was handed over.
#include "engine/jni/JniHelper.h"

namespace engine {

namespace {

std::function<void(const JniHelper::HostCall&)>& callObserver() {
    static std::function<void(const JniHelper::HostCall&)> observer;
    return observer;
}

void* processVm = nullptr;

}  // namespace

void JniHelper::setJavaVM(void* vm) { processVm = vm; }

void* JniHelper::getJavaVM() { return processVm; }

void JniHelper::setCallObserver(std::function<void(const HostCall&)> observer) {
    callObserver() = std::move(observer);
}

bool JniHelper::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature,
                                     const std::vector<std::string>& stringArgs) {
    if (callObserver()) callObserver()({classPath, method, signature, stringArgs});
    return false;
}

}  // namespace engine
