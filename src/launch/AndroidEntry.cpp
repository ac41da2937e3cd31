#include "launch/AndroidEntry.h"

#include "engine/base/Log.h"
#include "launch/GameApp.h"

extern "C" void zorvanta_android_main(void*) {
    engine::logd("main", "%s", __func__);
    // Lives to the end of the process; the engine reaches it as Application::getInstance().
    if (!engine::Application::getInstance()) new GameApp();
}
