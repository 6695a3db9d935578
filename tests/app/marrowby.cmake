# Marrowby launched the way a tester would: from the login screen and directly, through its
# privacy gate, again on the next launch, and played by scripted taps.
set(marrowby_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
set(marrowby_scripts ${CMAKE_CURRENT_SOURCE_DIR}/app)
add_test(NAME app_marrowby_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_marrowby_from_login
         -DFRAMES=200 -DSCRIPT=${marrowby_scripts}/marrowby_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMarrowby\;Dialog:DialogMarrowbyPrivacyPolicy" ${marrowby_check})
add_test(NAME app_marrowby_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_marrowby_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Marrowby"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMarrowby\;Dialog:DialogMarrowbyPrivacyPolicy" ${marrowby_check})
add_test(NAME app_marrowby_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_marrowby_privacy
         -DFRAMES=300 -DSCRIPT=${marrowby_scripts}/marrowby_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMarrowby" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogMarrowbyPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${marrowby_check})
add_test(NAME app_marrowby_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_marrowby_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${marrowby_scripts}/marrowby_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMarrowby" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogMarrowbyPrivacyPolicy" ${marrowby_check})
# The scripted play under a fixed seed (the refilled tiles are random): every tap is handled
# without a failure reaching the error pipeline (which would fail the run and open the error
# dialog), and the scene at the end shows what the taps did: the enemy of row 3 was killed, the
# one of row 1 walked from column 1 to column 4 in three turns, the one of row 5 waits before its
# hole on column 1. The same script runs in-process in test_marrowby, which also checks the
# health and the turn count.
add_test(NAME app_marrowby_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_marrowby_play
         -DFRAMES=2000 -DSCRIPT=${marrowby_scripts}/marrowby_play.script "-DARGS=--set\;GameId=Marrowby\;--seed\;7"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMarrowby"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogMarrowbyPrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_SCENE_COUNT=Monstro:2\;MarrowbyChar:1"
         "-DEXPECT_SCENE_OBJECT=Monstro@4500,0,866\;Monstro@1500,0,4330" ${marrowby_check})
set_tests_properties(app_marrowby_from_login app_marrowby_direct app_marrowby_confirm_privacy app_marrowby_next_launch
                     app_marrowby_play PROPERTIES TIMEOUT 180)
set_tests_properties(app_marrowby_confirm_privacy PROPERTIES FIXTURES_SETUP marrowby_confirmed)
set_tests_properties(app_marrowby_next_launch PROPERTIES FIXTURES_REQUIRED marrowby_confirmed)
