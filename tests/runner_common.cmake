target_link_libraries(tests_runner_common PRIVATE runner_common)

# The "runner" CTest label: the runner's tests and those of the pieces it shares with the Win32 runner.
set(_runner_labels_file ${CMAKE_CURRENT_BINARY_DIR}/runner_labels.cmake)
file(WRITE ${_runner_labels_file} [=[
foreach(_list IN ITEMS tests_runner_TESTS tests_runner_common_TESTS tests_runner_host_TESTS)
  if(DEFINED ${_list})
    set_tests_properties(${${_list}} PROPERTIES LABELS runner)
  endif()
endforeach()
]=])
# Deferred so it runs after gtest_discover_tests has registered the test lists it reads.
cmake_language(DEFER CALL set_property DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_runner_labels_file})
