# Run by `cmake --install`: writes the desktop entry with the launcher's installed path, so
# the menu entry works with any prefix, also one whose bin/ is not on the PATH. The prefix
# is known only now; TINTAMAR_DESKTOP_IN and TINTAMAR_DESKTOP_OUT are set by the project.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(launcher "${prefix}/bin/tintamar")

# Exec quotes an argument with reserved characters, escaping " ` $ and \ inside the quotes;
# % is doubled. Then, as in every string value, each \ is written \\.
string(REPLACE "%" "%%" arg "${launcher}")
if(arg MATCHES "[^A-Za-z0-9_./+,:@=-]")
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "\"" "\\\"" arg "${arg}")
  string(REPLACE "`" "\\`" arg "${arg}")
  string(REPLACE "$" "\\$" arg "${arg}")
  set(arg "\"${arg}\"")
endif()
string(REPLACE "\\" "\\\\" TINTAMAR_DESKTOP_EXEC "${arg}")
string(REPLACE "\\" "\\\\" TINTAMAR_DESKTOP_TRYEXEC "${launcher}")

configure_file("${TINTAMAR_DESKTOP_IN}" "${TINTAMAR_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${TINTAMAR_DESKTOP_OUT}")
