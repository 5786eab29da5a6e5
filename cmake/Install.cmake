# Where `cmake --install` puts things, as a Debian system lays them out.
# Another program or manual page is installed with one of these calls;
# other files (a service unit, say) with install() and a destination from
# GNUInstallDirs or the path Debian wants for them.
# Documentation goes under the package's name, not the project's.
set(CMAKE_INSTALL_DOCDIR "share/doc/tollvue" CACHE PATH "Documentation root (share/doc/tollvue)")
include(GNUInstallDirs)

# The window program sits beside the launcher's folder, not on the PATH:
# its file name, which names every message box, differs from the
# launcher's only in case.
set(TOLLVUE_INSTALL_PROGRAMDIR "${CMAKE_INSTALL_LIBEXECDIR}/tollvue")
set(TOLLVUE_INSTALL_EXAMPLESDIR "${CMAKE_INSTALL_DOCDIR}/examples")
set(TOLLVUE_INSTALL_FULL_EXAMPLESDIR "${CMAKE_INSTALL_FULL_DOCDIR}/examples")

# A command for the user, on the PATH.
function(tollvue_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# A program that only a launcher starts.
function(tollvue_install_private_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${TOLLVUE_INSTALL_PROGRAMDIR})
endfunction()

# A manual page (name.N), compressed as Debian ships them. Its .TH line
# names the version as @PROJECT_VERSION@, filled in here.
function(tollvue_install_man page)
  get_filename_component(name "${page}" NAME)
  string(REGEX MATCH "[0-9]$" section "${name}")
  set(configured "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  configure_file("${page}" "${configured}" @ONLY)
  set(packed "${configured}.gz")
  add_custom_command(OUTPUT "${packed}"
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh "${configured}" "${packed}"
    DEPENDS "${configured}" VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS "${packed}")
  install(FILES "${packed}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
