# The warnings every target of the project is held to. They turn into
# errors with -DCMAKE_COMPILE_WARNING_AS_ERROR=ON, as the test command and
# CI build; a user's build stays off, so that a newer compiler's new
# warning does not stop it.
function(tollvue_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic
    -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
    -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
endfunction()
