# Tessaly launched the way a tester would: from the login screen and directly (no privacy gate,
# nothing stored), played by taps under a fixed seed (the seed places the odd items), restarted
# by its tap area, and its one stored value written by the debug command.
foreach(kind launch_from_login)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Tessaly" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/tessaly_${kind}.script "${text}")
endforeach()
set(tessaly_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
set(tessaly_scripts ${CMAKE_CURRENT_SOURCE_DIR}/app)
add_test(NAME app_tessaly_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tessaly_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/tessaly_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenTessaly" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogTessalyPrivacyPolicy"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Tessaly" ${tessaly_check})
add_test(NAME app_tessaly_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tessaly_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Tessaly"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenTessaly" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogTessalyPrivacyPolicy"
         "-DEXPECT_SCENE_ACTIVE=ReactionDefault:true\;ReactionBad:false\;Pivot/DonutChocolate:true"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Tessaly" ${tessaly_check})
# The odd donut tapped: the first praise shows and the donut has made room for a copy.
add_test(NAME app_tessaly_praise COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tessaly_praise
         -DFRAMES=60 -DSCRIPT=${tessaly_scripts}/tessaly_praise.script "-DARGS=--set\;GameId=Tessaly\;--seed\;7"
         "-DEXPECT_SCENE_ACTIVE=ReactionGood1:true\;ReactionDefault:false\;ReactionBad:false\;Level0/CircleShelf/Pivot/DonutChocolate:false"
         "-DEXPECT_COMPONENT=Level0/CircleShelf/Pivot/DonutChocolate@BoxCollider:enabled"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Tessaly" ${tessaly_check})
# A second later the camera has moved to the tree level; a tap on a copy there shows the bad
# reaction. The same script runs in-process in test_tessaly.
add_test(NAME app_tessaly_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tessaly_play
         -DFRAMES=400 -DSCRIPT=${tessaly_scripts}/tessaly_play.script "-DARGS=--set\;GameId=Tessaly\;--seed\;7"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenTessaly" "-DEXPECT_NO_LAYER_VIEW=Error:DialogSystemError"
         "-DEXPECT_SCENE_ACTIVE=ReactionBad:true\;ReactionGood1:false\;Level0/CircleShelf/Pivot/DonutChocolate:false\;Level1/SquareShelf/Pivot/TreePointy:true"
         "-DEXPECT_SCENE_NEAR=Main Camera@14000,4400,-4200~5"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Tessaly" ${tessaly_check})
add_test(NAME app_tessaly_restart COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tessaly_restart
         -DFRAMES=200 -DSCRIPT=${tessaly_scripts}/tessaly_restart.script "-DARGS=--set\;GameId=Tessaly"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenTessaly" "-DEXPECT_LOG_CONTAINS=Restart reason: User"
         "-DEXPECT_SCENE_ACTIVE=ReactionDefault:true" ${tessaly_check})
add_test(NAME app_tessaly_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tessaly_confirm_privacy
         -DFRAMES=60 -DSCRIPT=${tessaly_scripts}/tessaly_confirm_privacy.script "-DARGS=--set\;GameId=Tessaly"
         "-DEXPECT_FILE_CONTAINS=prefs.sqlite:UserState_Tessaly_\;prefs.sqlite:\"IsPrivacyPolicyConfirmed\": true"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:Progress" ${tessaly_check})
set_tests_properties(app_tessaly_from_login app_tessaly_direct app_tessaly_praise app_tessaly_play app_tessaly_restart
                     app_tessaly_confirm_privacy PROPERTIES TIMEOUT 180)
