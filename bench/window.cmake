# The window's benchmark: the real window on a read drive with a wide
# directory. Built with everything else, never installed.
add_executable(moltaru-windowbench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
target_link_libraries(moltaru-windowbench PRIVATE moltaru_gui)
