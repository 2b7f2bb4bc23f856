# Cross build of the plain Win32 core and its tests: programs are linked statically and run through
# wine for the tests.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-compilers.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# wine is not on PATH in Debian's packages.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
