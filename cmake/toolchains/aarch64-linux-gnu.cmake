# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu). The arm64 libraries are
# Debian's multiarch packages (/usr/lib/aarch64-linux-gnu), found through the cross pkg-config;
# programs built here (tests, their discovery, the tools the tests start) run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")

find_program(ZORVANTA_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVANTA_QEMU_AARCH64})
