# The pie chart's benchmark: slices of one very large directory, and the hit
# test. Built with everything else, never installed.
add_executable(moltaru-piebench ${CMAKE_CURRENT_LIST_DIR}/pie_bench.cpp)
target_link_libraries(moltaru-piebench PRIVATE moltaru_core)
