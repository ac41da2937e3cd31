// The one Java VM of the test process, started before the first test with -Xcheck:jni and
// handed to the engine's JNI helper the way JNI_OnLoad does in the app.
#pragma once
#include <gtest/gtest.h>
#include <jni.h>

#include <string>

class JavaVm : public ::testing::Environment {
public:
    // Starts the VM with the test hosts' jar as its class path.
    void SetUp() override;
    // Takes the VM away from the engine.
    void TearDown() override;

    // The VM, or nullptr outside the run.
    static JavaVM* vm();
    // The JNI environment of the thread that started the VM (the test thread).
    static JNIEnv* env();
    // Everything the VM printed (its -Xcheck:jni warnings among it) since the last clear.
    static std::string output();
    // Forgets what the VM printed so far.
    static void clearOutput();
};
