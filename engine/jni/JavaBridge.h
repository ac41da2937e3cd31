// The platform's half of JniHelper: the call into a Java VM (JNI where there is one, nothing in
// the page). JniHelper reports the call to its observer and checks it before handing it here.
#pragma once
#include <string>
#include <vector>

namespace engine::java_bridge {

// Calls the static void method `target` names (class path, method, signature) on `vm` (a
// JavaVM*) with one java.lang.String per text; true when it ran and returned normally, a failure
// logs one line.
bool callStaticVoidMethod(void* vm, const std::string& classPath, const std::string& method,
                          const std::string& signature, const std::vector<std::string>& stringArgs);

}  // namespace engine::java_bridge
