# The benchmarks that the Windows build carries, run under wine by scripts/bench-windows: the sync, to time
# the network stack that the Windows program ships. They link the application library, which exports all
# its symbols there, and Google Benchmark from the SDK.
find_package(benchmark CONFIG)
if(NOT benchmark_FOUND)
  message(FATAL_ERROR "Google Benchmark is not in the Windows SDK ${TAMRIK_WINDOWS_SDK}: build the SDK again "
    "with scripts/setup-windows")
endif()
add_executable(sync_queue_bench ${CMAKE_SOURCE_DIR}/bench/sync_queue_bench.cpp)
target_link_libraries(sync_queue_bench PRIVATE app qt_test_async benchmark::benchmark)
target_compile_definitions(sync_queue_bench PRIVATE TAMRIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
tamrik_pch(sync_queue_bench)
