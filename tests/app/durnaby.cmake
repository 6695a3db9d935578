# Durnaby launched the way a tester would: from the login screen and directly, through its
# privacy gate, again on the next launch, and played by a scripted drag under a seed.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Durnaby" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/durnaby_${kind}.script "${text}")
endforeach()
set(durnaby_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
set(durnaby_scripts ${CMAKE_CURRENT_BINARY_DIR}/app)
add_test(NAME app_durnaby_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_durnaby_from_login
         -DFRAMES=200 -DSCRIPT=${durnaby_scripts}/durnaby_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenDurnaby\;Dialog:DialogDurnabyPrivacyPolicy" ${durnaby_check})
# Started directly: the belt with its own material, the spring on its kinematic body, and the
# first item already riding under the gate (items come every 1.5 s).
add_test(NAME app_durnaby_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_durnaby_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Durnaby\;--seed\;6"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenDurnaby\;Dialog:DialogDurnabyPrivacyPolicy"
         "-DEXPECT_MATERIAL=Conveyor/BeltMesh@Belt"
         "-DEXPECT_COMPONENT=SpringJoint@SpringJoint:enabled\;SpringJoint@Rigidbody:enabled\;Heart@SplineFollower:enabled\;Heart@DurnabyItemBehaviour:present"
         "-DEXPECT_SCENE_COUNT=Heart:1"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Durnaby" ${durnaby_check})
add_test(NAME app_durnaby_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_durnaby_privacy
         -DFRAMES=300 -DSCRIPT=${durnaby_scripts}/durnaby_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenDurnaby" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogDurnabyPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy\;prefs.sqlite:UserState_Durnaby" ${durnaby_check})
add_test(NAME app_durnaby_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_durnaby_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${durnaby_scripts}/durnaby_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenDurnaby" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogDurnabyPrivacyPolicy" ${durnaby_check})
# Eight seconds of play under seed 6 (durnaby_play.script): five items came at 1.5 s intervals.
# The first (a Heart) reached the belt's end and is gone; the third (another Heart) was pulled
# off to the right, dropped and lies on the floor beside the belt without its follower; the
# fourth and fifth ride the belt where the path puts them. The confirmation is stored and sent,
# and nothing else is sent.
add_test(NAME app_durnaby_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_durnaby_play
         -DFRAMES=480 -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/durnaby_play.script
         "-DARGS=--set\;GameId=Durnaby\;--set\;SendAnalytics=true\;--seed\;6"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenDurnaby" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogDurnabyPrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_SCENE_COUNT=Heart:1\;Airport_box_03:1\;Airport_box_02:1\;Hand:1"
         "-DEXPECT_COMPONENT=Heart@SplineFollower:absent\;Heart@Rigidbody:enabled\;Hand@SplineFollower:enabled\;Airport_box_03@SplineFollower:enabled"
         "-DEXPECT_SCENE_NEAR=Heart@4100,0,2000~600\;Airport_box_03@-800,600,-900~100\;Hand@-1600,600,7200~100"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy\;prefs.sqlite:UserState_Durnaby"
         "-DEXPECT_NO_FILE_CONTAINS=attribution-outbox.jsonl:CompleteLevel\;attribution-outbox.jsonl:Test"
         ${durnaby_check})
set_tests_properties(app_durnaby_from_login app_durnaby_direct app_durnaby_confirm_privacy app_durnaby_next_launch app_durnaby_play
                     PROPERTIES TIMEOUT 180)
set_tests_properties(app_durnaby_confirm_privacy PROPERTIES FIXTURES_SETUP durnaby_confirmed)
set_tests_properties(app_durnaby_next_launch PROPERTIES FIXTURES_REQUIRED durnaby_confirmed)
