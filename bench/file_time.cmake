# File times to local day counts from many threads at once, against
# localtime_r itself. Built with everything else, never installed.
add_executable(moltaru-filetimebench ${CMAKE_CURRENT_LIST_DIR}/file_time_bench.cpp)
target_link_libraries(moltaru-filetimebench PRIVATE moltaru_core)
