# The treemap's benchmark: layout, painting and the hit test of a read drive.
# Built with everything else, never installed.
add_executable(moltaru-treemapbench ${CMAKE_CURRENT_LIST_DIR}/treemap_bench.cpp)
target_link_libraries(moltaru-treemapbench PRIVATE moltaru_core)
