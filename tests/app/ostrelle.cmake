# Ostrelle, launched the way a tester would: from the login screen and directly, through its
# privacy gate (the next launch opens the screen alone), and played by moving the pointer onto
# a bubble and off it again while the head follows.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Ostrelle" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/ostrelle_${kind}.script "${text}")
endforeach()
set(ostrelle_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_ostrelle_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_ostrelle_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/ostrelle_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenOstrelle\;Dialog:DialogOstrellePrivacyPolicy" ${ostrelle_check})
add_test(NAME app_ostrelle_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_ostrelle_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Ostrelle"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenOstrelle\;Dialog:DialogOstrellePrivacyPolicy" ${ostrelle_check})
add_test(NAME app_ostrelle_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_ostrelle_privacy
         -DFRAMES=300 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/ostrelle_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenOstrelle" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogOstrellePrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${ostrelle_check})
add_test(NAME app_ostrelle_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_ostrelle_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/ostrelle_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenOstrelle" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogOstrellePrivacyPolicy" ${ostrelle_check})
set_tests_properties(app_ostrelle_confirm_privacy PROPERTIES FIXTURES_SETUP ostrelle_confirmed)
set_tests_properties(app_ostrelle_next_launch PROPERTIES FIXTURES_REQUIRED ostrelle_confirmed)

# The pointer on the middle bubble: it alone is lit, and the neck has turned half its sideways
# limit (the z angle following the y angle a frame later). Then off to the lower left: no
# bubble lit, the neck turned down only. Both runs pass the gate, so record and outbox hold the
# confirmation.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/ostrelle_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(READ ${WORK}/data/attribution-outbox.jsonl outbox)
string(FIND "${outbox}" [=["EventName":"ConfirmPrivacyPolicy"]=] at)
if(at LESS 0)
  message(FATAL_ERROR "expected ConfirmPrivacyPolicy in the analytics outbox:\n${outbox}")
endif()
file(STRINGS ${WORK}/data/prefs.sqlite lines)
string(JOIN "\n" record ${lines})
string(FIND "${record}" [=["IsPrivacyPolicyConfirmed": true]=] at)
if(at LESS 0)
  message(FATAL_ERROR "expected the confirmation in the stored record:\n${record}")
endif()
]==])
set(ostrelle_bubble "ScreenOstrelle/ContainerBubbles/WidgetButtonSelector")
add_test(NAME app_ostrelle_hover_on COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_ostrelle_hover_on -DFRAMES=120
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/ostrelle_hover_on.script
         "-DARGS=--seed\;3\;--set\;GameId=Ostrelle\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenOstrelle" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogOstrellePrivacyPolicy"
         "-DEXPECT_SCENE_ACTIVE=${ostrelle_bubble}2/SelectorInside:true\;${ostrelle_bubble}0/SelectorInside:false\;${ostrelle_bubble}1/SelectorInside:false\;${ostrelle_bubble}3/SelectorInside:false\;${ostrelle_bubble}4/SelectorInside:false"
         "-DEXPECT_SCENE_EULER=Neck@0,-22500,-22500~150"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/ostrelle_play_check.cmake)
add_test(NAME app_ostrelle_hover_off COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_ostrelle_hover_off -DFRAMES=140
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/ostrelle_hover_off.script
         "-DARGS=--seed\;3\;--set\;GameId=Ostrelle\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenOstrelle"
         "-DEXPECT_SCENE_ACTIVE=${ostrelle_bubble}2/SelectorInside:false"
         "-DEXPECT_SCENE_EULER=Neck@-14578,0,0~150"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/ostrelle_play_check.cmake)
set_tests_properties(app_ostrelle_from_login app_ostrelle_direct app_ostrelle_confirm_privacy app_ostrelle_next_launch
                     app_ostrelle_hover_on app_ostrelle_hover_off PROPERTIES TIMEOUT 300)
