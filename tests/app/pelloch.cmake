# Pelloch launched the way a tester would: from the login screen and directly (no privacy gate,
# nothing stored), played by a drag and the recolouring key.
foreach(kind launch_from_login)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Pelloch" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/pelloch_${kind}.script "${text}")
endforeach()
set(pelloch_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_pelloch_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_pelloch_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/pelloch_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenPelloch" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogPellochPrivacyPolicy"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Pelloch" ${pelloch_check})
add_test(NAME app_pelloch_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_pelloch_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Pelloch"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenPelloch" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogPellochPrivacyPolicy"
         "-DEXPECT_MATERIAL=Pelloch0/Body@Yellow\;Pelloch4/Body@Yellow"
         "-DEXPECT_COMPONENT=Pelloch2@Rigidbody:enabled\;Pelloch2@DuckBehaviour:present\;Water@Rigidbody:absent"
         "-DEXPECT_SCENE_NEAR=Pelloch2@0,300,200~1"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Pelloch" ${pelloch_check})
# The middle duck ends near where the finger took it; every duck is green and the last press
# says there is no yellow one left; still nothing is stored.
add_test(NAME app_pelloch_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_pelloch_play
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/pelloch_play.script "-DARGS=--set\;GameId=Pelloch\;--seed\;7"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenPelloch" "-DEXPECT_NO_LAYER_VIEW=Error:DialogSystemError"
         "-DEXPECT_MATERIAL=Pelloch0/Body@Green\;Pelloch1/Body@Green\;Pelloch2/Body@Green\;Pelloch3/Body@Green\;Pelloch4/Body@Green"
         "-DEXPECT_SCENE_NEAR=Pelloch2@1500,300,1200~400"
         "-DEXPECT_OUTPUT_CONTAINS=No more yellow Pelloch"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Pelloch" ${pelloch_check})
set_tests_properties(app_pelloch_from_login app_pelloch_direct app_pelloch_play PROPERTIES TIMEOUT 180)
