# Run by cmake --install: writes the desktop entry with Exec and TryExec naming
# the installed launcher, quoted as desktop entries require; Exec keeps its
# field code (%U: the files or URIs the desktop opens with Quavera).
set(launcher "${CMAKE_INSTALL_PREFIX}/bin/quavera")
if(launcher MATCHES "[\n\r\t]")
  message(FATAL_ERROR "A desktop entry cannot name a launcher path holding a line break or tab")
endif()

# An Exec argument with a reserved character is quoted in whole, and within
# the quotes ", `, $ and \ take a backslash.
set(arg "${launcher}")
if(arg MATCHES "[] \"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" arg "${arg}")
  set(arg "\"${arg}\"")
endif()
string(REPLACE "%" "%%" arg "${arg}")
# Both keys are strings as well, where a backslash is written twice.
string(REPLACE "\\" "\\\\" exec "${arg}")
string(REPLACE "\\" "\\\\" tryexec "${launcher}")

file(READ "${QUAVERA_DESKTOP_SOURCE}" entry)
string(REPLACE "\nExec=quavera " "\nExec=${exec} " entry "${entry}")
string(REPLACE "\nTryExec=quavera\n" "\nTryExec=${tryexec}\n" entry "${entry}")
# A folder per destination: installs to two places at once (a package build
# beside a user install) never share the file.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(staged "${QUAVERA_INSTALL_STAGE}/${destination}/quavera.desktop")
file(WRITE "${staged}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${staged}")
