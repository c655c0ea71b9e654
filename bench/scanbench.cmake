# The reader's benchmark and its companions: the tree generator and the bare
# floor walker. Built with everything else, never installed.
add_executable(moltaru-scanbench ${CMAKE_CURRENT_LIST_DIR}/scanbench.cpp)
target_link_libraries(moltaru-scanbench PRIVATE moltaru_core)

add_executable(moltaru-gen-tree ${CMAKE_CURRENT_LIST_DIR}/gen_tree.cpp)
add_executable(moltaru-floor-walker ${CMAKE_CURRENT_LIST_DIR}/floor_walker.cpp)
target_link_libraries(moltaru-floor-walker PRIVATE Threads::Threads)
target_include_directories(moltaru-floor-walker PRIVATE ${CMAKE_SOURCE_DIR}/src)
