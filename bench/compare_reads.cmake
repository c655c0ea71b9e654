# Comparing two reads: loading an earlier export beside the model and listing
# what changed. Built with everything else, never installed.
add_executable(moltaru-comparebench ${CMAKE_CURRENT_LIST_DIR}/compare_reads_bench.cpp)
target_link_libraries(moltaru-comparebench PRIVATE moltaru_core)
