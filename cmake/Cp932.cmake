# The program's texts are code page 932 bytes. Sources stay UTF-8; GCC turns
# every narrow literal into CP932 at compile time, as the original
# platform's compiler did. The platform layers are built without it: they
# hand text to the operating system and the toolkit.
function(tollvue_cp932 target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "${target}: code page 932 literals need GCC (-fexec-charset)")
  endif()
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
endfunction()

# A target built from the program's own sources.
function(tollvue_program_target target)
  tollvue_warnings(${target})
  tollvue_cp932(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
