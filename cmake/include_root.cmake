# The include root of one folder of src/: what a library (or program) lets others include.
#
# Headers keep their spelling from src/ ("core/store/layout.h"), but src/ itself is on no
# include path. Each folder's target instead gets a generated root in the build tree,
# include/<target>/, that holds only that folder: one forwarding header for each of its
# headers, at the folder's own path (include/velmora_store/core/store/layout.h includes
# src/core/store/layout.h). A target sees its own root and, through what it links, the
# roots of the libraries below it, so a header of a layer above (core including app or qt,
# app including qt) is not found and the build stops there.
#
# Forwarding headers rather than a link to the folder: Windows makes symbolic links only
# for administrators or in developer mode, and these work the same on every system. A
# header added to or removed from the folder is seen at the next build (the list of headers
# is checked then); forwarders are rewritten only when their text changes, so a configure
# run does not rebuild everything.
function(velmora_include_root target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(forwarders)
  foreach(header IN LISTS headers)
    set(forwarder ${root}/${folder}/${header})
    list(APPEND forwarders ${forwarder})
    file(CONFIGURE OUTPUT ${forwarder}
         CONTENT "#pragma once\n#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n" @ONLY)
  endforeach()
  # The forwarder of a header that was removed (or moved) goes with it.
  file(GLOB_RECURSE stale LIST_DIRECTORIES false ${root}/*)
  if(forwarders)
    list(REMOVE_ITEM stale ${forwarders})
  endif()
  if(stale)
    file(REMOVE ${stale})
  endif()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  elseif(type STREQUAL "INTERFACE_LIBRARY")  # a folder of headers only
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
