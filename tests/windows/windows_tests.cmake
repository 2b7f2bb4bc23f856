# The Windows side's tests, built by runner/windows and run under wine by scripts/test-windows.

# tamrik_pos_harness.exe: the real entry and Win32 core with the stub engine.
add_executable(tamrik_pos_harness WIN32 ${TAMRIK_RUNNER_ENTRY} ${CMAKE_CURRENT_LIST_DIR}/harness/stub_engine_host.cpp)
target_include_directories(tamrik_pos_harness PRIVATE ${CMAKE_CURRENT_LIST_DIR}/harness)
target_link_libraries(tamrik_pos_harness PRIVATE runner_win32 shcore)
tamrik_runner_program(tamrik_pos_harness)
tamrik_windows_target(tamrik_pos_harness)

# The portable pieces' tests that need no Qt, here compiled for Windows.
add_executable(runner_common_tests
  ${TAMRIK_ROOT}/tests/runner/common/window_placement_test.cpp
  ${TAMRIK_ROOT}/tests/runner/common/print_outcome_test.cpp
  ${TAMRIK_ROOT}/tests/runner/common/print_raw_request_test.cpp
  ${TAMRIK_ROOT}/tests/runner/common/spooler_test.cpp
  ${TAMRIK_ROOT}/tests/runner/common/shutdown_watch_test.cpp)
target_link_libraries(runner_common_tests PRIVATE runner_common GTest::gtest_main)
tamrik_windows_target(runner_common_tests)
add_test(NAME runner_common_tests COMMAND runner_common_tests)

# The wine printer that writes RAW jobs into a file: for the harness test, and as a tool for the tests of
# the real program (scripts/test-windows).
add_library(file_printer STATIC ${CMAKE_CURRENT_LIST_DIR}/harness/file_printer.cpp)
target_compile_definitions(file_printer PRIVATE TAMRIK_WINDOWS_FIXTURES_DIR="${TAMRIK_ROOT}/tests/fixtures/windows")
target_link_libraries(file_printer PUBLIC winspool advapi32)
tamrik_windows_target(file_printer)
add_executable(add_file_printer ${CMAKE_CURRENT_LIST_DIR}/add_file_printer.cpp)
target_link_libraries(add_file_printer PRIVATE file_printer)
tamrik_windows_target(add_file_printer)

# The Win32 core in process, and the harness started as a program.
file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(win32_runner_tests ${WIN32_TEST_SOURCES})
target_link_libraries(win32_runner_tests PRIVATE runner_win32 file_printer GTest::gtest_main version)
target_compile_definitions(win32_runner_tests PRIVATE
  TAMRIK_WINDOWS_BUILD_DIR="${CMAKE_BINARY_DIR}"
  TAMRIK_WINDOWS_FIXTURES_DIR="${TAMRIK_ROOT}/tests/fixtures/windows")
tamrik_windows_target(win32_runner_tests)
add_dependencies(win32_runner_tests tamrik_pos_harness)
add_test(NAME win32_runner_tests COMMAND win32_runner_tests)

# The DPAPI secure store on real files.
file(GLOB SECURE_STORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/secure_storage/*_test.cpp)
add_executable(secure_store_tests ${SECURE_STORE_TEST_SOURCES})
target_link_libraries(secure_store_tests PRIVATE secure_store_win32 GTest::gtest_main)
tamrik_windows_target(secure_store_tests)
add_test(NAME secure_store_tests COMMAND secure_store_tests)

# Tools for the tests of the real program: where its window and view stand, a DPI change sent to it, the
# shell's "printto" handler that keeps what it is given, and the browser the A4 invoice is printed with.
foreach(tool window_report pdf_print_handler browser_stand_in dpi_change)
  add_executable(${tool} ${CMAKE_CURRENT_LIST_DIR}/${tool}.cpp)
  target_compile_options(${tool} PRIVATE -municode)
  target_link_options(${tool} PRIVATE -municode)
  tamrik_windows_target(${tool})
endforeach()
