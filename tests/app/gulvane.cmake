# Gulvane launched the way a tester would: from the login screen and directly, through its
# privacy gate, again on the next launch, and a whole match played by scripted joystick drags.
set(gulvane_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
set(gulvane_scripts ${CMAKE_CURRENT_SOURCE_DIR}/app)
add_test(NAME app_gulvane_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_gulvane_from_login
         -DFRAMES=200 -DSCRIPT=${gulvane_scripts}/gulvane_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenGulvane\;Dialog:DialogGulvanePrivacyPolicy" ${gulvane_check})
add_test(NAME app_gulvane_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_gulvane_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Gulvane"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenGulvane\;Dialog:DialogGulvanePrivacyPolicy" "-DEXPECT_TEXT_SHOWN=ScreenGulvane:Tap to start"
         "-DEXPECT_SCENE_COUNT=Chicken:24\;Hole1:1\;Henhouse4:1" ${gulvane_check})
add_test(NAME app_gulvane_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_gulvane_privacy
         -DFRAMES=300 -DSCRIPT=${gulvane_scripts}/gulvane_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenGulvane" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogGulvanePrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${gulvane_check})
add_test(NAME app_gulvane_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_gulvane_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${gulvane_scripts}/gulvane_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenGulvane" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogGulvanePrivacyPolicy" ${gulvane_check})
# A whole match under a fixed seed with analytics on: the player's hole is driven out through
# the flock and home by drags (gulvane_play.script), swallows chickens on the way and releases
# them into its pen; the match runs out, and the results dialog shows a row per player and the
# crown. No failure reaches the error pipeline (it would fail the run), a released chicken
# stands in the player's pen (within 2.5 m of its centre), and only the confirmation was sent.
add_test(NAME app_gulvane_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_gulvane_play
         -DFRAMES=4000 -DSCRIPT=${gulvane_scripts}/gulvane_play.script "-DARGS=--set\;GameId=Gulvane\;--set\;SendAnalytics=true\;--seed\;7"
         "-DEXPECT_LAYER_VIEW=Dialog:DialogGulvaneResults"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogGulvanePrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_TEXT_SHOWN=DialogGulvaneResults:You\;DialogGulvaneResults:Rusty\;DialogGulvaneResults:Goldie\;DialogGulvaneResults:Plum\;DialogGulvaneResults:1st"
         "-DEXPECT_SCENE_NEAR=Chicken@-5000,0,-10500~2500"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy"
         "-DEXPECT_NO_FILE_CONTAINS=attribution-outbox.jsonl:CompleteLevel\;attribution-outbox.jsonl:ClickContinue\;attribution-outbox.jsonl:CompleteTutorial"
         ${gulvane_check})
set_tests_properties(app_gulvane_from_login app_gulvane_direct app_gulvane_confirm_privacy app_gulvane_next_launch app_gulvane_play
                     PROPERTIES TIMEOUT 240)
set_tests_properties(app_gulvane_confirm_privacy PROPERTIES FIXTURES_SETUP gulvane_confirmed)
set_tests_properties(app_gulvane_next_launch PROPERTIES FIXTURES_REQUIRED gulvane_confirmed)
