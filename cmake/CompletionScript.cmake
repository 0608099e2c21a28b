# Captures the completion script that the built program prints for one shell.
#   cmake -DCLI=<program> -DSHELL_NAME=bash|zsh|fish -DOUTPUT=<file> -P CompletionScript.cmake
# The script is the command's result on standard output; it needs no token.
# The user's MARROWLAKE_* settings are dropped all the same, so that the file
# cannot depend on who built it, and standard error must stay empty.
foreach(var CLI SHELL_NAME OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CompletionScript.cmake: ${var} is not set")
  endif()
endforeach()

foreach(var MARROWLAKE_API_TOKEN MARROWLAKE_ENVIRONMENT MARROWLAKE_VERBOSE MARROWLAKE_API_URL
            MARROWLAKE_OUTPUT_FORMAT MARROWLAKE_OUTPUT_FIELDS)
  unset(ENV{${var}})
endforeach()

execute_process(
  COMMAND ${CLI} completion ${SHELL_NAME}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE script
  ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLI} completion ${SHELL_NAME} failed (${status}):\n${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "${CLI} completion ${SHELL_NAME} wrote to standard error:\n${err}")
endif()
if(script STREQUAL "" OR NOT script MATCHES "marrowlake-cli")
  message(FATAL_ERROR "${CLI} completion ${SHELL_NAME} printed no script:\n${script}")
endif()

file(WRITE "${OUTPUT}" "${script}")
