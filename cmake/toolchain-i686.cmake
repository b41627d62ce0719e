# toolchain-i686.cmake -- cross-builds for 32-bit x86 (in SSE2 doubles: CMakeLists.txt sets it)
# with Debian's cross compiler, run under qemu-user:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake [-DRF_CROSS_SYSROOT=DIR]
set(CMAKE_SYSTEM_PROCESSOR i686)
set(RF_CROSS_TRIPLET i686-linux-gnu)
set(RF_CROSS_MULTIARCH i386-linux-gnu)
set(RF_CROSS_QEMU i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
