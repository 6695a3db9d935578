# Pendrix, launched the way a tester would: from the login screen and directly, through its
# privacy gate (the next launch opens the screen and the soft tutorial only), and played by taps
# through every authored stage into a generated one.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Pendrix" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/pendrix_${kind}.script "${text}")
endforeach()
set(pendrix_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_pendrix_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_pendrix_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/pendrix_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenPendrix\;Dialog:DialogSoftTutorial\;Dialog:DialogPrivacyPolicy" ${pendrix_check})
add_test(NAME app_pendrix_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_pendrix_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Pendrix"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenPendrix\;Dialog:DialogPrivacyPolicy"
         "-DEXPECT_TEXT_SHOWN=ScreenPendrix:Restart\;ScreenPendrix:No Ads"
         "-DEXPECT_TEXT_HIDDEN=ScreenPendrix:Continue\;ScreenPendrix:Undo\;DialogPrivacyPolicy:Play" ${pendrix_check})
add_test(NAME app_pendrix_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_pendrix_privacy
         -DFRAMES=300 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/pendrix_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenPendrix" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${pendrix_check})
add_test(NAME app_pendrix_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_pendrix_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/pendrix_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenPendrix\;Dialog:DialogSoftTutorial" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogPrivacyPolicy"
         ${pendrix_check})
set_tests_properties(app_pendrix_confirm_privacy PROPERTIES FIXTURES_SETUP pendrix_confirmed)
set_tests_properties(app_pendrix_next_launch PROPERTIES FIXTURES_REQUIRED pendrix_confirmed)

# The played run: after the usual checks of the run, the analytics outbox and the stored record
# must show where play ended (stage 3 is the first generated stage after three authored ones).
# The script taps the generated stage's slots too, so the run is seeded: the seed decides that
# stage, and pendrix_play.script says what to redo when the draws change.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/pendrix_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(READ ${WORK}/data/attribution-outbox.jsonl outbox)
foreach(expected
    [=["EventName":"CompleteTutorial"]=]
    [=["EventName":"CompleteLevel","Values":{"level":"0","stage":"0"}]=]
    [=["EventName":"CompleteLevel","Values":{"level":"2","stage":"0"}]=]
    [=["EventName":"CompleteLevel","Values":{"level":"0","stage":"1"}]=]
    [=["EventName":"ClickContinue","Values":{"stage":"2"}]=]
    [=["EventName":"CompleteLevel","Values":{"level":"0","stage":"3"}]=]
    [=["EventName":"CompleteLevel","Values":{"level":"1","stage":"3"}]=]
    [=["EventName":"ClickContinue","Values":{"stage":"3"}]=])
  string(FIND "${outbox}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected ${expected} in the analytics outbox:\n${outbox}")
  endif()
endforeach()
# The key-value store is a database file; its text lines hold the stored record.
file(STRINGS ${WORK}/data/prefs.sqlite lines)
string(JOIN "\n" record ${lines})
foreach(expected [=["SoftAmount": 165]=] [=["Stage": 3,]=] [=["InVirtualMode": true]=] [=["VirtualStage": 1]=]
                 [=["IsSelectAndPlaceTutorialCompleted": true]=])
  string(FIND "${record}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected ${expected} in the stored record:\n${record}")
  endif()
endforeach()
# Stage, level and mode of one progress record: the first level of the second generated stage.
if(NOT record MATCHES "\"Stage\": 3,[ \n]*\"Level\": 0,[ \n]*\"InVirtualMode\": true,[ \n]*\"VirtualStage\": 1")
  message(FATAL_ERROR "expected stage 3, level 0 in generated stages in the stored record:\n${record}")
endif()
]==])
add_test(NAME app_pendrix_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_pendrix_play -DFRAMES=2000
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/pendrix_play.script
         "-DARGS=--seed\;7\;--set\;GameId=Pendrix\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenPendrix" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogPrivacyPolicy\;Dialog:DialogWin"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/pendrix_play_check.cmake)
set_tests_properties(app_pendrix_from_login app_pendrix_direct app_pendrix_confirm_privacy app_pendrix_next_launch app_pendrix_play
                     PROPERTIES TIMEOUT 300)
