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

# The played run under a fixed seed (the trash is scattered at random): through the gate, a
# drag up and left into the first dirt area and one up through it, until the tank is full
# (app_mossquil_fill stops there: the sign shows and five items ride in the bin); then down
# into the dump's yard, where the bin empties and a cash pile pops out; over the pile, which
# flies to the cash label; onto the upgrade pad, and the upgrade button. At the end the second
# vehicle stands on the pad, the five unloaded items are gone from the park, the label shows
# 10 - 20 = -10, the record holds the confirmation and an untouched level, and only the
# confirmation was sent.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/app/mossquil_play_check.cmake [==[
include(${RUN_AND_CHECK})
file(STRINGS ${WORK}/data/prefs.sqlite lines)
string(JOIN "\n" record ${lines})
foreach(expected [=["IsPrivacyPolicyConfirmed": true]=] [=["Level": 0,]=] [=["InVirtualMode": false]=] [=["VirtualLevel": 0]=]
                 [=["IsTutorialCompleted": false]=])
  string(FIND "${record}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected ${expected} in the stored record:\n${record}")
  endif()
endforeach()
file(STRINGS ${WORK}/data/attribution-outbox.jsonl sent)
list(LENGTH sent sentCount)
if(NOT sentCount EQUAL 1)
  message(FATAL_ERROR "expected the confirmation alone in the outbox, found:\n${sent}")
endif()
]==])
set(mossquil_play_args "-DARGS=--seed\;7\;--set\;GameId=Mossquil\;--set\;SendAnalytics=true")
add_test(NAME app_mossquil_fill COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_mossquil_fill -DFRAMES=330
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/mossquil_play.script ${mossquil_play_args}
         "-DEXPECT_TEXT_SHOWN=ScreenMossquil:Tank full! Unload at the dump\;ScreenMossquil:0"
         "-DEXPECT_SCENE_COUNT=TrashPivot:5\;CarpetCharacter_1:1"
         "-DEXPECT_COMPONENT=CarpetCharacter_1/Model/SuctionBeam@MeshRenderer:disabled"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogMossquilPrivacyPolicy\;Error:DialogSystemError" ${mossquil_check})
add_test(NAME app_mossquil_play COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_mossquil_play -DFRAMES=1100
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/app/mossquil_play.script ${mossquil_play_args}
         "-DEXPECT_LAYER_VIEW=Screen:ScreenMossquil"
         "-DEXPECT_NO_LAYER_VIEW=Dialog:DialogMossquilPrivacyPolicy\;Error:DialogSystemError"
         "-DEXPECT_TEXT_SHOWN=ScreenMossquil:-10" "-DEXPECT_TEXT_HIDDEN=ScreenMossquil:Tank full! Unload at the dump\;ScreenMossquil:Upgrade!"
         "-DEXPECT_SCENE_COUNT=CarpetCharacter_10:1\;CarpetCharacter_1:0\;Cash:0\;Bottle:6\;SodaCan:6\;Banana_Peel:4\;Watermelon:3"
         "-DEXPECT_SCENE_NEAR=CharacterRoot@4500,0,-9000~800"
         "-DEXPECT_FILE_CONTAINS=attribution-outbox.jsonl:ConfirmPrivacyPolicy"
         -DRUN_AND_CHECK=${CMAKE_CURRENT_SOURCE_DIR}/app/run_and_check.cmake -DGAMEHOST=$<TARGET_FILE:gamehost>
         -P ${CMAKE_CURRENT_BINARY_DIR}/app/mossquil_play_check.cmake)
set_tests_properties(app_mossquil_fill app_mossquil_play PROPERTIES TIMEOUT 300)
