# Vextrane, launched the way a tester would: from the login screen and directly, through its
# privacy gate (the next launch opens the screen only), played under a fixed seed, and started
# again after the debug command changed the level.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Vextrane" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/vextrane_${kind}.script "${text}")
endforeach()
set(vextrane_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_vextrane_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_vextrane_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/vextrane_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenVextrane\;Dialog:DialogVextranePrivacyPolicy" ${vextrane_check})
add_test(NAME app_vextrane_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_vextrane_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Vextrane"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenVextrane\;Dialog:DialogVextranePrivacyPolicy"
         "-DEXPECT_TEXT_SHOWN=ScreenVextrane:Hold to aim, drag to turn, release to fire"
         "-DEXPECT_SCENE_COUNT=WidgetEnemyIcon:5\;WidgetBullet:3\;EnemyRifle:5" ${vextrane_check})
add_test(NAME app_vextrane_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_vextrane_privacy
         -DFRAMES=300 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/vextrane_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenVextrane" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogVextranePrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${vextrane_check})
add_test(NAME app_vextrane_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_vextrane_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/vextrane_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenVextrane" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogVextranePrivacyPolicy" ${vextrane_check})
set_tests_properties(app_vextrane_confirm_privacy PROPERTIES FIXTURES_SETUP vextrane_confirmed)
set_tests_properties(app_vextrane_next_launch PROPERTIES FIXTURES_REQUIRED vextrane_confirmed)

# The played run under a fixed seed: the first enemy killed by a steered bullet (its icon and
# one ammo icon gone, its rifle dropped to the scene root while the others still hold theirs),
# then a second shot after the kill camera (a second ammo icon gone). The outbox has the
# confirmation and the test event, and no failure reached the error pipeline.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/vextrane_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(READ ${WORK}/scene.json sceneDump)
string(REGEX MATCHALL "\"path\": *\"EnemyRifle\"" dropped "${sceneDump}")
string(REGEX MATCHALL "\"path\": *\"Enemy[A-E]/Body/EnemyRifle\"" held "${sceneDump}")
list(LENGTH dropped droppedCount)
list(LENGTH held heldCount)
if(NOT droppedCount EQUAL 1 OR NOT heldCount EQUAL 4)
  message(FATAL_ERROR "expected one rifle at the scene root and four held, found ${droppedCount} and ${heldCount}")
endif()
file(READ ${WORK}/data/attribution-outbox.jsonl outbox)
foreach(expected [=["EventName":"ConfirmPrivacyPolicy"]=] [=["EventName":"Test"]=])
  string(FIND "${outbox}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected ${expected} in the analytics outbox:\n${outbox}")
  endif()
endforeach()
]==])
add_test(NAME app_vextrane_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_vextrane_play -DFRAMES=850
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/vextrane_play.script
         "-DARGS=--seed\;7\;--set\;GameId=Vextrane\;--set\;SendAnalytics=true\;--set\;DebugConsoleAvailable=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenVextrane"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogVextranePrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_SCENE_COUNT=WidgetEnemyIcon:4\;WidgetBullet:1"
         "-DEXPECT_NO_FILE_CONTAINS=attribution-outbox.jsonl:CompleteLevel\;attribution-outbox.jsonl:CompleteTutorial"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/vextrane_play_check.cmake)

# The debug command stores the next level (the running level keeps its three shots); the next
# launch gives that level's five.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/vextrane_level_check.cmake [==[
include(${RUN_AND_CHECK})
file(STRINGS ${WORK}/data/prefs.sqlite lines)
string(JOIN "\n" record ${lines})
foreach(expected [=["Level": 1,]=] [=["InVirtualMode": false]=] [=["IsPrivacyPolicyConfirmed": true]=])
  string(FIND "${record}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected ${expected} in the stored record:\n${record}")
  endif()
endforeach()
]==])
add_test(NAME app_vextrane_change_level COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_vextrane_level -DFRAMES=120
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/vextrane_change_level.script
         "-DARGS=--set\;GameId=Vextrane\;--set\;DebugConsoleAvailable=true" "-DEXPECT_SCENE_COUNT=WidgetBullet:3"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/vextrane_level_check.cmake)
add_test(NAME app_vextrane_changed_level_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_vextrane_level
         -DKEEP_DATA=ON -DFRAMES=60 "-DARGS=--set\;GameId=Vextrane"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogVextranePrivacyPolicy" "-DEXPECT_SCENE_COUNT=WidgetBullet:5" ${vextrane_check})
set_tests_properties(app_vextrane_change_level PROPERTIES FIXTURES_SETUP vextrane_level_changed)
set_tests_properties(app_vextrane_changed_level_launch PROPERTIES FIXTURES_REQUIRED vextrane_level_changed)
set_tests_properties(app_vextrane_from_login app_vextrane_direct app_vextrane_confirm_privacy app_vextrane_next_launch app_vextrane_play
                     app_vextrane_change_level app_vextrane_changed_level_launch PROPERTIES TIMEOUT 300)
