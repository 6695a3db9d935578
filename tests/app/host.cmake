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
