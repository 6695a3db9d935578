# Quendra launched the way a tester would: from the login screen, directly and at the next
# launch, never behind a privacy gate and storing nothing; then a whole scripted run under a seed.
foreach(kind launch_from_login)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Quendra" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/quendra_${kind}.script "${text}")
endforeach()
set(quendra_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_quendra_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_quendra_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/quendra_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenQuendra" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogQuendraPrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Quendra" ${quendra_check})
# Direct, with analytics on: the first bucket wave is under way with its press area and its
# target; three white objects, the bucket up and the tap, belt and stand hidden.
add_test(NAME app_quendra_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_quendra_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Quendra\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenQuendra" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogQuendraPrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_TEXT_SHOWN=ScreenQuendra:Hold to dip"
         "-DEXPECT_SCENE_COUNT=PaintableObject:3"
         "-DEXPECT_SCENE_ACTIVE=PaintBucket:true\;PaintTap:false\;ConveyorLine:false\;FinalPostament:false"
         "-DEXPECT_VERTEX_COLORS=PaintableObject/Mesh@#FFFFFFFF:4000"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Quendra\;attribution-outbox.jsonl:EventName" ${quendra_check})
add_test(NAME app_quendra_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_quendra_direct -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/quendra_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenQuendra" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogQuendraPrivacyPolicy"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Quendra" ${quendra_check})
set_tests_properties(app_quendra_direct PROPERTIES FIXTURES_SETUP quendra_launched)
set_tests_properties(app_quendra_next_launch PROPERTIES FIXTURES_REQUIRED quendra_launched)

# The whole run (quendra_play.script): bucket paint and fluid paint on every object, each at its
# place on the stand, the final target shown and no control left; nothing stored, nothing sent.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/quendra_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(READ ${WORK}/scene.json sceneDump)
string(FIND "${sceneDump}" "\"sprite\": \"Universal_Target_Success\"" at)
if(at LESS 0)
  message(FATAL_ERROR "expected the final target on the screen")
endif()
foreach(control WidgetQuendraPaintBucket WidgetQuendraColorsRotator WidgetColor)
  string(FIND "${sceneDump}" "/${control}\"" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "expected no ${control} in the final wave")
  endif()
endforeach()
]==])
add_test(NAME app_quendra_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_quendra_play -DFRAMES=2100
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/quendra_play.script
         "-DARGS=--seed\;7\;--set\;GameId=Quendra\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenQuendra" "-DEXPECT_NO_LAYER_VIEW=Error:DialogSystemError"
         "-DEXPECT_SCENE_ACTIVE=FinalPostament:true\;PaintBucket:false\;PaintTap:false\;ConveyorLine:false"
         "-DEXPECT_SCENE_NEAR=PaintableObject@-1400,100,0~30\;PaintableObject@0,300,0~30\;PaintableObject@1400,100,0~30"
         "-DEXPECT_VERTEX_COLORS=PaintableObject/Mesh@#FF0000FF:200\;PaintableObject/Mesh@#FFFF00FF:200\;PaintableObject/Mesh@#0000A0FF:30\;PaintableObject/Mesh@#FFA500FF:30"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Quendra\;attribution-outbox.jsonl:EventName"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/quendra_play_check.cmake)
set_tests_properties(app_quendra_from_login app_quendra_direct app_quendra_next_launch app_quendra_play PROPERTIES TIMEOUT 300)
