# The program itself, the same on both systems: the three libraries that
# each subsystem folder adds its files to, and those folders. Included
# once the platform layers (win32_types, win32, afx_core, afx) exist.

# The pure logic: no port, no window.
add_library(tollvue_logic STATIC cmake/placeholder.cpp)
target_link_libraries(tollvue_logic PUBLIC afx_core win32_types)
tollvue_program_target(tollvue_logic)

# The program's code over the operating system but without the window:
# the port, whole-file writes, the settings file. Every front end uses it.
add_library(tollvue_io STATIC cmake/placeholder.cpp)
target_link_libraries(tollvue_io PUBLIC tollvue_logic win32)
tollvue_program_target(tollvue_io)

# The window object's members, over both platform layers.
add_library(tollvue_program STATIC cmake/placeholder.cpp)
target_link_libraries(tollvue_program PUBLIC tollvue_io afx win32)
tollvue_program_target(tollvue_program)

add_subdirectory(protocol)
add_subdirectory(database)
add_subdirectory(history)
add_subdirectory(serial)
add_subdirectory(app)
