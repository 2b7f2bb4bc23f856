# A sale's receipt goes through the runner's real raw-printing channel.
target_sources(tests_app PRIVATE ${CMAKE_SOURCE_DIR}/runner/raw_print_channel.cpp)
target_include_directories(tests_app PRIVATE ${CMAKE_SOURCE_DIR})
