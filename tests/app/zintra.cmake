# Zintra launched the way a tester would: from the login screen and directly, through its
# privacy gate (the soft tutorial opens after it), again on the next launch, and played through
# three levels by scripted drags.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Zintra" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/zintra_${kind}.script "${text}")
endforeach()
set(zintra_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_zintra_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_zintra_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/zintra_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenZintra\;Dialog:DialogZintraPrivacyPolicy" ${zintra_check})
add_test(NAME app_zintra_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_zintra_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Zintra"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenZintra\;Dialog:DialogZintraPrivacyPolicy" ${zintra_check})
add_test(NAME app_zintra_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_zintra_privacy
         -DFRAMES=300 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/zintra_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenZintra\;Dialog:DialogZintraSoftTutorial" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogZintraPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${zintra_check})
add_test(NAME app_zintra_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_zintra_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/zintra_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenZintra\;Dialog:DialogZintraSoftTutorial" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogZintraPrivacyPolicy"
         ${zintra_check})
set_tests_properties(app_zintra_confirm_privacy PROPERTIES FIXTURES_SETUP zintra_confirmed)
set_tests_properties(app_zintra_next_launch PROPERTIES FIXTURES_REQUIRED zintra_confirmed)

# The played run: one wrong answer (it closes the soft tutorial), then every pair of levels 0
# and 1 and of the first generated level, with the back key and a tap beside the first win
# dialog; the outbox holds each event once in this order, the record the level, mode and score.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/zintra_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(READ ${WORK}/data/attribution-outbox.jsonl outbox)
string(REGEX MATCHALL "\"EventName\":\"[A-Za-z]+\",\"Values\":{[^}]*}" events "${outbox}")
string(JOIN "\n" events ${events})
set(expected [=["EventName":"ConfirmPrivacyPolicy","Values":{}
"EventName":"CompleteTutorial","Values":{}
"EventName":"CompleteLevel","Values":{"level":"0"}
"EventName":"ClickContinue","Values":{"level":"0"}
"EventName":"CompleteLevel","Values":{"level":"1"}
"EventName":"ClickContinue","Values":{"level":"1"}
"EventName":"CompleteLevel","Values":{"level":"2"}
"EventName":"ClickContinue","Values":{"level":"2"}]=])
if(NOT events STREQUAL expected)
  message(FATAL_ERROR "expected the events\n${expected}\nin the analytics outbox, found\n${events}")
endif()
file(STRINGS ${WORK}/data/prefs.sqlite lines)
string(JOIN "\n" record ${lines})
# 80 at the start, 3 off for the wrong answer, 5 for each of the 11 right ones.
if(NOT record MATCHES "\"Level\": 2,[ \n]*\"InVirtualMode\": true,[ \n]*\"VirtualLevel\": 1" OR NOT record MATCHES "\"CurrentIq\": 132")
  message(FATAL_ERROR "expected level 2, generated level 1 and the score 132 in the stored record:\n${record}")
endif()
]==])
add_test(NAME app_zintra_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_zintra_play -DFRAMES=1500
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/zintra_play.script
         "-DARGS=--seed\;7\;--set\;GameId=Zintra\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenZintra"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogZintraWin\;Dialog:DialogZintraSoftTutorial\;Dialog:DialogZintraPrivacyPolicy\;Error:DialogSystemError"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/zintra_play_check.cmake)
set_tests_properties(app_zintra_from_login app_zintra_direct app_zintra_confirm_privacy app_zintra_next_launch app_zintra_play
                     PROPERTIES TIMEOUT 300)
