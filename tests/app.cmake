# A sale's receipt goes through the runner's real raw-printing channel.
target_link_libraries(tests_app PRIVATE runner_parts)
