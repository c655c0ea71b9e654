# The core's layers: one static library per folder of src/, named
# moltaru_<folder>, built from the folder's own .cpp files (its qt/ folder
# goes into moltaru_gui). A layer names the layers it stands on; nothing
# else is linked to it, so a use of a layer above does not link:
# layer_link_<folder> links the whole of each library with only what it
# names. The list of layers goes to layers.txt in the build folder, which
# scripts/check-layers compares with every #include and with the graph in
# docs/ARCHITECTURE.md.
set(MOLTARU_LAYERS_FILE ${CMAKE_BINARY_DIR}/layers.txt)
file(WRITE ${MOLTARU_LAYERS_FILE} "")
set(MOLTARU_LAYER_LINK_MAIN ${CMAKE_CURRENT_LIST_DIR}/layer_link_main.cpp)

# moltaru_layer(FOLDER [DEPENDS LAYER...] [LIBS TARGET...])
#   DEPENDS: the layers whose headers and symbols FOLDER uses (public).
#   LIBS: outside libraries its .cpp files use (private).
function(moltaru_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;LIBS")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  set(target moltaru_${folder})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  list(TRANSFORM arg_DEPENDS PREPEND moltaru_ OUTPUT_VARIABLE layers)
  target_link_libraries(${target} PUBLIC ${layers} PRIVATE ${arg_LIBS})
  target_compile_definitions(${target} PRIVATE MOLTARU_VERSION="${PROJECT_VERSION}")

  add_executable(layer_link_${folder} ${MOLTARU_LAYER_LINK_MAIN})
  target_link_libraries(layer_link_${folder} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  set_target_properties(layer_link_${folder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_link)

  list(JOIN arg_DEPENDS " " names)
  file(APPEND ${MOLTARU_LAYERS_FILE} "${folder}:${names}\n")
  set_property(GLOBAL APPEND PROPERTY MOLTARU_LAYER_TARGETS ${target})
endfunction()
