# Build helpers shared by every subsystem.
#
#   helixor_add_library(NAME SOURCES ... [LINKS ...])
#       A static logic library. Logic libraries must never link Qt6::Widgets;
#       a widget library is named *_ui and may.
#   helixor_add_test(NAME SOURCES ... [LINKS ...] [GUI] [LABELS ...] [TIMEOUT s])
#       One Qt Test executable registered with CTest, linked with the test
#       support library (tests/support). Every test gets its own
#       data and configuration folders in the build tree, so no test can touch
#       the real user's folders.
#       Fonts come from tests/fonts/fonts.conf only, so that a picture a test
#       draws does not depend on the fonts a machine has installed.

set(HELIXOR_WARNINGS -Wall -Wextra)

function(helixor_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${HELIXOR_WARNINGS})
  target_compile_definitions(${name} PUBLIC HELIXOR_VERSION_TEXT="${PROJECT_VERSION}")
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  if(NOT name MATCHES "_ui$" AND NOT name STREQUAL "helixor_app")
    get_target_property(_libs ${name} LINK_LIBRARIES)
    if(_libs AND "Qt6::Widgets" IN_LIST _libs)
      message(FATAL_ERROR "${name} is a logic library and must not link Qt6::Widgets")
    endif()
  endif()
endfunction()

function(helixor_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${HELIXOR_WARNINGS})
  target_link_libraries(${name} PRIVATE Qt6::Test helixor_test_support ${ARG_LINKS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(_home ${CMAKE_BINARY_DIR}/test-home/${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HELIXOR_DATA_DIR=${_home}/data;HELIXOR_CONFIG_DIR=${_home}/config;XDG_CONFIG_HOME=${_home}/xdg-config;XDG_DATA_HOME=${_home}/xdg-data;HELIXOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};HELIXOR_BINARY_DIR=${CMAKE_BINARY_DIR};FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/fonts/fonts.conf"
    TIMEOUT 300)
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# Adds each listed subdirectory that exists, in the given order.
macro(helixor_add_existing_subdirs)
  foreach(_dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endmacro()
