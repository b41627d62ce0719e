# toolchain-aarch64.cmake -- cross-builds for 64-bit ARM with Debian's cross compiler,
# run under qemu-user:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64.cmake [-DRF_CROSS_SYSROOT=DIR]
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(RF_CROSS_TRIPLET aarch64-linux-gnu)
set(RF_CROSS_MULTIARCH aarch64-linux-gnu)
set(RF_CROSS_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
