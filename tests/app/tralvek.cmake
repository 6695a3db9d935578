# Tralvek launched the way a tester would: from the login screen and directly (the recipe
# chooser at every launch, nothing stored), a whole two-step drink and a one-step one played by
# scripted taps and holds of the pour button, and the privacy confirmation of the debug command
# kept for the next launch.
set(tralvek_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
set(tralvek_scripts ${CMAKE_CURRENT_SOURCE_DIR}/app)
add_test(NAME app_tralvek_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tralvek_from_login
         -DFRAMES=200 -DSCRIPT=${tralvek_scripts}/tralvek_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Dialog:DialogTralvekSelector" "-DEXPECT_NO_LAYER_VIEW=Screen:ScreenTralvek"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Tralvek" ${tralvek_check})
add_test(NAME app_tralvek_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tralvek_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Tralvek"
         "-DEXPECT_LAYER_VIEW=Dialog:DialogTralvekSelector" "-DEXPECT_NO_LAYER_VIEW=Screen:ScreenTralvek"
         "-DEXPECT_TEXT_SHOWN=DialogTralvekSelector:0\;DialogTralvekSelector:1"
         "-DEXPECT_SCENE_COUNT=TralvekMesh:1\;Bottle:1\;CreamPath:1\;SceneProvider:1"
         "-DEXPECT_SCENE_VERTICES=TralvekMesh@0"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Tralvek" ${tralvek_check})
# Under a fixed seed with analytics on: the win dialog shows and no basket is left; the glass
# holds all 26 rings of 25 vertices, the cream its 30 spiral points after the first, the ice
# its pieces and the stick its object; only the debug command's record is stored and nothing
# was sent.
add_test(NAME app_tralvek_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tralvek_play
         -DFRAMES=1300 -DSCRIPT=${tralvek_scripts}/tralvek_play.script "-DARGS=--set\;GameId=Tralvek\;--set\;SendAnalytics=true\;--seed\;7"
         "-DEXPECT_LAYER_VIEW=Dialog:DialogTralvekWin\;Screen:ScreenTralvek"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogTralvekSelector\;Error:DialogSystemError"
         "-DEXPECT_TEXT_SHOWN=DialogTralvekWin:Your drink is ready!"
         "-DEXPECT_SCENE_COUNT=Berry:0\;Mint:0\;Milk:0\;Ice:0\;Cream:0\;Stick:0\;Point 30:1\;Point 31:0\;StickIngredient:1"
         "-DEXPECT_SCENE_VERTICES=TralvekMesh@650"
         "-DEXPECT_SCENE_ACTIVE=IceBulkProduct:true"
         "-DEXPECT_FILE_CONTAINS=prefs.sqlite:UserState_Tralvek"
         "-DEXPECT_NO_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy\;attribution-outbox.jsonl:CompleteLevel"
         ${tralvek_check})
add_test(NAME app_tralvek_one_step COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tralvek_one_step
         -DFRAMES=700 -DSCRIPT=${tralvek_scripts}/tralvek_one_step.script "-DARGS=--set\;GameId=Tralvek\;--seed\;3"
         "-DEXPECT_LAYER_VIEW=Dialog:DialogTralvekWin" "-DEXPECT_NO_LAYER_VIEW=Error:DialogSystemError"
         "-DEXPECT_SCENE_COUNT=Orange:0\;DialogTralvekWin:1" "-DEXPECT_SCENE_VERTICES=TralvekMesh@650"
         "-DEXPECT_NO_FILE_CONTAINS=prefs.sqlite:UserState_Tralvek" ${tralvek_check})
add_test(NAME app_tralvek_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tralvek_privacy
         -DFRAMES=60 -DSCRIPT=${tralvek_scripts}/tralvek_confirm_privacy.script "-DARGS=--set\;GameId=Tralvek"
         "-DEXPECT_LAYER_VIEW=Dialog:DialogTralvekSelector" "-DEXPECT_FILE_CONTAINS=prefs.sqlite:UserState_Tralvek" ${tralvek_check})
add_test(NAME app_tralvek_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_tralvek_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${tralvek_scripts}/tralvek_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Dialog:DialogTralvekSelector" "-DEXPECT_NO_LAYER_VIEW=Screen:ScreenTralvek"
         "-DEXPECT_FILE_CONTAINS=prefs.sqlite:UserState_Tralvek" ${tralvek_check})
set_tests_properties(app_tralvek_from_login app_tralvek_direct app_tralvek_play app_tralvek_one_step app_tralvek_confirm_privacy
                     app_tralvek_next_launch PROPERTIES TIMEOUT 300)
set_tests_properties(app_tralvek_confirm_privacy PROPERTIES FIXTURES_SETUP tralvek_confirmed)
set_tests_properties(app_tralvek_next_launch PROPERTIES FIXTURES_REQUIRED tralvek_confirmed)
