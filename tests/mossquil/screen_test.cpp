/*
 * Tests what the player sees: the upgrade offer, the full-tank sign, the cash label and the level
 * list. Station events are raised by hand and levels are changed through console commands, after
 * which the tests read the open screen. The picture on the offer depends on two things together,
 * the next vehicle in the chain and the skin index of the current level. Offer and sign react at
 * once, while the cash label is brought up to date with the next frame.
 */
#include <gtest/gtest.h>

#include "MossquilFixture.h"
#include "core/resources/ResourceOwners.h"
#include "engine/tasks/Task.h"

namespace {

using namespace MossquilTesting;

class ScreenTest : public MossquilTest {
protected:
    // The three levels share one scene and differ in their skin. Index 7 lies past the vehicles'
    // sprites on purpose, and level number 3, one past this list, is a generated level.
    explicit ScreenTest(std::string levels = R"({"Levels": [{"DebugName": "A", "Scene": "MossquilPark", "ButtonSkinIndex": 0},
                                                            {"DebugName": "B", "Scene": "MossquilPark", "ButtonSkinIndex": 1},
                                                            {"DebugName": "C", "Scene": "MossquilPark", "ButtonSkinIndex": 7}]})")
        : MossquilTest(Options({{"Definitions/Mossquil/Characters", ThreeVehicles()}, {"Definitions/Mossquil/Levels", std::move(levels)},
                                {"Definitions/Mossquil/TrashItems", R"({"TrashItems": {"Can": {"ObjectTemplate": "SodaCan", "Probability": 1}}})"}})) {
        Shell.Store->SetString(Key(), ConfirmedRecord);
    }

    // The station's trigger answers to whichever collider is reported, so the ground of a dirt
    // area will do.
    Engine::Collider& AnyCollider() { return *Provider().DirtBehaviours().at(0).Get()->GetSceneObject().GetComponent<Engine::Collider>(); }
    void EnterStation() { Provider().UpgradeFacility().Trigger().OnEnter().Invoke(AnyCollider()); }
    // Asks for the state in the hierarchy, so a button under a hidden parent counts as hidden.
    bool ButtonShown() { return OpenScreen()->ButtonUpgrade()->GetSceneObject().ActiveInHierarchy(); }
    bool SignShown() { return OpenScreen()->ImageTankAtMaxCapacity()->GetSceneObject().ActiveInHierarchy(); }
    std::string Picture() {
        auto sprite = OpenScreen()->ImageUpgrade()->GetSprite();
        return sprite ? sprite->Name : "";
    }
    void Run(const std::string& line) { Engine::Console::DebugConsole::Instance().Run(line); }
};

TEST_F(ScreenTest, TheOfferShowsTheNextVehiclesPictureOfTheLevelsSkinAndTheClickUpgrades) {
    LaunchAndStart();
    EXPECT_FALSE(ButtonShown());
    EnterStation();
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(Picture(), "ButtonGreenLevelUp_1");
    Provider().UpgradeFacility().Trigger().OnExit().Invoke(AnyCollider());
    EXPECT_FALSE(ButtonShown());

    Run("SetLevelCommand 1");
    EnterStation();
    // The same next vehicle as before, now with the sprite at skin index 1, so the picture follows
    // the level.
    EXPECT_EQ(Picture(), "ButtonOrangeLevelUp_1");
    Shell.Click(OpenScreen()->ButtonUpgrade()->GetSceneObject());
    EXPECT_EQ(Upgrade().CharacterDef().ObjectTemplate, "CarpetCharacter_10");
    EXPECT_FALSE(ButtonShown());
    Frames(1);
    // The counter started at 0 and the upgrade cost 10. The click goes through without enough cash
    // and leaves the balance negative.
    EXPECT_EQ(OpenScreen()->LabelCash()->GetText(), "-10");
}

