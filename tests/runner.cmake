# The runner tests start the real tamrik_pos with a small stand-in app library.
add_library(runner_fixture_app MODULE ${CMAKE_CURRENT_SOURCE_DIR}/runner/fixture/fixture_app.cpp)
set_target_properties(runner_fixture_app PROPERTIES PREFIX "" OUTPUT_NAME fixture_app
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures)
target_link_libraries(runner_fixture_app PRIVATE engine Qt6::Widgets QCoro6::Coro)
tamrik_pch(runner_fixture_app)
add_dependencies(tests_runner runner_fixture_app tamrik_pos)
target_compile_definitions(tests_runner PRIVATE
  TAMRIK_RUNNER_PROGRAM="$<TARGET_FILE:tamrik_pos>"
  TAMRIK_RUNNER_FIXTURE_APP="$<TARGET_FILE:runner_fixture_app>")
# The argument decoding is also checked directly, with bytes that a child process cannot be given, and the
# single-program lock in process, with waits shorter than the program's.
target_link_libraries(tests_runner PRIVATE Qt6::Network runner_common runner_parts)
