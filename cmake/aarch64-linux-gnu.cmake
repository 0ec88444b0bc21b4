# Cross build for 64-bit ARM Linux with Debian's GCC cross compiler; CTest
# runs the test programs under qemu's user-mode emulator, with the cross
# toolchain's libraries as the root it loads them from.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu-common.cmake)
