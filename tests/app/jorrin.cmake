# Jorrin, launched the way a tester would: from the login screen and directly, through its
# privacy gate (the next launch opens the screen alone), and played with a finger held over each
# sector of level 0.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Jorrin" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/jorrin_${kind}.script "${text}")
endforeach()
set(jorrin_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_jorrin_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_jorrin_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/jorrin_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenJorrin\;Dialog:DialogJorrinPrivacyPolicy"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogJorrinSoftTutorial" ${jorrin_check})
add_test(NAME app_jorrin_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_jorrin_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Jorrin"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenJorrin\;Dialog:DialogJorrinPrivacyPolicy" ${jorrin_check})
add_test(NAME app_jorrin_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_jorrin_privacy
         -DFRAMES=300 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/jorrin_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenJorrin\;Dialog:DialogJorrinSoftTutorial"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogJorrinPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${jorrin_check})
add_test(NAME app_jorrin_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_jorrin_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/jorrin_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenJorrin"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogJorrinPrivacyPolicy\;Dialog:DialogJorrinSoftTutorial" ${jorrin_check})
set_tests_properties(app_jorrin_confirm_privacy PROPERTIES FIXTURES_SETUP jorrin_confirmed)
set_tests_properties(app_jorrin_next_launch PROPERTIES FIXTURES_REQUIRED jorrin_confirmed)

# The played run under a fixed seed (the pieces' offsets and the win pair are drawn): the gate,
# the first touch ending the tutorial, both sectors of level 0 filled in their colours, Complete,
# Continue. At the end the scene holds the next form and no piece, the screen reads 0% with the
# next level's colour buttons; the outbox and the stored record show level 0 completed.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/jorrin_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(READ ${WORK}/data/attribution-outbox.jsonl outbox)
foreach(expected
    [=["EventName":"ConfirmPrivacyPolicy"]=]
    [=["EventName":"CompleteTutorial","Values":{}]=]
    [=["EventName":"ClickContinue","Values":{"level":"0"}]=]
    [=["EventName":"CompleteLevel","Values":{"level":"0"}]=])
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
]==])
add_test(NAME app_jorrin_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_jorrin_play -DFRAMES=1200
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/jorrin_play.script
         "-DARGS=--seed\;7\;--set\;GameId=Jorrin\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenJorrin\;Dialog:DialogJorrinSoftTutorial"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogJorrinPrivacyPolicy\;Dialog:DialogJorrinWin\;Error:DialogSystemError"
         "-DEXPECT_TEXT_SHOWN=ScreenJorrin:0%"
         "-DEXPECT_SCENE_COUNT=StarForm:1\;HeartForm:0\;Ball:0\;WidgetColorYellow:1\;WidgetColorOrange:1\;WidgetColorRed:0\;WidgetColorPink:0"
         "-DEXPECT_MATERIAL=StarFormRef/Part0@YellowMat\;StarFormRef/Part1@OrangeMat"
         "-DEXPECT_SCENE_ACTIVE=ColorHolder:false"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/jorrin_play_check.cmake)
set_tests_properties(app_jorrin_from_login app_jorrin_direct app_jorrin_confirm_privacy app_jorrin_next_launch app_jorrin_play
                     PROPERTIES TIMEOUT 300)
