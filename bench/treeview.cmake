# The tree view's benchmark: showing a directory of 200,000 files and going
# back to its parent. Built with everything else, never installed.
add_executable(moltaru-treeviewbench ${CMAKE_CURRENT_LIST_DIR}/treeview_bench.cpp)
target_link_libraries(moltaru-treeviewbench PRIVATE moltaru_gui)
