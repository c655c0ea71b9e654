# A deep chain with many hard links at its bottom, on a file system or as an
# ncdu export: the tree that stalls a link count walking up from every link.
add_executable(moltaru-gen-hostile-tree ${CMAKE_CURRENT_LIST_DIR}/gen_hostile_tree.cpp)
