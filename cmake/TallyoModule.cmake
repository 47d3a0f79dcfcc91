# tallyo_module(<folder> [DEPS targets...])
# Builds src/<folder>/*.cpp into the static library tallyo_<folder>
# (tallyo_core_base for src/core; "charts/draw" gives tallyo_charts_draw). A folder without sources yet becomes an
# interface library so the tree configures while a module is being written.
function(tallyo_module folder)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  if(folder STREQUAL "core")
    set(target tallyo_core_base)
  else()
    string(REPLACE "/" "_" target "tallyo_${folder}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  tallyo_layer_root(${target} ${folder} root ${headers})
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC Qt6::Core ${M_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE Qt6::Core ${M_DEPS})
  endif()
endfunction()

# The layer order is the order of the tallyo_module calls and their DEPS: a
# module sees only its own headers and those of the modules it depends on.
# So that an include reaching up a layer fails to build, src/ itself is on
# no module's include path; each module's headers are reached through an
# include root of its own in the build folder, <build>/layers/<target>/,
# holding src/<folder>/ as a folder of links to the headers directly in it
# ("charts/draw" has its own root: the charts root does not show it).
function(tallyo_layer_root target folder out)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${ARGN})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()
