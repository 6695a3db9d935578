cmake_minimum_required(VERSION 3.25)
# Runs the host in a window under a virtual display twice, the login screen alone and a scripted
# launch of a module, and checks the screenshots: neither blank, and the two screens different.
#   -DGAMEHOST=<exe> -DXVFB_RUN=<xvfb-run> -DCHECK=<window_smoke_check> -DWORK=<dir> -DSCRIPT=<file>
# With -DMODE=no-display it checks instead that, without --headless and without a display, the
# host says so and fails rather than crash or hang.
#   -DMODE=no-display -DGAMEHOST=<exe> -DWORK=<dir>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(MODE STREQUAL "no-display")
  unset(ENV{DISPLAY})
  unset(ENV{WAYLAND_DISPLAY})
  unset(ENV{SDL_VIDEODRIVER})
  execute_process(COMMAND ${GAMEHOST} --frames 5 --data-dir ${WORK}/data RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(result EQUAL 0 OR NOT result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "expected a plain non-zero exit, got '${result}'\n${output}\n${errors}")
  endif()
  if(NOT errors MATCHES "no display to open a window on.*--headless")
    message(FATAL_ERROR "expected a message about the missing display\n${errors}")
  endif()
  return()
endif()

# Mesa's software renderer gives an OpenGL 3.3 core context without a GPU.
set(ENV{LIBGL_ALWAYS_SOFTWARE} 1)
set(display -a -s "-screen 0 1080x1920x24")

# audio: an SDL audio driver; one that does not exist stands for a machine without sound, which
# must give a silent run, not a failed one.
function(run name audio)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=${audio} ${XVFB_RUN} ${display} ${GAMEHOST} --data-dir ${WORK}/${name}-data --screenshot ${WORK}/${name}.png ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${name} run exited with ${result}\n${output}\n${errors}")
  endif()
  if(NOT EXISTS ${WORK}/${name}.png)
    message(FATAL_ERROR "the ${name} run left no screenshot\n${output}\n${errors}")
  endif()
endfunction()

run(login no-such-driver --frames 60)
run(module dummy --frames 300 --script ${SCRIPT} --dump-ui ${WORK}/module.json)

file(READ ${WORK}/module.json dump)
string(JSON screens GET "${dump}" layers 0 views)
if(screens MATCHES "ScreenSystemLogin" OR NOT screens MATCHES "ScreenOrlesk")
  message(FATAL_ERROR "the scripted click did not load the module: ${screens}")
endif()

execute_process(COMMAND ${CHECK} ${WORK}/login.png ${WORK}/module.png RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${errors}")
endif()
