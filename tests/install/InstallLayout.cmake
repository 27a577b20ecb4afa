# Installs the built project into a fresh prefix and checks that the prefix
# holds the program folder the program expects: the program, its structure
# catalog beside it, and Qt's Spanish under "translations" — and nothing else.
# Run as: cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P InstallLayout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected bin/ActualizadorBD bin/EstBDs.mdb bin/translations/qtbase_es.qm)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected:  ${expected}")
endif()
execute_process(COMMAND test -x ${PREFIX}/bin/ActualizadorBD RESULT_VARIABLE not_executable)
if(not_executable)
  message(FATAL_ERROR "the installed program is not executable")
endif()
file(SHA256 ${PREFIX}/bin/EstBDs.mdb installed_catalog)
file(SHA256 ${BUILD_DIR}/bin/EstBDs.mdb built_catalog)
if(NOT installed_catalog STREQUAL built_catalog)
  message(FATAL_ERROR "the installed catalog differs from the built one")
endif()
file(REMOVE_RECURSE ${PREFIX})
