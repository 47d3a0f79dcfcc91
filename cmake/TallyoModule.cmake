# tallyo_module(<folder> [DEPS targets...])
# Builds src/<folder>/*.cpp into the static library tallyo_<folder>
# (tallyo_core_base for src/core; "storage/book" gives tallyo_storage_book). A folder without sources yet becomes an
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
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC Qt6::Core ${M_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE Qt6::Core ${M_DEPS})
  endif()
endfunction()
