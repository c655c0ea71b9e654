# The report writer's benchmark: a generated million-entry model written to a
# file in every layout. Built with everything else, never installed.
add_executable(moltaru-exportbench ${CMAKE_CURRENT_LIST_DIR}/export_bench.cpp)
target_link_libraries(moltaru-exportbench PRIVATE moltaru_core)
