# Printing tests: the escpos2png review tool beside them, the stand-in and the offline wrapper of the headless
# browser, the "printing" CTest label, which also covers the receipt dialog's tests in the components group
# and the printer settings screen's (given beside "ui" in screens.cmake), and the "browser" label of the
# suites that run the real Chromium.
if(NOT TARGET escpos2png)
  add_executable(escpos2png ${CMAKE_CURRENT_SOURCE_DIR}/printing/escpos2png.cpp)
  target_link_libraries(escpos2png PRIVATE Qt6::Gui)
endif()

add_executable(fake_browser ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/fake_browser.cpp)
add_dependencies(tests_printing fake_browser)
include(${CMAKE_CURRENT_SOURCE_DIR}/offline_chromium.cmake)
target_compile_definitions(tests_printing PRIVATE TAMRIK_FAKE_BROWSER="$<TARGET_FILE:fake_browser>"
                                                  TAMRIK_OFFLINE_CHROMIUM="${_offline_chromium}")

set(_printing_labels_file ${CMAKE_CURRENT_BINARY_DIR}/printing_labels.cmake)
file(WRITE ${_printing_labels_file} [=[
if(DEFINED tests_printing_TESTS)
  foreach(_t IN LISTS tests_printing_TESTS)
    if(_t MATCHES "^[A-Za-z0-9]*Browser\\.")
      set_tests_properties(${_t} PROPERTIES LABELS browser)
    else()
      set_tests_properties(${_t} PROPERTIES LABELS printing)
    endif()
  endforeach()
endif()
if(DEFINED tests_components_TESTS)
  foreach(_t IN LISTS tests_components_TESTS)
    if(_t MATCHES "^Receipt")
      set_tests_properties(${_t} PROPERTIES LABELS printing)
    endif()
  endforeach()
endif()
]=])
# Deferred so it runs after gtest_discover_tests has registered the test lists it reads.
cmake_language(DEFER CALL set_property DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_printing_labels_file})
