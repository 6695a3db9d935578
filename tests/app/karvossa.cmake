# Karvossa launched the way a tester would: from the login screen and directly, through its
# privacy gate, again on the next launch, and its first level solved by scripted taps.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Karvossa" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/karvossa_${kind}.script "${text}")
endforeach()
set(karvossa_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_karvossa_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_karvossa_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/karvossa_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenKarvossa\;Dialog:DialogKarvossaPrivacyPolicy" ${karvossa_check})
add_test(NAME app_karvossa_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_karvossa_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Karvossa"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenKarvossa\;Dialog:DialogKarvossaPrivacyPolicy" ${karvossa_check})
add_test(NAME app_karvossa_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_karvossa_privacy
         -DFRAMES=300 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/karvossa_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenKarvossa" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogKarvossaPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${karvossa_check})
add_test(NAME app_karvossa_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_karvossa_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/karvossa_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenKarvossa" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogKarvossaPrivacyPolicy" ${karvossa_check})
set_tests_properties(app_karvossa_confirm_privacy PROPERTIES FIXTURES_SETUP karvossa_confirmed)
set_tests_properties(app_karvossa_next_launch PROPERTIES FIXTURES_REQUIRED karvossa_confirmed)

# The solved level (karvossa_play.script, two of its moves made while a clearing runs): no
# failure reached the error pipeline, the counter shows all 16 items, no item widget or face is
# left in the scene, the stored record holds the confirmation and the outbox that event alone.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/karvossa_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(READ ${WORK}/ui.json ui)
if(NOT ui MATCHES "\"text\": \"16\"")
  message(FATAL_ERROR "expected the counter at 16 in the view dump:\n${ui}")
endif()
file(READ ${WORK}/scene.json scene)
if(scene MATCHES "/WidgetItem\"" OR scene MATCHES "/Face [a-z]")
  message(FATAL_ERROR "an item widget or a face is left in the scene dump")
endif()
file(READ ${WORK}/data/attribution-outbox.jsonl outbox)
string(REGEX MATCHALL "\"EventName\":\"[A-Za-z]+\"" events "${outbox}")
if(NOT events STREQUAL "\"EventName\":\"ConfirmPrivacyPolicy\"")
  message(FATAL_ERROR "expected ConfirmPrivacyPolicy alone in the analytics outbox, found ${events}")
endif()
file(STRINGS ${WORK}/data/prefs.sqlite lines)
string(JOIN "\n" record ${lines})
if(NOT record MATCHES "\"IsPrivacyPolicyConfirmed\": true")
  message(FATAL_ERROR "expected the confirmation in the stored record:\n${record}")
endif()
]==])
add_test(NAME app_karvossa_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_karvossa_play -DFRAMES=3000
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/karvossa_play.script
         "-DARGS=--seed\;5\;--set\;GameId=Karvossa\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenKarvossa"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogKarvossaPrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_SCENE_COUNT=WidgetItem:0\;WidgetCollectedItem:0\;WidgetShelfLeft:3"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/karvossa_play_check.cmake)
set_tests_properties(app_karvossa_from_login app_karvossa_direct app_karvossa_confirm_privacy app_karvossa_next_launch
                     app_karvossa_play PROPERTIES TIMEOUT 300)