TEST_F(ScreenTest, ASkinIndexPastTheSpritesKeepsThePictureWithAWarningAndGeneratedLevelsUseTheFirst) {
    LaunchAndStart();
    EnterStation();
    ASSERT_EQ(Picture(), "ButtonGreenLevelUp_1");
    Run("SetLevelCommand 2");
    EnterStation();
    EXPECT_TRUE(ButtonShown());
    // Skin 7 has no sprite, so the picture of the previous offer stays, and the button is shown
    // all the same.
    EXPECT_EQ(Picture(), "ButtonGreenLevelUp_1");
    int warnings = 0;
    for (const auto& entry : Shell.World.EngineLogEntries)
        warnings += entry.Type == Engine::LogType::Warning && entry.Condition.find("ButtonSkinIndex 7") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // Switches to orange first. Without this step, green at the end could simply be the picture
    // kept from before and would not prove that skin 0 was chosen.
    Run("SetLevelCommand 1");
    EnterStation();
    ASSERT_EQ(Picture(), "ButtonOrangeLevelUp_1");
    Run("SetLevelCommand 3");
    EnterStation();
    EXPECT_EQ(Picture(), "ButtonGreenLevelUp_1");
}

TEST_F(ScreenTest, TheTankSignShowsWhenFullAndGoesAtTheFirstUnloadOrWithTheVehicle) {
    LaunchAndStart();
    Frames(2);
    EXPECT_FALSE(SignShown());
    auto loose = LooseTrash();
    for (int i = 0; i < 3; ++i) Suck(*loose[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(SignShown());
    // The first vehicle holds three items. One handed out leaves two and hides the sign, the next
    // one taken fills the tank and shows it again.
    Sucker().GetItem();
    EXPECT_FALSE(SignShown());
    Suck(*loose[3]);
    EXPECT_TRUE(SignShown());
    Upgrade().CreateNextCharacter();
    EXPECT_FALSE(SignShown());
}

TEST_F(ScreenTest, TheCashLabelFollowsTheCounterAtTheNextFrameWithItsSign) {
    LaunchAndStart();
    Frames(1);
    EXPECT_EQ(OpenScreen()->LabelCash()->GetText(), "0");
    Cash().Cash = -7;
    // Still the old text, because no frame has passed since the counter was changed.
    EXPECT_EQ(OpenScreen()->LabelCash()->GetText(), "0");
    Frames(1);
    EXPECT_EQ(OpenScreen()->LabelCash()->GetText(), "-7");
}

TEST_F(ScreenTest, TheLevelListHasAButtonPerLevelThatClosesItAndNamesTheChoice) {
    LaunchAndStart();
    // The dialog comes from the shell's pack, which has to be loaded before it can be created. The
    // task is not awaited: the two frames below let it finish, and a failure is reported through
    // the handler.
    Engine::Tasks::Task preload =
        Shell.Resources->PreloadResourcesByLabelAsync<Engine::ObjectTemplate>("SystemPack", Core::Runtime::ResourceStorage::ResourceOwners::UiOwner);
    Engine::Tasks::Forget(std::move(preload), [](std::exception_ptr) { ADD_FAILURE() << "the shell's pack did not load"; });
    Frames(2);
    auto* dialog = Shell.Ui->CreateDialog<Mq::Ui::Dialogs::DialogMossquilLevelSelector>("DialogMossquilLevelSelector",
                                                                                        App::Runtime::Ui::Options::Popup);
    ASSERT_NE(dialog, nullptr);
    // Starts at a value that is no level index, so a click that never reaches the callback is
    // noticed.
    int chosen = -1;
    dialog->BuildView(*Get<Mq::Definitions::DefinitionsHolder>(), [&chosen](std::int32_t index) { chosen = index; });
    auto& container = *dialog->ContainerButtons();
    ASSERT_EQ(container.ChildCount(), 3);
    auto* label = container.Child(1)->GetComponentInChildren<Engine::Ui::Text>();
    // The label joins the level's index, counted from 0, and its debug name.
    EXPECT_EQ(label->GetText(), "1: B");
    Frames(1);
    Shell.Click(*container.Child(1));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(Shell.View<Mq::Ui::Dialogs::DialogMossquilLevelSelector>(App::Runtime::Ui::UiLayers::Dialog), nullptr);
}

} // namespace
