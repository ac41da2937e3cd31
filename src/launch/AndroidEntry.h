// The library's entry function for the Android start-up, which calls it once with the thread's
// JNI environment (passed untyped: game code holds no JNI types).
#pragma once

extern "C" {
// Logs its own name and creates the single GameApp, which registers itself as the application.
void zorvanta_android_main(void* jniEnv);
}
