# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 GCC. The posix thread model is
# the one Qt needs (std::thread, std::mutex). Extra target prefixes (the Windows Qt and the
# libraries built for Windows) come through VELCREST_WINDOWS_PREFIXES.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR /usr/bin/${_mingw}-ar)
set(CMAKE_RANLIB /usr/bin/${_mingw}-ranlib)

# Try-compile projects see the prefixes too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELCREST_WINDOWS_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} ${VELCREST_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the target's libraries, also when the build re-runs CMake by itself
# (a host library of the same name must never be picked up).
set(_pc_dirs "")
foreach(_prefix /usr/${_mingw} ${VELCREST_WINDOWS_PREFIXES})
    list(APPEND _pc_dirs ${_prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" _pc_dirs "${_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
