# Windows: the DPAPI store (the secure_store_win32 library of runner/windows) behind SecureStorage; no
# libsodium key file.
add_library(plugin_${name} SHARED ${dir}/platform_secure_storage.h
  ${dir}/windows/qt/dpapi_secure_storage.cpp ${dir}/windows/qt/dpapi_secure_storage.h)
target_include_directories(plugin_${name} PRIVATE ${dir})
target_link_libraries(plugin_${name} PUBLIC engine PRIVATE secure_store_win32)
target_compile_definitions(plugin_${name} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
