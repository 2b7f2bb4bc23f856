target_link_libraries(plugin_${name} PRIVATE PkgConfig::SODIUM)
