# The ncdu JSON import and the re-read of one directory against a warm read.
add_executable(moltaru-ncdubench ${CMAKE_CURRENT_LIST_DIR}/ncdu_bench.cpp)
target_link_libraries(moltaru-ncdubench PRIVATE moltaru_core)
