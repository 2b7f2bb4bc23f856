# The sale details' download runs the real Chromium; its suite carries the "browser" label instead of "ui".
include(${CMAKE_CURRENT_SOURCE_DIR}/offline_chromium.cmake)
target_compile_definitions(tests_screens PRIVATE TAMRIK_OFFLINE_CHROMIUM="${_offline_chromium}")

# The "ui" CTest label: the screens, the shared widgets (whose receipt tests carry "printing") and the
# customer display, all run through real widgets on the offscreen platform.
set(_ui_labels_file ${CMAKE_CURRENT_BINARY_DIR}/ui_labels.cmake)
file(WRITE ${_ui_labels_file} [=[
foreach(_list IN ITEMS tests_screens_TESTS tests_customer_display_TESTS tests_components_TESTS)
  if(DEFINED ${_list})
    foreach(_t IN LISTS ${_list})
      # A CTest script can only set a test's labels whole (set_property(TEST) does not exist there), so the
      # printer settings screen's tests get both of theirs here.
      if(_t MATCHES "^PrinterSettings")
        set_tests_properties(${_t} PROPERTIES LABELS "ui;printing")
      elseif(_t MATCHES "^[A-Za-z0-9]*Browser\\.")
        set_tests_properties(${_t} PROPERTIES LABELS browser)
      elseif(NOT _t MATCHES "^Receipt")
        set_tests_properties(${_t} PROPERTIES LABELS ui)
      endif()
    endforeach()
  endif()
endforeach()
]=])
# Deferred so it runs after gtest_discover_tests has registered the test lists it reads.
cmake_language(DEFER CALL set_property DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_ui_labels_file})

# The read-aloud test turns accessibility on as a platform's bridge does, through Qt's platform integration.
target_link_libraries(tests_screens PRIVATE Qt6::GuiPrivate)
