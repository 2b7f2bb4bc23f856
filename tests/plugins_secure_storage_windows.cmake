# The Windows secure store's JSON text is portable; its DPAPI part is checked under wine.
target_sources(tests_plugins_secure_storage_windows PRIVATE
  ${CMAKE_SOURCE_DIR}/plugins/secure_storage/windows/string_map_json.cpp)
target_link_libraries(tests_plugins_secure_storage_windows PRIVATE runner_common)
