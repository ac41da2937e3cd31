# In the browser, or without the bridge, there is no Java VM: browser/JavaBridge.cpp fails
# the calls.
if(EMSCRIPTEN OR NOT ENGINE_JAVA_BRIDGE)
  return()
endif()
# The JNI helper compiles against jni.h and ICU. It never links libjvm: the Java VM is the one of
# the process that loads the library (the app's, or one a test starts), handed over at run time.
find_package(ICU REQUIRED COMPONENTS uc)
target_link_libraries(engine PRIVATE ICU::uc)
if(ANDROID)
  find_package(JNI REQUIRED)
else()
  # Use the JDK of the javac on the path, so the headers, the test's libjvm and the compiled
  # Java classes all come from one installation.
  find_package(Java 17 REQUIRED COMPONENTS Development)
  if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    file(REAL_PATH ${Java_JAVAC_EXECUTABLE} javac_path)
    cmake_path(GET javac_path PARENT_PATH javac_dir)
    cmake_path(GET javac_dir PARENT_PATH JAVA_HOME)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # jni.h is the same for every Linux processor; the host JDK's VM is of no use to the target.
    find_package(JNI REQUIRED OPTIONAL_COMPONENTS JVM)
  else()
    find_package(JNI REQUIRED COMPONENTS JVM)
  endif()
endif()
target_link_libraries(engine PRIVATE JNI::JNI)
