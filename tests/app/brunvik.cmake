# Brunvik launched the way a tester would: from the login screen and directly, through its
# privacy gate, again on the next launch, and a bun fed to the girl by a scripted drag.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Brunvik" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/brunvik_${kind}.script "${text}")
endforeach()
set(brunvik_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
set(brunvik_scripts ${CMAKE_CURRENT_BINARY_DIR}/app)
add_test(NAME app_brunvik_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brunvik_from_login
         -DFRAMES=200 -DSCRIPT=${brunvik_scripts}/brunvik_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrunvik\;Dialog:DialogBrunvikPrivacyPolicy" ${brunvik_check})
# Started directly: three buns on the table, the head collider on, the throat channel hidden,
# and nothing stored while the gate is open.
add_test(NAME app_brunvik_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brunvik_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Brunvik\;--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrunvik\;Dialog:DialogBrunvikPrivacyPolicy"
         "-DEXPECT_SCENE_COUNT=Frumble:3"
         "-DEXPECT_COMPONENT=Frumble@SoftBody:enabled\;Frumble@MeshRenderer:enabled\;Head@SolverCollider:enabled\;Solver@FluidPhysicsUpdater:enabled"
         "-DEXPECT_SCENE_ACTIVE=SpawnPoint0/Frumble:true\;SpawnPoint1/Frumble:true\;SpawnPoint2/Frumble:true\;ThroatChannel:false\;FaceLike:false\;FaceNeutral:true"
         "-DEXPECT_MATERIAL=Frumble@Frumble"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Brunvik" ${brunvik_check})
add_test(NAME app_brunvik_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brunvik_privacy
         -DFRAMES=300 -DSCRIPT=${brunvik_scripts}/brunvik_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrunvik" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogBrunvikPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy\;attribution-outbox.jsonl:GameLaunched\;prefs.sqlite:UserState_Brunvik"
         ${brunvik_check})
# The next launch has no gate and reports the launch while it loads.
add_test(NAME app_brunvik_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brunvik_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${brunvik_scripts}/brunvik_launch_from_login.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrunvik" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogBrunvikPrivacyPolicy"
         "-DEXPECT_OUTPUT_CONTAINS=EventName GameLaunched" ${brunvik_check})
# A bun fed to the girl under a seed (brunvik_play.script), then Restart: the eaten bun was shown
# again at its start, the girl likes it, the attach point is back at her mouth and her head
# collider on again; the outbox holds the confirmation, the launch, the throw and the restart.
add_test(NAME app_brunvik_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_brunvik_play
         -DFRAMES=420 -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/brunvik_play.script
         "-DARGS=--set\;GameId=Brunvik\;--set\;SendAnalytics=true\;--seed\;5"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenBrunvik" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogBrunvikPrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_COMPONENT=SpawnPoint1/Frumble@MeshRenderer:enabled\;SpawnPoint1/Frumble@SoftBody:enabled\;Head@SolverCollider:enabled"
         "-DEXPECT_SCENE_NEAR=SpawnPoint1/Frumble@0,845,-300~5\;Attach@0,1310,640~2"
         "-DEXPECT_SCENE_ACTIVE=FaceLike:true\;FaceNeutral:false\;ThroatChannel:false"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy\;attribution-outbox.jsonl:GameLaunched\;attribution-outbox.jsonl:FrumbleThrown\;attribution-outbox.jsonl:ClickRestart\;prefs.sqlite:UserState_Brunvik"
         "-DEXPECT_OUTPUT_CONTAINS=EventName FrumbleThrown\;EventName ClickRestart"
         ${brunvik_check})
set_tests_properties(app_brunvik_from_login app_brunvik_direct app_brunvik_confirm_privacy app_brunvik_next_launch app_brunvik_play
                     PROPERTIES TIMEOUT 180)
set_tests_properties(app_brunvik_confirm_privacy PROPERTIES FIXTURES_SETUP brunvik_confirmed)
set_tests_properties(app_brunvik_next_launch PROPERTIES FIXTURES_REQUIRED brunvik_confirmed)
