# Printing tests: the escpos2png review tool beside them, and the "printing" CTest label, which also
# covers the receipt dialog's tests in the components group.
if(NOT TARGET escpos2png)
  add_executable(escpos2png ${CMAKE_CURRENT_SOURCE_DIR}/printing/escpos2png.cpp)
  target_link_libraries(escpos2png PRIVATE Qt6::Gui)
endif()

set(_printing_labels_file ${CMAKE_CURRENT_BINARY_DIR}/printing_labels.cmake)
file(WRITE ${_printing_labels_file} [=[
if(DEFINED tests_printing_TESTS)
  set_tests_properties(${tests_printing_TESTS} PROPERTIES LABELS printing)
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
