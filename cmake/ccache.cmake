# ccache, where installed, keyed on paths relative to the repository so that another clone (CI's, a second
# work tree) reuses the objects of this one. Included by the whole tree and by the Win32 runner's own build.
find_program(TAMRIK_CCACHE ccache)
get_filename_component(_tamrik_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
if(TAMRIK_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${_tamrik_root} CCACHE_NOHASHDIR=true
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${TAMRIK_CCACHE})
endif()
