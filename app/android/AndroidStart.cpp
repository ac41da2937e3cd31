// The Android app's start-up, built only into the app's library. SDL's Java activity
// loads the library (its JNI_OnLoad hands the Java VM to the JNI helper) and calls SDL_main on
// SDL's thread, which becomes the game's main thread: the application's entry function runs there
// with that thread's JNI environment, then the application runs on the SDL backend as on the
// desktop. Background and foreground reach it as SDL's app events, the back key as AC_BACK.
#include <SDL.h>
#include <jni.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/sdl/SdlAssetReader.h"
#include "engine/sdl/SdlBackend.h"
#include "launch/AndroidEntry.h"

extern "C" int SDL_main(int /*argc*/, char* /*argv*/[]) {
    // The back key comes to the game as a key press instead of closing the activity, and the
    // quads are drawn by OpenGL ES rather than the desktop's software renderer.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");

    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (!engine::JniHelper::getJavaVM() && env && env->GetJavaVM(&vm) == JNI_OK) engine::JniHelper::setJavaVM(vm);

    // Asset names are paths inside the app package, which only SDL's file access reads there.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot("");
    files->setAssetReader(&engine::SdlAssetReader::read);
    if (const char* storage = SDL_AndroidGetInternalStoragePath()) files->setWritablePath(storage);

    zorvanta_android_main(env);
    engine::Application* application = engine::Application::getInstance();
    if (!application) return 1;
    engine::SdlBackend backend;
    const int code = application->run(backend);
    if (code != 0 && !backend.openError().empty()) engine::logf("sdl: %s", backend.openError().c_str());
    // The scene and its textures go while the backend can still free their copies.
    engine::Director::destroyInstance();
    backend.close();
    return code;
}
