# Skelmar launched the way a tester would: from the login screen and directly, through its
# privacy gate, again on the next launch, and played by scripted swipes through the first deck.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Skelmar" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/skelmar_${kind}.script "${text}")
endforeach()
set(skelmar_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_skelmar_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_skelmar_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/skelmar_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenSkelmar\;Dialog:DialogSkelmarPrivacyPolicy" ${skelmar_check})
add_test(NAME app_skelmar_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_skelmar_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Skelmar"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenSkelmar\;Dialog:DialogSkelmarPrivacyPolicy" ${skelmar_check})
add_test(NAME app_skelmar_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_skelmar_privacy
         -DFRAMES=300 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/skelmar_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenSkelmar" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogSkelmarPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${skelmar_check})
add_test(NAME app_skelmar_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_skelmar_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/skelmar_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenSkelmar" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogSkelmarPrivacyPolicy" ${skelmar_check})
set_tests_properties(app_skelmar_confirm_privacy PROPERTIES FIXTURES_SETUP skelmar_confirmed)
set_tests_properties(app_skelmar_next_launch PROPERTIES FIXTURES_REQUIRED skelmar_confirmed)

# The played runs, under a seed (the win picture is drawn at random). The first ends with the
# win dialog still open after the back key and a tap beside it; the second goes on with Continue
# into the next level. Each checks the texts of the view dump, the analytics outbox and the
# stored record after the usual checks of the run.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/skelmar_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(READ ${WORK}/ui.json ui)
string(REPLACE "\\;" ";" EXPECT_UI_TEXTS "${EXPECT_UI_TEXTS}")
foreach(expected ${EXPECT_UI_TEXTS})
  string(FIND "${ui}" "\"${expected}\"" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected the text '${expected}' in the view dump:\n${ui}")
  endif()
endforeach()
file(READ ${WORK}/data/attribution-outbox.jsonl outbox)
set(events "")
string(REGEX MATCHALL "\"EventName\":\"[A-Za-z]+\",\"Values\":{[^}]*}" events "${outbox}")
string(JOIN "\n" events ${events})
if(NOT events STREQUAL "${EXPECT_EVENTS}")
  message(FATAL_ERROR "expected the events\n${EXPECT_EVENTS}\nin the analytics outbox, found\n${events}")
endif()
file(STRINGS ${WORK}/data/prefs.sqlite lines)
string(JOIN "\n" record ${lines})
if(NOT record MATCHES "${EXPECT_RECORD}")
  message(FATAL_ERROR "expected ${EXPECT_RECORD} in the stored record:\n${record}")
endif()
]==])
set(skelmar_play -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
    -P ${CMAKE_CURRENT_BINARY_DIR}/app/skelmar_play_check.cmake)
set(skelmar_first_deck
    "\"EventName\":\"ConfirmPrivacyPolicy\",\"Values\":{}\n\"EventName\":\"CompleteLevel\",\"Values\":{\"level\":\"0\"}")
add_test(NAME app_skelmar_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_skelmar_play -DFRAMES=900
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/skelmar_play.script
         "-DARGS=--seed\;7\;--set\;GameId=Skelmar\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenSkelmar\;Dialog:DialogSkelmarWin"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogSkelmarPrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_UI_TEXTS=5/5\;Right answers: 4 of 5" "-DEXPECT_EVENTS=${skelmar_first_deck}"
         "-DEXPECT_RECORD=\"Level\": 0," ${skelmar_play})
add_test(NAME app_skelmar_continue COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_skelmar_continue -DFRAMES=900
         -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/skelmar_continue_all.script
         "-DARGS=--seed\;7\;--set\;GameId=Skelmar\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenSkelmar"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogSkelmarWin\;Dialog:DialogSkelmarPrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_UI_TEXTS=1/6\;6*7"
         "-DEXPECT_EVENTS=${skelmar_first_deck}\n\"EventName\":\"ClickContinue\",\"Values\":{\"level\":\"0\"}"
         "-DEXPECT_RECORD=\"Level\": 1,[ \n]*\"InVirtualMode\": false" ${skelmar_play})
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/skelmar_play.script skelmar_deck)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/skelmar_continue.script skelmar_continue)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/skelmar_continue_all.script "${skelmar_deck}${skelmar_continue}")
set_tests_properties(app_skelmar_from_login app_skelmar_direct app_skelmar_confirm_privacy app_skelmar_next_launch app_skelmar_play
                     app_skelmar_continue PROPERTIES TIMEOUT 300)
