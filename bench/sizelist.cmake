# The size list's benchmark: filling and painting the list for a directory of
# 200,000 files. Built with everything else, never installed.
add_executable(moltaru-sizelistbench ${CMAKE_CURRENT_LIST_DIR}/sizelist_bench.cpp)
target_link_libraries(moltaru-sizelistbench PRIVATE moltaru_gui)
