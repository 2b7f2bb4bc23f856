# The three-monitor tests: Qt fixes its platform when the application starts, so this program runs under
# the offscreen platform with a screens file (S0 primary, S1 scaled 1.5×, S2) of its own. They are ui tests.
set(_three_screens_file ${CMAKE_CURRENT_BINARY_DIR}/customer_display_screens_env.cmake)
file(WRITE ${_three_screens_file} "
if(DEFINED tests_customer_display_screens_TESTS)
  set_tests_properties(\${tests_customer_display_screens_TESTS} PROPERTIES LABELS ui
    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/screens/three.json\")
endif()
")
# Deferred so it runs after gtest_discover_tests has registered the test list it reads.
cmake_language(DEFER CALL set_property DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_three_screens_file})
