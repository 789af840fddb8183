# The Windows build made on Linux runs its programs and tests under Wine. `wine-run` in the
# build folder starts a program of the build with the DLLs it needs (Qt, ICU, MinGW's
# runtime) on Wine's search path and its own Wine prefix; CTest runs every test through it.
set(VELMORA_WINDOWS_DLL_DIRS "" CACHE STRING
    "Folders of the DLLs the Windows programs load (the cross-built Qt and ICU, MinGW's runtime)")
find_program(VELMORA_WINE wine REQUIRED)

set(wine_dll_path "")
foreach(dir IN LISTS VELMORA_WINDOWS_DLL_DIRS)
  string(REPLACE "/" "\\" dos_dir "Z:${dir}")
  string(APPEND wine_dll_path "${dos_dir};")
endforeach()
# The folders again, one a line, for scripts/package-windows.
list(JOIN VELMORA_WINDOWS_DLL_DIRS "\n" dll_dir_lines)
file(WRITE ${PROJECT_BINARY_DIR}/windows-dll-dirs.txt "${dll_dir_lines}\n")

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${PROJECT_BINARY_DIR}/wine-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
# Tests are listed when CTest runs, under the Wine server scripts/test-windows starts, not
# at build time, where each listing would start Wine anew.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
set(VELMORA_WINDOWS_QT_PREFIX "" CACHE PATH
    "The cross-built Qt, whose plugins scripts/package-windows puts beside the programs")
