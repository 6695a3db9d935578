# Brathwin, launched the way a tester would: from the login screen and directly, through its
# privacy gate (the next launch opens the screen and the soft tutorial only), and played by
# holding a finger still while each pack pours.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Brathwin" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/brathwin_${kind}.script "${text}")
endforeach()
set(brathwin_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_brathwin_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brathwin_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/brathwin_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrathwin\;Dialog:DialogBrathwinPrivacyPolicy"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogBrathwinSoftTutorial" ${brathwin_check})
add_test(NAME app_brathwin_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brathwin_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Brathwin"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrathwin\;Dialog:DialogBrathwinPrivacyPolicy" ${brathwin_check})
add_test(NAME app_brathwin_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brathwin_privacy
         -DFRAMES=300 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/brathwin_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrathwin\;Dialog:DialogBrathwinSoftTutorial"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogBrathwinPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${brathwin_check})
add_test(NAME app_brathwin_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brathwin_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/brathwin_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrathwin\;Dialog:DialogBrathwinSoftTutorial"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogBrathwinPrivacyPolicy" ${brathwin_check})
set_tests_properties(app_brathwin_confirm_privacy PROPERTIES FIXTURES_SETUP brathwin_confirmed)
set_tests_properties(app_brathwin_next_launch PROPERTIES FIXTURES_REQUIRED brathwin_confirmed)

# The played run under a fixed seed (the item templates and turns are drawn): level 0 poured and
# finished, Continue, level 1's first step poured. At the end the scene holds that step's jar on
# shelf place 0 with its cashews inside it and none of level 0's jar; the outbox and the stored
# record show the level and the tutorial done.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/brathwin_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(READ ${WORK}/data/attribution-outbox.jsonl outbox)
foreach(expected
    [=["EventName":"ConfirmPrivacyPolicy"]=]
    [=["EventName":"CompleteTutorial","Values":{}]=]
    [=["EventName":"CompleteLevel","Values":{"level":"0"}]=]
    [=["EventName":"ClickContinue","Values":{"level":"0"}]=])
  string(FIND "${outbox}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected ${expected} in the analytics outbox:\n${outbox}")
  endif()
endforeach()
file(STRINGS ${WORK}/data/prefs.sqlite lines)
string(JOIN "\n" record ${lines})
foreach(expected [=["Level": 1,]=] [=["InVirtualMode": false]=] [=["IsTutorialCompleted": true]=] [=["IsPrivacyPolicyConfirmed": true]=])
  string(FIND "${record}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected ${expected} in the stored record:\n${record}")
  endif()
endforeach()
# The cashews of level 1's first step lie inside its jar, as its children.
file(READ ${WORK}/scene.json sceneDump)
string(REGEX MATCHALL "\"path\": *\"Jar_05/Cashew_0[123]\"" inside "${sceneDump}")
list(LENGTH inside insideCount)
if(insideCount LESS 15)
  message(FATAL_ERROR "expected at least 15 cashews inside Jar_05, found ${insideCount}")
endif()
]==])
add_test(NAME app_brathwin_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brathwin_play -DFRAMES=2400
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/brathwin_play.script
         "-DARGS=--seed\;7\;--set\;GameId=Brathwin\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrathwin\;Dialog:DialogBrathwinSoftTutorial"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogBrathwinPrivacyPolicy\;Dialog:DialogBrathwinWin\;Error:DialogSystemError"
         "-DEXPECT_SCENE_COUNT=Jar_05:1\;Jar_02:0"
         "-DEXPECT_SCENE_OBJECT=Jar_05@-1600,2300,2600"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/brathwin_play_check.cmake)
set_tests_properties(app_brathwin_from_login app_brathwin_direct app_brathwin_confirm_privacy app_brathwin_next_launch app_brathwin_play
                     PROPERTIES TIMEOUT 300)
