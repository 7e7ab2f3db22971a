# Run at build time: writes a help2man include file with every helixor-cli
# command's own --help, so that the manual page has each command's options.
#   cmake -DCLI=path/to/helixor-cli -DOUTPUT=file -P CliCommandHelp.cmake

execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE _usage RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed")
endif()
string(REGEX MATCH "\nCommands:\n([^\n]+\n)+" _list "${_usage}")
string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" _names "${_list}")
if(NOT _names)
  message(FATAL_ERROR "no commands in the output of ${CLI} --help")
endif()

set(_text "[COMMANDS IN DETAIL]\n")
foreach(_name IN LISTS _names)
  string(STRIP "${_name}" _name)
  execute_process(COMMAND ${CLI} ${_name} --help OUTPUT_VARIABLE _help RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${CLI} ${_name} --help failed")
  endif()
  # Roff: a backslash is \e, and a line starting with a dot or a quote would
  # be read as a request.
  string(REPLACE "\\" "\\e" _help "${_help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" _help "${_help}")
  string(APPEND _text ".SS ${_name}\n.nf\n${_help}.fi\n")
endforeach()
file(WRITE ${OUTPUT} "${_text}")
