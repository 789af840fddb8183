# Gives a Windows program of the editor its resources: the manifest (UTF-8 as the narrow code
# page, Windows 10 and 11), the icon and its version (packaging/windows/program.rc.in).
function(velmora_windows_program target description)
  if(NOT WIN32)
    return()
  endif()
  set(VELMORA_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/velmora.manifest)
  set(VELMORA_ICON ${PROJECT_SOURCE_DIR}/data/icons/${VELMORA_APP_ID}.ico)
  set(VELMORA_PROGRAM_DESCRIPTION "${description}")
  set(VELMORA_PROGRAM_FILE ${target}.exe)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)  # the one above, not the linker's own
  endif()
endfunction()
