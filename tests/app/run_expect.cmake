cmake_minimum_required(VERSION 3.25)
# Runs the host headless on its own data directory and checks how the run ended: the exit code,
# what it printed, what the log file says in which order, and what the data directory holds.
#   -DGAMEHOST=<exe> -DWORK=<dir> [-DARGS=<args separated by ;>] [-DSCRIPT=<file>] [-DFRAMES=<n>]
#   [-DEXIT=<code>|nonzero]                 (default 0)
#   [-DEXPECT_OUTPUT=<regex>;...]           each must match standard output plus error
#   [-DEXPECT_NO_OUTPUT=<regex>;...]        none may match
#   [-DEXPECT_LOG_ORDER=<text>;...]         these texts stand in the log file in this order
#   [-DEXPECT_DATA=<glob>;...]              each matches at least one file in the data directory
#   [-DEXPECT_NO_DATA=<glob>;...]           none matches any file there
#   [-DEXPECT_OUTSIDE_NONE=<glob>]          no file matching this glob exists under WORK outside
#                                           the data directory
#   [-DSETUP=<mode>] prepares the data directory first:
#       garbage-store    prefs.sqlite is text, not a database
#       truncated-store  a real store cut to its first 100 bytes
#       readonly-store   a real store made read-only (the folder stays writable)
#       second-host      a first host runs on the same data directory meanwhile
# ARGS may name the data directory as @DATA@.
foreach(listArgument ARGS EXPECT_OUTPUT EXPECT_NO_OUTPUT EXPECT_LOG_ORDER EXPECT_DATA EXPECT_NO_DATA)
  if(DEFINED ${listArgument})
    string(REPLACE "\\;" ";" ${listArgument} "${${listArgument}}")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(data ${WORK}/data)

if(SETUP MATCHES "^(truncated|readonly)-store$")
  # A real store first, from a clean run.
  execute_process(COMMAND ${GAMEHOST} --headless --frames 5 --data-dir ${data} RESULT_VARIABLE made OUTPUT_QUIET ERROR_QUIET)
  if(NOT made EQUAL 0 OR NOT EXISTS ${data}/prefs.sqlite)
    message(FATAL_ERROR "could not make a store to break (exit ${made})")
  endif()
  file(GLOB oldLogs ${data}/*Log_*.log)
  file(REMOVE ${oldLogs} ${data}/prefs.sqlite-wal ${data}/prefs.sqlite-shm)
  if(SETUP STREQUAL "truncated-store")
    file(READ ${data}/prefs.sqlite head LIMIT 100 HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" head "${head}")
    file(REMOVE ${data}/prefs.sqlite)
    execute_process(COMMAND printf "${head}" OUTPUT_FILE ${data}/prefs.sqlite)
  else()
    file(CHMOD ${data}/prefs.sqlite PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  endif()
elseif(SETUP STREQUAL "garbage-store")
  file(WRITE ${data}/prefs.sqlite "these are not the bytes of a database\n")
endif()

string(REPLACE "@DATA@" "${data}" ARGS "${ARGS}")
set(command ${GAMEHOST} --headless --data-dir ${data})
if(DEFINED FRAMES)
  list(APPEND command --frames ${FRAMES})
endif()
if(SCRIPT)
  list(APPEND command --script ${SCRIPT})
endif()
list(APPEND command ${ARGS})

if(SETUP STREQUAL "second-host")
  # The first host holds the folder for a while; the second starts once it surely runs.
  # Stopped by an interrupt, as a player's Ctrl+C would, once the second has surely been refused.
  execute_process(COMMAND sh -c "timeout -s INT 12 \"$0\" \"$@\" >/dev/null 2>&1" ${GAMEHOST} --headless --data-dir ${data}
                  COMMAND sh -c "sleep 3; exec \"$0\" \"$@\" </dev/null" ${command}
                  RESULTS_VARIABLE results OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 60)
  list(GET results 1 result)
else()
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
endif()

if(NOT DEFINED EXIT)
  set(EXIT 0)
endif()
if(EXIT STREQUAL "nonzero")
  if(result EQUAL 0 OR NOT result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "expected a non-zero exit, got '${result}'\n${output}")
  endif()
elseif(NOT result STREQUAL EXIT)
  message(FATAL_ERROR "expected exit ${EXIT}, got '${result}'\n${output}")
endif()

foreach(pattern ${EXPECT_OUTPUT})
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "expected output matching '${pattern}':\n${output}")
  endif()
endforeach()
foreach(pattern ${EXPECT_NO_OUTPUT})
  if(output MATCHES "${pattern}")
    message(FATAL_ERROR "did not expect output matching '${pattern}':\n${output}")
  endif()
endforeach()

if(EXPECT_LOG_ORDER)
  file(GLOB logs ${data}/*Log_*.log)
  if(NOT logs)
    message(FATAL_ERROR "no log file in ${data}")
  endif()
  set(content "")
  foreach(log ${logs})
    file(READ ${log} part)
    string(APPEND content "${part}")
  endforeach()
  set(from 0)
  foreach(text ${EXPECT_LOG_ORDER})
    string(SUBSTRING "${content}" ${from} -1 rest)
    string(FIND "${rest}" "${text}" at)
    if(at LESS 0)
      message(FATAL_ERROR "expected '${text}' in the log after offset ${from}:\n${content}")
    endif()
    string(LENGTH "${text}" length)
    math(EXPR from "${from} + ${at} + ${length}")
  endforeach()
endif()

foreach(pattern ${EXPECT_DATA})
  file(GLOB found ${data}/${pattern})
  if(NOT found)
    file(GLOB all RELATIVE ${data} ${data}/*)
    message(FATAL_ERROR "expected a file ${pattern} in the data directory, found: ${all}")
  endif()
endforeach()
foreach(pattern ${EXPECT_NO_DATA})
  file(GLOB found ${data}/${pattern})
  if(found)
    message(FATAL_ERROR "did not expect ${found} in the data directory")
  endif()
endforeach()
if(EXPECT_OUTSIDE_NONE)
  file(GLOB_RECURSE found ${WORK}/${EXPECT_OUTSIDE_NONE})
  list(FILTER found EXCLUDE REGEX "^${data}/")
  if(found)
    message(FATAL_ERROR "the run wrote outside its data directory: ${found}")
  endif()
endif()
