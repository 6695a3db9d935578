# The host itself under the conditions a tester provokes: platform signals, the console inside a
# module, bad input on the command line and in the data directory, a second host.
set(host_expect -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_expect.cmake)
set(host_scripts ${CMAKE_CURRENT_SOURCE_DIR}/app)

add_test(NAME app_console_in_module COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_console_in_module
         -DSCRIPT=${host_scripts}/console_in_module.script "-DARGS=--set\;GameId=Template\;--set\;DebugConsoleAvailable=true"
         "-DEXPECT_NO_OUTPUT=Unknown command" ${host_expect})
add_test(NAME app_pause_schedules_and_resume_cancels COMMAND ${CMAKE_COMMAND}
         -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_pause_resume -DSCRIPT=${host_scripts}/pause_resume.script
         "-DARGS=--set\;GameId=Template"
         "-DEXPECT_LOG_ORDER=Canceling All Notifications\;Schedule notificationId: 1000, channelId: Default\;Canceling All Notifications\;System generated Low Memory warning"
         ${host_expect})
set_tests_properties(app_console_in_module app_pause_schedules_and_resume_cancels PROPERTIES TIMEOUT 120)

# A broken store is kept aside and the host starts on a fresh one, saying so in its log.
foreach(kind garbage truncated)
  add_test(NAME app_${kind}_store_is_kept_aside COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_${kind}_store
           -DSETUP=${kind}-store -DFRAMES=60
           "-DEXPECT_DATA=prefs.sqlite\;prefs.sqlite.unreadable-*"
           "-DEXPECT_LOG_ORDER=could not be read\;a fresh store was started" ${host_expect})
endforeach()
# A second host on the same data directory is told so and leaves; the first one runs on.
add_test(NAME app_second_host_is_refused COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_second_host
         -DSETUP=second-host -DFRAMES=10 -DEXIT=nonzero "-DEXPECT_OUTPUT=another gamehost is running on the data directory"
         ${host_expect})
# Settings that can't apply end the run at once with the reason, as other argument errors do.
add_test(NAME app_game_id_outside_the_data_directory COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_game_id
         -DFRAMES=10 "-DARGS=--set\;GameId=../escaped/" -DEXIT=2 "-DEXPECT_OUTPUT=GameId '../escaped/' is not a plain name"
         -DEXPECT_OUTSIDE_NONE=*Log_*.log ${host_expect})
add_test(NAME app_unknown_setting COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_unknown_setting
         "-DARGS=--set\;Nonexistent=1" -DEXIT=2 "-DEXPECT_OUTPUT=Unknown setting 'Nonexistent'" ${host_expect})
add_test(NAME app_malformed_setting COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_malformed_setting
         "-DARGS=--set\;SendAnalytics=banana" -DEXIT=2 "-DEXPECT_OUTPUT=banana" ${host_expect})
# Tester input that can't be honoured fails the run with the path or line.
add_test(NAME app_unwritable_dump COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_unwritable_dump -DFRAMES=5
         "-DARGS=--dump-ui\;@DATA@/missing/ui.json\;--dump-scene\;@DATA@/missing/scene.json" -DEXIT=nonzero
         "-DEXPECT_OUTPUT=can't write the dump .*missing/ui.json\;can't write the dump .*missing/scene.json" ${host_expect})
add_test(NAME app_script_is_a_folder COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_script_folder -DFRAMES=5
         -DSCRIPT=${host_scripts} -DEXIT=nonzero "-DEXPECT_OUTPUT=not a file" ${host_expect})
add_test(NAME app_script_tap_off_screen COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_offscreen_tap
         -DSCRIPT=${host_scripts}/offscreen_tap.script -DEXIT=nonzero "-DEXPECT_OUTPUT=script line 2: tap takes X Y" ${host_expect})
set_tests_properties(app_garbage_store_is_kept_aside app_truncated_store_is_kept_aside app_second_host_is_refused
                     app_game_id_outside_the_data_directory app_unknown_setting app_malformed_setting app_unwritable_dump
                     app_script_is_a_folder app_script_tap_off_screen PROPERTIES TIMEOUT 120)
