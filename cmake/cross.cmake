# cross.cmake -- the part of the toolchain files shared by every machine: Debian's cross
# compiler RF_CROSS_TRIPLET-g++, its C and C++ run time in /usr/RF_CROSS_TRIPLET, the other
# libraries (libpng, zlib, giflib, ENet, libwebsockets, GoogleTest) from Debian's packages of the target
# unpacked into the folder RF_CROSS_SYSROOT (tests/cross/run makes one), and qemu-user
# running what the build runs (mkassets, mkicon, the tests' listing).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${RF_CROSS_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${RF_CROSS_TRIPLET}-gcc)

if(NOT RF_CROSS_SYSROOT AND DEFINED ENV{RF_CROSS_SYSROOT})
  set(RF_CROSS_SYSROOT $ENV{RF_CROSS_SYSROOT})
endif()
set(RF_CROSS_SYSROOT "${RF_CROSS_SYSROOT}" CACHE PATH "the target's libraries, unpacked")
# The try_compile projects of the checks read this file again: they need the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RF_CROSS_SYSROOT RF_CROSS_TRIPLET)

set(CMAKE_FIND_ROOT_PATH /usr/${RF_CROSS_TRIPLET} ${RF_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(rf_libs)
if(RF_CROSS_SYSROOT)
  set(rf_libs ${RF_CROSS_SYSROOT}/usr/lib/${RF_CROSS_MULTIARCH}:${RF_CROSS_SYSROOT}/lib/${RF_CROSS_MULTIARCH})
  set(ENV{PKG_CONFIG_LIBDIR} ${RF_CROSS_SYSROOT}/usr/lib/${RF_CROSS_MULTIARCH}/pkgconfig:${RF_CROSS_SYSROOT}/usr/share/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${RF_CROSS_SYSROOT})
  # the libraries' own dependencies (libpng's zlib) are found there too
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${rf_libs}")
  # and the headers Debian keeps by machine (OpenSSL's configuration, which libwebsockets reads)
  string(APPEND CMAKE_CXX_FLAGS_INIT " -isystem ${RF_CROSS_SYSROOT}/usr/include/${RF_CROSS_MULTIARCH}")
  string(APPEND CMAKE_C_FLAGS_INIT " -isystem ${RF_CROSS_SYSROOT}/usr/include/${RF_CROSS_MULTIARCH}")
else()
  # no host library may stand in for a missing target one
  set(ENV{PKG_CONFIG_LIBDIR} /nonexistent)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${RF_CROSS_QEMU} -L /usr/${RF_CROSS_TRIPLET})
if(rf_libs)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_LIBRARY_PATH=${rf_libs})
endif()
