# The packages of the Windows program, from the SDK that scripts/setup-windows builds; configure with
# -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64-compilers.cmake -DTAMRIK_WINDOWS_SDK=<the folder it prints>.
# The SDK has no Qt Svg, Pdf, HttpServer or compiled QCoro, so only the program is built for Windows, with
# the benchmarks that need none of them.
set(TAMRIK_WINDOWS_SDK "" CACHE PATH "The Windows SDK folder that scripts/setup-windows prints")
if(NOT EXISTS "${TAMRIK_WINDOWS_SDK}/.complete")
  message(FATAL_ERROR "TAMRIK_WINDOWS_SDK must name a folder built by scripts/setup-windows")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TAMRIK_WINDOWS_SDK})
list(APPEND CMAKE_PREFIX_PATH ${TAMRIK_WINDOWS_SDK})
# moc, rcc and uic are the host's, of the same Qt version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network PrintSupport)

# QCoro serves its task and signal awaiting as headers, the same target name as on Linux.
add_library(QCoro6::Coro INTERFACE IMPORTED)
set(_qcoro ${TAMRIK_WINDOWS_SDK}/include/qcoro6)
target_include_directories(QCoro6::Coro INTERFACE ${TAMRIK_WINDOWS_SDK}/include ${_qcoro} ${_qcoro}/qcoro
  ${_qcoro}/QCoro)

set(ENV{PKG_CONFIG_LIBDIR} ${TAMRIK_WINDOWS_SDK}/lib/pkgconfig)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRCODEGEN REQUIRED IMPORTED_TARGET qrcodegencpp)

# The engine's and plugins' classes are used across DLLs without export macros.
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--export-all-symbols")
