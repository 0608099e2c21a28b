# Captures the completion script that the built program prints for one shell.
#   cmake -DCLI=<program> -DSHELL_NAME=bash|zsh|fish -DOUTPUT=<file> -P CompletionScript.cmake
# The program prints the script on standard error, which it shares with its
# log lines, so the run must be free of anything that could log: the user's
# MARROWLAKE_* settings are dropped and only the token the command insists on
# is given. Standard output must stay empty.
foreach(var CLI SHELL_NAME OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CompletionScript.cmake: ${var} is not set")
  endif()
endforeach()

foreach(var MARROWLAKE_API_TOKEN MARROWLAKE_ENVIRONMENT MARROWLAKE_VERBOSE MARROWLAKE_API_URL
            MARROWLAKE_OUTPUT_FORMAT MARROWLAKE_OUTPUT_FIELDS)
  unset(ENV{${var}})
endforeach()
# Not a credential: the command only checks that some token is present.
set(ENV{MARROWLAKE_API_TOKEN} "completion-script")

execute_process(
  COMMAND ${CLI} completion ${SHELL_NAME}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE script)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLI} completion ${SHELL_NAME} failed (${status}):\n${script}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "${CLI} completion ${SHELL_NAME} wrote to standard output:\n${out}")
endif()
if(script STREQUAL "" OR NOT script MATCHES "marrowlake-cli")
  message(FATAL_ERROR "${CLI} completion ${SHELL_NAME} printed no script:\n${script}")
endif()

file(WRITE "${OUTPUT}" "${script}")
