# Mossquil launched the way a tester would: from the login screen and directly, through its
# privacy gate, again on the next launch, and played by scripted drags.
foreach(kind launch_from_login confirm_privacy)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/app/${kind}.script.in text)
  string(REPLACE "MODULE" "Mossquil" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/mossquil_${kind}.script "${text}")
endforeach()
set(mossquil_check -DGAMEHOST=$<TARGET_FILE:gamehost> -P ${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake)
add_test(NAME app_mossquil_from_login COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_mossquil_from_login
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/mossquil_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMossquil\;Dialog:DialogMossquilPrivacyPolicy" ${mossquil_check})
add_test(NAME app_mossquil_direct COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_mossquil_direct
         -DFRAMES=120 "-DARGS=--set\;GameId=Mossquil"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMossquil\;Dialog:DialogMossquilPrivacyPolicy" "-DEXPECT_TEXT_SHOWN=ScreenMossquil:0"
         "-DEXPECT_SCENE_COUNT=CarpetCharacter_1:1\;Puddle1:1\;TrashFacility:1" ${mossquil_check})
add_test(NAME app_mossquil_confirm_privacy COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_mossquil_privacy
         -DFRAMES=300 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/mossquil_confirm_privacy.script "-DARGS=--set\;SendAnalytics=true"
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMossquil" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogMossquilPrivacyPolicy"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy" ${mossquil_check})
add_test(NAME app_mossquil_next_launch COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_mossquil_privacy -DKEEP_DATA=ON
         -DFRAMES=200 -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/app/mossquil_launch_from_login.script
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMossquil" "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogMossquilPrivacyPolicy" ${mossquil_check})
set_tests_properties(app_mossquil_confirm_privacy PROPERTIES FIXTURES_SETUP mossquil_confirmed)
set_tests_properties(app_mossquil_next_launch PROPERTIES FIXTURES_REQUIRED mossquil_confirmed)
set_tests_properties(app_mossquil_from_login app_mossquil_direct app_mossquil_confirm_privacy app_mossquil_next_launch
                     PROPERTIES TIMEOUT 240)
