// Fixture of every test that runs against the Java VM: each test starts with nothing recorded
// and must leave no pending exception and no -Xcheck:jni warning behind.
#pragma once
#include <gtest/gtest.h>

#include "JavaTestHost.h"
#include "JavaVm.h"

class JvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(JavaVm::vm(), nullptr);
        JavaTestHost::takeCalls();
        JavaVm::clearOutput();
    }

    void TearDown() override {
        EXPECT_FALSE(JavaVm::env()->ExceptionCheck()) << "a Java exception was left pending";
        EXPECT_EQ(JavaVm::output().find("WARNING"), std::string::npos)
            << "the VM warned:\n" << JavaVm::output();
    }
};
