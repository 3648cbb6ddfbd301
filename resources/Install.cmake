# The installed tree, under any prefix (/usr, /usr/local, ~/.local):
#   lib/quavera/Quavera.app, lib/quavera/Decoders, lib/quavera/Visualizers
#       laid out as in the build tree, so the application finds its plug-ins
#       beside its own bundle;
#   bin/quavera, a link to the executable (the application follows
#       /proc/self/exe to its bundle), and the tools ardelio and quavera-library;
#   share/applications/quavera.desktop and share/icons/hicolor/*/apps/quavera.*,
#   share/metainfo/org.quavera.Quavera.metainfo.xml, share/man/man1/*.1.gz.
# Included once every folder has defined its targets; the Debian package
# (Package.cmake) is this tree under /usr.

set(QUAVERA_INSTALL_DIR lib/quavera)
set(QUAVERA_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-stage)

function(quavera_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    quavera_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every plug-in module whose bundle the build lays out in Decoders/ or
# Visualizers/, with the bundle's other files (its description).
function(quavera_install_plugins)
  quavera_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(outdir ${target} LIBRARY_OUTPUT_DIRECTORY)
    if(NOT type STREQUAL "MODULE_LIBRARY" OR NOT outdir)
      continue()
    endif()
    foreach(folder IN ITEMS ${QUAVERA_DECODERS_DIR} ${QUAVERA_VISUALIZERS_DIR})
      cmake_path(IS_PREFIX folder "${outdir}" NORMALIZE inside)
      if(inside)
        cmake_path(RELATIVE_PATH outdir BASE_DIRECTORY ${QUAVERA_ROOT_DIR} OUTPUT_VARIABLE rel)
        install(TARGETS ${target} LIBRARY DESTINATION ${QUAVERA_INSTALL_DIR}/${rel})
        install(DIRECTORY ${outdir}/ DESTINATION ${QUAVERA_INSTALL_DIR}/${rel}
          PATTERN "*.so" EXCLUDE)
      endif()
    endforeach()
  endforeach()
endfunction()

install(TARGETS Quavera RUNTIME DESTINATION ${QUAVERA_INSTALL_DIR}/Quavera.app)
install(DIRECTORY ${QUAVERA_RESOURCES_DIR} DESTINATION ${QUAVERA_INSTALL_DIR}/Quavera.app
  USE_SOURCE_PERMISSIONS)
quavera_install_plugins()

foreach(tool IN ITEMS ardelio quavera-library)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION bin)
  endif()
endforeach()

file(MAKE_DIRECTORY ${QUAVERA_INSTALL_STAGE})
file(CREATE_LINK ../${QUAVERA_INSTALL_DIR}/Quavera.app/Quavera ${QUAVERA_INSTALL_STAGE}/quavera
  SYMBOLIC)
install(FILES ${QUAVERA_INSTALL_STAGE}/quavera DESTINATION bin)

install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/images/quavera.svg
  DESTINATION share/icons/hicolor/scalable/apps)

# The desktop entry names the launcher by its absolute path: a prefix such as
# ~/.local/bin need not be on the desktop's PATH. The prefix is known only at
# install time (cmake --install --prefix).
install(FILES ${CMAKE_BINARY_DIR}/metainfo/org.quavera.Quavera.metainfo.xml
  DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/man/man1 DESTINATION share/man FILES_MATCHING PATTERN "*.1.gz")

install(CODE "set(QUAVERA_DESKTOP_SOURCE \"${CMAKE_CURRENT_LIST_DIR}/quavera.desktop\")
set(QUAVERA_INSTALL_STAGE \"${QUAVERA_INSTALL_STAGE}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntry.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
