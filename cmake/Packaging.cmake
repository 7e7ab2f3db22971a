# The Debian package: `cpack` in a build folder (scripts/package does it all).
#
# Runtime dependencies are not typed here. dpkg-shlibdeps derives them from the
# libraries the programs link; what Qt loads at run time (the SQL drivers, the
# window system and media plugins) and the ODBC driver unixODBC loads for a
# PostgreSQL server are files no linker sees, so their packages are looked up
# from the files this machine's build found.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME helixor)
set(CPACK_PACKAGE_VENDOR Quorlin)
set(HELIXOR_PACKAGE_MAINTAINER "Quorlin <helixor@quorlin.example>"
  CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${HELIXOR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "eddy-current inspection of gas cylinder neck threads")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Helixor is the desktop program of a cylinder inspection shop: with the
Helixor instrument on a serial port it records an eddy-current probe
threaded through a cylinder neck, finds cracks, decides pass or fail,
prints the report and keeps the shop's records in SQLite or on a
database server reached through ODBC.
.
The package holds the desktop program, helixor-cli (the same work without
windows) and helixor-sim (simulated instruments, to try it all without
hardware).")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A Debug build is packaged as it is tested, without its debugging data.
set(CPACK_STRIP_FILES ON)
# The package's files are the installation's own, whatever prefix the build
# folder was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The packages owning files loaded at run time. Each is a dependency, except
# the database server's ODBC driver: a shop on SQLite or SQL Server does not
# need it, so it is recommended.
function(_helixor_owning_package file out)
  set(${out} "" PARENT_SCOPE)
  if(NOT file OR NOT EXISTS "${file}")
    return()
  endif()
  find_program(DPKG_QUERY dpkg-query)
  if(NOT DPKG_QUERY)
    return()
  endif()
  get_filename_component(_real "${file}" REALPATH)
  foreach(_path "${file}" "${_real}")
    execute_process(COMMAND ${DPKG_QUERY} -S "${_path}" OUTPUT_VARIABLE _owner
      ERROR_QUIET RESULT_VARIABLE _rc OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(_rc EQUAL 0)
      # "libqt6sql6-sqlite:amd64: /usr/lib/...": the name, without its architecture.
      string(REGEX REPLACE "^([^:,]+).*" "\\1" _owner "${_owner}")
      set(${out} "${_owner}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The file of an imported Qt target (a library or a plugin).
function(_helixor_plugin_file target out)
  set(${out} "" PARENT_SCOPE)
  # Debian's Qt loads no plugin targets with its modules; each plugin has a
  # package configuration of its own beside its module's.
  if(NOT TARGET ${target} AND ARGN)
    string(REPLACE "Qt6::" "Qt6" _config ${target})
    find_package(${_config} QUIET CONFIG HINTS ${Qt6${ARGN}_DIR})
  endif()
  if(TARGET ${target})
    foreach(_property IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_NONE IMPORTED_LOCATION)
      get_target_property(_file ${target} ${_property})
      if(_file)
        set(${out} "${_file}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endif()
endfunction()

# Packages already named by the libraries the programs link: a plugin that
# comes with one of them (the window system plugin with QtGui on Debian) adds
# nothing.
set(_linked)
foreach(_library Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Multimedia)
  _helixor_plugin_file(${_library} _file)
  _helixor_owning_package("${_file}" _package)
  list(APPEND _linked ${_package})
endforeach()
set(_depends)
foreach(_plugin
    "Qt6::QSQLiteDriverPlugin|Sql"
    "Qt6::QODBCDriverPlugin|Sql"
    "Qt6::QXcbIntegrationPlugin|Gui"
    "Qt6::QGstreamerMediaPlugin|Multimedia")
  string(REPLACE "|" ";" _plugin "${_plugin}")
  list(GET _plugin 0 _target)
  list(GET _plugin 1 _component)
  _helixor_plugin_file(${_target} _file ${_component})
  _helixor_owning_package("${_file}" _package)
  if(NOT _package)
    message(STATUS "Packaging: no package found for ${_target}")
  elseif(NOT _package IN_LIST _linked)
    list(APPEND _depends ${_package})
  endif()
endforeach()
list(REMOVE_DUPLICATES _depends)
list(JOIN _depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

# unixODBC finds the driver through odbcinst.ini; the file is where psqlODBC
# puts it on this architecture.
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE _multiarch
  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
_helixor_owning_package("/usr/lib/${_multiarch}/odbc/psqlodbcw.so" _postgres_driver)
if(_postgres_driver)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${_postgres_driver})
else()
  message(STATUS "Packaging: the PostgreSQL ODBC driver is not installed here")
endif()

# Debian's documentation files: the copyright notice and the changelog.
string(TIMESTAMP HELIXOR_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(_doc ${CMAKE_BINARY_DIR}/packaging/doc)
configure_file(${PROJECT_SOURCE_DIR}/data/packaging/changelog.in ${_doc}/changelog @ONLY)
find_program(GZIP gzip)
if(GZIP)
  execute_process(COMMAND ${GZIP} -9nf -k ${_doc}/changelog)
  install(FILES ${_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/helixor)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/helixor)

include(CPack)
