# toolchain-s390x.cmake -- cross-builds for 64-bit IBM Z (big-endian) with Debian's cross compiler,
# run under qemu-user:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-s390x.cmake [-DRF_CROSS_SYSROOT=DIR]
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(RF_CROSS_TRIPLET s390x-linux-gnu)
set(RF_CROSS_MULTIARCH s390x-linux-gnu)
set(RF_CROSS_QEMU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
