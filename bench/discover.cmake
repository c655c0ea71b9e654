# The largest files, the kinds table and the name search over a whole read.
add_executable(moltaru-discoverbench ${CMAKE_CURRENT_LIST_DIR}/discover_bench.cpp)
target_link_libraries(moltaru-discoverbench PRIVATE moltaru_core)
