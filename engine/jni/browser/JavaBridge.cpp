// The page has no Java VM: a call fails, as on a desktop where no VM was handed over.
#include "engine/jni/JavaBridge.h"

namespace engine::java_bridge {

bool callStaticVoidMethod(void* /*vm*/, const std::string& /*classPath*/, const std::string& /*method*/,
                          const std::string& /*signature*/, const std::vector<std::string>& /*stringArgs*/) {
    return false;
}

}  // namespace engine::java_bridge
