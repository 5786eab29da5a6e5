# The Windows build: the same program's folders over the real Win32 and a
# class library of ours over it, a 32-bit program file with the C++
# runtime linked in, its launcher, an installer and a portable zip.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
# There is no ledger, reader or ledger window here yet.
enable_language(RC)

add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601)
# No DLL beside the program: libgcc, libstdc++ and the thread library go
# into the program file.
add_link_options(-static -static-libgcc -static-libstdc++)
# What the program file does not use is left out of it.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)

# The program includes platform/win32/win32.h and platform/afx/afx.h on
# both systems; here those names lead to the Windows forms of the two
# layers (platform/win32/windows/, platform/afx/windows/), which the
# include path finds before the Linux ones.
set(TOLLVUE_WINDOWS_INCLUDE ${CMAKE_BINARY_DIR}/windows-include)
foreach(layer win32/win32 afx/afx)
  get_filename_component(folder ${layer} DIRECTORY)
  get_filename_component(name ${layer} NAME)
  file(CONFIGURE OUTPUT ${TOLLVUE_WINDOWS_INCLUDE}/platform/${layer}.h
    CONTENT "#pragma once\n#include \"${PROJECT_SOURCE_DIR}/platform/${folder}/windows/${name}.h\"\n")
endforeach()
include_directories(BEFORE ${TOLLVUE_WINDOWS_INCLUDE})

# ---- The platform layers ----------------------------------------------------

add_library(win32_types INTERFACE)
target_include_directories(win32_types INTERFACE ${PROJECT_SOURCE_DIR})

# Win32 is the system's; only the file functions, the port descriptor and
# the port names are ours.
add_library(win32 STATIC
  platform/win32/port_number.cpp
  platform/win32/windows/ansi_file.cpp
  platform/win32/windows/port_descriptor.cpp
  platform/win32/windows/port_names.cpp)
target_link_libraries(win32 PUBLIC win32_types)
tollvue_warnings(win32)

add_library(codepage STATIC platform/codepage/windows/cp932.cpp)
target_include_directories(codepage PUBLIC ${PROJECT_SOURCE_DIR})
tollvue_warnings(codepage)

add_library(afx_core STATIC platform/afx/cstring.cpp)
target_include_directories(afx_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(afx_core PUBLIC win32_types)
tollvue_warnings(afx_core)

add_library(afx STATIC
  platform/afx/data_exchange.cpp
  platform/afx/message_map.cpp
  platform/afx/windows/app.cpp
  platform/afx/windows/file_dialog.cpp
  platform/afx/windows/gdi.cpp
  platform/afx/windows/window.cpp)
target_link_libraries(afx PUBLIC afx_core win32 codepage comctl32 comdlg32 gdi32 shell32 user32)
tollvue_warnings(afx)

add_library(afx_main OBJECT platform/afx/windows/main.cpp)
target_link_libraries(afx_main PRIVATE afx)
tollvue_warnings(afx_main)

# ---- The program ---------------------------------------------------------------

# The window's calls into the ledger, answered so that no ledger starts.
add_library(tollvue_ledger STATIC windows/no_ledger.cpp)
target_include_directories(tollvue_ledger PUBLIC ${PROJECT_SOURCE_DIR})
tollvue_warnings(tollvue_ledger)

# Everything installed goes into the one program folder.
function(tollvue_install_private_program target)
  install(TARGETS ${target} RUNTIME DESTINATION .)
endfunction()

# The same libraries and folders as in the Linux tree.
include(cmake/Program.cmake)
set_target_properties(Tollvue PROPERTIES WIN32_EXECUTABLE ON)

# ---- The program file's resources --------------------------------------------
#
# Written from the program's own resource data by a tool built for this
# machine, so that the dialogs, icon, strings and version information in
# the program file are the ones the Linux build shows.
find_program(TOLLVUE_HOST_CXX NAMES c++ g++ REQUIRED)
set(resource_tool ${CMAKE_BINARY_DIR}/resource_script)
add_custom_command(OUTPUT ${resource_tool}
  COMMAND ${TOLLVUE_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR}
    "-DTOLLVUE_VERSION_RESOURCE=\"${TOLLVUE_VERSION_RESOURCE}\""
    ${PROJECT_SOURCE_DIR}/platform/afx/windows/resource_script.cpp ${PROJECT_SOURCE_DIR}/app/resources.cpp
    -o ${resource_tool}
  DEPENDS platform/afx/windows/resource_script.cpp app/resources.cpp app/resource.h
    platform/afx/afx.h platform/win32/win32.h
  COMMENT "Building the resource script's writer for this machine" VERBATIM)
set(resource_script ${CMAKE_BINARY_DIR}/tollvue.rc)
set(resource_icon ${CMAKE_BINARY_DIR}/Tollvue.ico)
add_custom_command(OUTPUT ${resource_script} ${resource_icon}
  COMMAND ${resource_tool} ${PROJECT_VERSION} ${resource_script} ${resource_icon}
  DEPENDS ${resource_tool}
  COMMENT "Writing the program's resource script" VERBATIM)
add_custom_target(tollvue_resource_script DEPENDS ${resource_script} ${resource_icon})
target_sources(Tollvue PRIVATE ${resource_script})
add_dependencies(Tollvue tollvue_resource_script)

add_subdirectory(windows)
