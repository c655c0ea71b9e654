# The delete's benchmark: removal, model update and view refresh in a large
# directory. Built with everything else, never installed.
add_executable(moltaru-fileopsbench ${CMAKE_CURRENT_LIST_DIR}/fileops_bench.cpp)
target_link_libraries(moltaru-fileopsbench PRIVATE moltaru_gui)
