# Build helpers shared by every subsystem.
#
#   helixor_add_library(NAME SOURCES ... [LINKS ...])
#       A static library. A library named *_ui (and helixor_app) is a widget
#       library; every other one is a logic library.
#   helixor_add_test(NAME SOURCES ... [LINKS ...] [GUI] [LABELS ...] [TIMEOUT s])
#       One Qt Test executable registered with CTest, linked with the test
#       support library (tests/support). GUI marks a test that drives widgets.
#       Every test gets its own data and configuration folders in the build
#       tree, so no test can touch the real user's folders.
#       Fonts come from tests/fonts/fonts.conf only, so that a picture a test
#       draws does not depend on the fonts a machine has installed.
#   helixor_allow_widgets(TARGET)
#       Marks an executable that shows windows (`helixor`).
#   helixor_check_widget_fence()
#       Called once at the end of the top-level CMakeLists.txt: no target but
#       the widget libraries, the window executable and the GUI tests may reach
#       QtWidgets or a widget library, directly or through anything it links.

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
  if(name MATCHES "_ui$" OR name STREQUAL "helixor_app")
    helixor_allow_widgets(${name})
  endif()
endfunction()

function(helixor_allow_widgets target)
  set_target_properties(${target} PROPERTIES HELIXOR_WIDGETS TRUE)
endfunction()

function(helixor_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${HELIXOR_WARNINGS})
  target_link_libraries(${name} PRIVATE Qt6::Test helixor_test_support ${ARG_LINKS})
  if(ARG_GUI)
    helixor_allow_widgets(${name})
  endif()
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

# Links the fence tolerates for now, as "from>to": each names a known breach
# and the change that removes it.
#   helixor_views>Qt6::PrintSupport: QtPrintSupport links QtWidgets; the
#     report prints on a QPrinter (page range, validity, the print dialog's
#     callback) in views/InspectionReport.cpp, which belongs in views/ui.
set(HELIXOR_FENCE_TOLERATED "helixor_views>Qt6::PrintSupport")

# Every target defined under dir and its subdirectories.
function(_helixor_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _helixor_targets_below(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# What a target links, as target names: its own link list for a target built
# here, the interface of an imported or interface target. Paths, flags and
# conditional expressions name no target and are left out.
function(_helixor_linked_targets target out)
  get_target_property(_aliased ${target} ALIASED_TARGET)
  if(_aliased)
    set(${out} ${_aliased} PARENT_SCOPE)
    return()
  endif()
  get_target_property(_type ${target} TYPE)
  get_target_property(_imported ${target} IMPORTED)
  if(_imported OR _type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_items ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(_items ${target} LINK_LIBRARIES)
  endif()
  set(_linked)
  foreach(_item IN LISTS _items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _item "${_item}")
    if(_item MATCHES "^::@" OR _item MATCHES "\\$<" OR NOT TARGET "${_item}")
      continue()
    endif()
    list(APPEND _linked "${_item}")
  endforeach()
  set(${out} ${_linked} PARENT_SCOPE)
endfunction()

function(_helixor_is_widget_target target out)
  set(_widgets FALSE)
  if(target STREQUAL "Qt6::Widgets" OR target STREQUAL "Qt::Widgets")
    set(_widgets TRUE)
  else()
    get_target_property(_marked ${target} HELIXOR_WIDGETS)
    if(_marked)
      set(_widgets TRUE)
    endif()
  endif()
  set(${out} ${_widgets} PARENT_SCOPE)
endfunction()

# The path from root to the first widget target it reaches, breadth first;
# empty when it reaches none.
function(_helixor_widget_path root out)
  set(_queue ${root})
  set(_seen ${root})
  string(MAKE_C_IDENTIFIER "${root}" _key)
  set(_path_${_key} "${root}")
  while(_queue)
    list(POP_FRONT _queue _node)
    string(MAKE_C_IDENTIFIER "${_node}" _key)
    set(_path "${_path_${_key}}")
    _helixor_linked_targets(${_node} _children)
    foreach(_child IN LISTS _children)
      if("${_node}>${_child}" IN_LIST HELIXOR_FENCE_TOLERATED OR _child IN_LIST _seen)
        continue()
      endif()
      list(APPEND _seen ${_child})
      _helixor_is_widget_target(${_child} _widgets)
      if(_widgets)
        set(${out} "${_path} -> ${_child}" PARENT_SCOPE)
        return()
      endif()
      string(MAKE_C_IDENTIFIER "${_child}" _child_key)
      set(_path_${_child_key} "${_path} -> ${_child}")
      list(APPEND _queue ${_child})
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(helixor_check_widget_fence)
  _helixor_targets_below(${CMAKE_SOURCE_DIR} _targets)
  set(_breaches)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    _helixor_is_widget_target(${_target} _widgets)
    if(_widgets)
      continue()
    endif()
    _helixor_widget_path(${_target} _path)
    if(_path)
      list(APPEND _breaches "  ${_path}")
    endif()
  endforeach()
  if(_breaches)
    list(JOIN _breaches "\n" _text)
    message(FATAL_ERROR "Only widget libraries (*_ui, helixor_app), the helixor executable and "
                        "GUI tests may reach QtWidgets; these targets must not reach QtWidgets:\n"
                        "${_text}")
  endif()
endfunction()
