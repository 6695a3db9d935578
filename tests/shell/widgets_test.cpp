/*
 * Exercises the small widgets on one screen that carries most of them. Constructing the fixture
 * registers the templates and opens WidgetsScreen, whose pointers then lead the tests to the
 * widgets. A widget gets its content from BuildView, and one that was joined to the screen as an
 * inner view is closed along with it. Time moves only through World.Tick, so clip lengths are
 * turned into frame counts and key presses take effect in the next frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/input/Keyboard.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Controls.h"
#include "ShellUiFixture.h"
#include "shell/settings/ResourceMapSystem.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/widgets/WidgetEmpty.h"
#include "shell/ui/widgets/WidgetTutorialHand.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "shell/ui/widgets/slider/WidgetSlider.h"
#include "shell/ui/widgets/smiles/WidgetSmiles.h"
#include "shell/ui/widgets/toggle/WidgetToggle.h"
#include "support/sequences/NodwickAnimator.h"

namespace {

using App::Runtime::Generated::ResourceMapSystem;
using App::Runtime::Ui::Options;
using App::Runtime::Ui::ScreenBase;
using App::Runtime::Ui::Widgets::WidgetEmpty;
using App::Runtime::Ui::Widgets::WidgetTutorialHand;
using App::Runtime::Ui::Widgets::Button::ButtonConfig;
using App::Runtime::Ui::Widgets::Button::WidgetButton;
using App::Runtime::Ui::Widgets::Slider::WidgetSlider;

// A smile's animator: one state playing a clip of that length.
void AddSmileAnimator(Engine::SceneObject& smile, float clipLength) {
    // Only the clip length matters here, since WidgetSmiles uses it to decide how long a smile
    // stays visible.
    auto controller = std::make_shared<Engine::Animation::AnimatorController>();
    controller->AddLayer("Base").AddState({.Name = "Smile", .Length = clipLength});
    smile.AddComponent<Engine::Animation::Animator>(controller);
}
using App::Runtime::Ui::Widgets::Smiles::SmileHotkey;
using App::Runtime::Ui::Widgets::Smiles::WidgetSmiles;
using App::Runtime::Ui::Widgets::Toggle::WidgetToggle;
using Engine::Input::KeyCode;
namespace Templates = App::Runtime::Templates;

// Seconds per tick. Dividing a duration by it gives the number of frames to run.
constexpr float Frame = Testing::HeadlessWorld::FrameTime;

// A screen whose template carries a button kept inactive, a toggle, a slider and a smiles panel
// with three smiles whose clips last 0.5, 1 and 1.5 s.
class WidgetsScreen : public ScreenBase {
public:
    // Plain pointers into the screen's own object tree, filled in by BuildWidgetsScreen. They own
    // nothing and must not be used once the screen's objects are destroyed.
    WidgetButton* Button = nullptr;
    WidgetToggle* Toggle = nullptr;
    WidgetSlider* Slider = nullptr;
    WidgetSmiles* Smiles = nullptr;
    WidgetTutorialHand* Hand = nullptr;
};

void BuildWidgetsScreen(Engine::SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* screen = root.AddComponent<WidgetsScreen>();

    auto* buttonObject = Engine::Ui::CreateUiObject("Button", &root);
    screen->Button = Templates::BuildWidgetButton(*buttonObject);
    // These anchors are the values the button must get back when it closes, so the test that moves
    // it repeats the same numbers.
    Engine::Ui::RectOf(*buttonObject).SetAnchors({0.1f, 0.2f}, {0.3f, 0.4f});
    // Switched off last, after the button is built and placed, which leaves its creation to
    // BuildView.
    buttonObject->SetActive(false);

    // Each widget in a band of its own, so clicks at their centres reach them.
    auto placed = [&root](const char* name, float height) {
        auto* object = Engine::Ui::CreateUiObject(name, &root);
        // Equal minimum and maximum anchors pin the object to one point, in the middle across and
        // at the given height: 0.8 for the toggle, 0.65 for the slider.
        Engine::Ui::RectOf(*object).SetAnchors({0.5f, height}, {0.5f, height});
        return object;
    };
    screen->Toggle = Templates::BuildWidgetToggle(*placed("Toggle", 0.8f));
    screen->Slider = Templates::BuildWidgetSlider(*placed("Slider", 0.65f));

    auto* smilesObject = placed("Smiles", 0.3f);
    std::vector<SmileHotkey> hotkeys;
    const KeyCode keys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
    for (int i = 0; i < 3; ++i) {
        auto* smile = Engine::Ui::CreateUiObject("Smile" + std::to_string(i + 1), smilesObject);
        AddSmileAnimator(*smile, 0.5f * static_cast<float>(i + 1));
        // The order of this list decides which smile wins when several keys go down in the same
        // frame.
        hotkeys.emplace_back(smile, keys[i]);
    }
    screen->Smiles = smilesObject->AddComponent<WidgetSmiles>();
    // The hotkeys have to be handed over before BuildView, which hides all the smiles in the list.
    screen->Smiles->SetTemplateFields(std::move(hotkeys));

    auto* handObject = placed("Hand", 0.1f);
    auto* animator = handObject->AddComponent<NodwickAnimations::NodwickAnimator>();
    // One round lasts half a second, the number on which the looping test bases its count of
    // lengths.
    animator->AddAnimation(NodwickAnimations::TweenAnimation("Tap").Add(NodwickAnimations::TweenData()
                                                                             .SetTarget(handObject)
                                                                             .SetDuration(0.5f)
                                                                             .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                                                             .SetEndValue(1.2f)));
    screen->Hand = handObject->AddComponent<WidgetTutorialHand>();
    screen->Hand->SetTemplateFields(animator);
}

class WidgetsTest : public ShellTesting::ShellUiFixture {
protected:
    WidgetsTest() {
        // The lambda drops the pointer that BuildWidgetButton returns, because a template only has
        // to fill the root object.
        Loader->Add(ResourceMapSystem::WidgetButton, [](Engine::SceneObject& root) { Templates::BuildWidgetButton(root); });
        Loader->Add("WidgetsScreen", &BuildWidgetsScreen);
        Loader->Add("Face", [](Engine::SceneObject& root) {
            Engine::Ui::MakeUiObject(root);
            root.AddComponent<Engine::Ui::Image>();
            root.AddComponent<WidgetEmpty>();
        });
        // Comes after the registrations, since the screen is built from a template that must
        // already be in the loader.
        Screen = Manager->CreateDialog<WidgetsScreen>("WidgetsScreen", Options::Screen);
    }

    // Gives a separate, active button. Screen->Button is the inactive one and is used only where
    // late creation is tested.
    WidgetButton* CreateButton() {
        return Manager->CreateInnerView<WidgetButton>(Screen, ResourceMapSystem::WidgetButton, Screen->GetTransform());
    }
    bool SmileShown(int index) const {
        // Uses at, so an index outside the list throws instead of reading past its end.
        return Screen->Smiles->SmileHotkeys().at(static_cast<size_t>(index)).SmileObject()->ActiveSelf();
    }
    // The key goes down in the next frame.
    void PressKey(KeyCode key) {
        // Tap only records the key. The following tick runs the frame in which the hotkey check
        // sees it, so callers can look at the result straight away.
        Engine::Input::CurrentKeyboard().Tap(key);
        World.Tick();
    }

    WidgetsScreen* Screen = nullptr;
};

} // namespace

TEST_F(WidgetsTest, AConfigIsBuiltInOneChainAndCopiedWhole) {
    int active = 0;
    int inactive = 0;
    ButtonConfig config = ButtonConfig::Create().SetLabel("Play").SetActiveClick([&active] { ++active; });
    config.InactiveClick = [&inactive] { ++inactive; };
    // Both actions must come along in the copy. The second one is set as a plain field because the
    // chain above only covers the label and the active action.
    ButtonConfig copy(config);
    EXPECT_EQ(copy.Label, "Play");
    copy.ActiveClick();
    copy.InactiveClick();
    EXPECT_EQ(active, 1);
    EXPECT_EQ(inactive, 1);
    ButtonConfig& same = config.SetLabel("Again");
    // The setter returns the config itself, not a copy, which lets the calls be chained without
    // losing earlier values.
    EXPECT_EQ(&same, &config);
    // Each Create starts empty and keeps nothing from the config labelled above.
    EXPECT_TRUE(ButtonConfig::Create().Label.empty());
}

TEST_F(WidgetsTest, AButtonRunsItsActiveActionOnEachClickAndTheInactiveOneWhenNotInteractable) {
    auto* button = CreateButton();
    int active = 0;
    int inactive = 0;
    ButtonConfig config = ButtonConfig::Create().SetLabel("Play\n(Pendrix)").SetActiveClick([&active] { ++active; });
    config.InactiveClick = [&inactive] { ++inactive; };
    button->BuildView(config);
    EXPECT_EQ(button->LabelText()->GetText(), "Play\n(Pendrix)");
    EXPECT_TRUE(button->Interactable());

    Click(button->GetSceneObject());
    Click(button->GetSceneObject());
    EXPECT_EQ(active, 2);
    button->SetInteractable(false);
    // A button that is not interactable still receives the click; it only chooses the other
    // action. This is why the active count stays at 2 while the inactive one goes to 1.
    Click(button->GetSceneObject());
    EXPECT_EQ(active, 2);
    EXPECT_EQ(inactive, 1);
}

// Goes through three states in which no action is set: before BuildView, active without an action,
// and inactive without an action. An empty function that was called anyway would throw.
TEST_F(WidgetsTest, AClickWithoutTheSelectedActionDoesNothing) {
    auto* button = CreateButton();
    EXPECT_NO_THROW(button->FireClick()) << "clicked before BuildView";
    button->BuildView(ButtonConfig::Create().SetLabel("No action"));
    EXPECT_NO_THROW(button->FireClick());
    button->SetInteractable(false);
    EXPECT_NO_THROW(button->FireClick());
    EXPECT_EQ(EngineExceptions(), 0);
}

TEST_F(WidgetsTest, AButtonKeptInactiveIsCreatedByBuildViewAndGetsItsAnchorsBackOnClose) {
    auto* button = Screen->Button;
    EXPECT_EQ(button->GetTaskAggregator(), nullptr) << "not created while inactive";
    // Joins the button to the screen, so that closing the screen below also closes the button and
    // restores its anchors.
    Manager->AddInnerView(Screen, button);
    int clicks = 0;
    button->BuildView(ButtonConfig::Create().SetLabel("Continue").SetActiveClick([&clicks] { ++clicks; }));
    EXPECT_TRUE(button->GetSceneObject().ActiveSelf());
    EXPECT_NE(button->GetTaskAggregator(), nullptr);

    auto& rect = Engine::Ui::RectOf(button->GetSceneObject());
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f}); // an animation moved it
    Manager->CloseView(Screen);
    // Read without running a frame after the close, while the button's object still exists.
    EXPECT_EQ(rect.AnchorMin(), glm::vec2(0.1f, 0.2f));
    EXPECT_EQ(rect.AnchorMax(), glm::vec2(0.3f, 0.4f));
}

TEST_F(WidgetsTest, TheToggleReportsItsStatesAndTheClicksOnItsTextUntilItCloses) {
    auto* toggle = Screen->Toggle;
    Manager->AddInnerView(Screen, toggle);
    std::vector<bool> states;
    int textClicks = 0;
    toggle->BuildView("I accept the privacy policy", [&states](bool isOn) { states.push_back(isOn); },
                      [&textClicks] { ++textClicks; });
    auto& root = toggle->GetSceneObject();
    EXPECT_EQ(root.FindChild("Label")->GetComponent<Engine::Ui::Text>()->GetText(), "I accept the privacy policy");

    Click(*root.FindChild("Toggle"));
    Click(*root.FindChild("Toggle"));
    Click(*root.FindChild("Label"));
    // The toggle begins switched off, so the first click reports true and the second false. The
    // click on the label adds no state and is counted separately.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(textClicks, 1);

    Manager->CloseView(Screen);
    // Calls the components directly instead of clicking at a position. The events are then certain
    // to fire, and unchanged counts mean that the subscriptions are gone.
    root.FindChild("Toggle")->GetComponent<Engine::Ui::Toggle>()->Click();
    root.FindChild("Label")->GetComponent<Core::Runtime::EngineTools::Bypassers::UiClickBypasser>()->OnPointerClick({});
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(textClicks, 1);
}

TEST_F(WidgetsTest, TheSliderShowsItsValueWithTwoDecimals) {
    auto* slider = Screen->Slider;
    auto* label = slider->GetSceneObject().FindChild("Value")->GetComponent<Engine::Ui::Text>();
    slider->BuildView(0.5f);
    EXPECT_EQ(label->GetText(), "0.50");
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    slider->SetValue(1.0f / 3.0f);
    // One third is cut to two decimals for the label only.
    EXPECT_EQ(label->GetText(), "0.33");
    slider->SetValue(2.0f);
    EXPECT_EQ(label->GetText(), "1.00") << "the slider clamps, the label shows what it holds";
}

// The first press of a key sets the time at which its smile is hidden, and pressing the same key
// again does not move it.
TEST_F(WidgetsTest, ASmileShowsAloneForItsClipAndARepeatedPressKeepsTheFirstDeactivation) {
    auto* smiles = Screen->Smiles;
    smiles->BuildView();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(SmileShown(i));

    PressKey(KeyCode::Alpha1);
    EXPECT_TRUE(SmileShown(0));
    PressKey(KeyCode::Alpha2);
    EXPECT_FALSE(SmileShown(0)) << "a new smile hides the others";
    EXPECT_TRUE(SmileShown(1));

    // Half-way through the second smile's 1 s clip, press it again.
    World.Tick(static_cast<int>(0.5f / Frame) - 1);
    ASSERT_TRUE(SmileShown(1));
    // The ticks before this one stop a frame short because PressKey runs the missing frame itself.
    // With a frame of 1/60 s, that makes 29 + 1 = 30 frames, or half a second.
    PressKey(KeyCode::Alpha2);
    ASSERT_TRUE(SmileShown(1));
    // The first press's deactivation comes 1 s after that press, not 1 s after the second.
    World.Tick(static_cast<int>(0.5f / Frame) + 5);
    // With the same 1/60 s frame, about 30 + 35 = 65 frames have passed since the first press,
    // beyond the 60 of the 1 s clip. Counted from the second press, the smile would stay until
    // frame 90 and still be visible here.
    EXPECT_FALSE(SmileShown(1));
    EXPECT_EQ(EngineExceptions(), 0);
}

TEST_F(WidgetsTest, SeveralKeysInOneFrameLeaveTheLastOneShown) {
    Screen->Smiles->BuildView();
    // Tapped in the opposite order to the list. The check goes through the list from front to
    // back, so the third smile is handled last and hides the first.
    Engine::Input::CurrentKeyboard().Tap(KeyCode::Alpha3);
    Engine::Input::CurrentKeyboard().Tap(KeyCode::Alpha1);
    World.Tick();
    EXPECT_FALSE(SmileShown(0));
    EXPECT_TRUE(SmileShown(2)) << "array order, not press order";
}

TEST_F(WidgetsTest, ClosingTheScreenStopsTheHotkeyCheck) {
    // A smile outside the screen, so it outlives the screen's objects.
    auto* outside = Engine::Ui::CreateUiObject("OutsideSmile");
    AddSmileAnimator(*outside, 1.0f);
    auto* smiles = Screen->Smiles;
    smiles->SetTemplateFields({SmileHotkey(outside, KeyCode::Alpha1)});
    Manager->AddInnerView(Screen, smiles);
    smiles->BuildView();
    PressKey(KeyCode::Alpha1);
    // Shows that the key works before the close. Without this the final check would pass even if
    // the hotkey had never been connected.
    ASSERT_TRUE(outside->ActiveSelf());
    // Hidden again by hand, so that a hotkey check still running after the close would make it
    // visible.
    outside->SetActive(false);

    Manager->CloseView(Screen);
    PressKey(KeyCode::Alpha1);
    EXPECT_FALSE(outside->ActiveSelf());
}

TEST_F(WidgetsTest, TheTutorialHandLoopsUntilItsViewCloses) {
    auto* hand = Screen->Hand;
    Manager->AddInnerView(Screen, hand);
    hand->BuildView();
    hand->PlayAnimation();
    // 2 s at half a second per round makes four rounds, so an animation that played only once
    // would have ended long ago.
    World.Tick(static_cast<int>(2.0f / Frame));
    EXPECT_TRUE(Engine::Tweening::IsTweening(hand)) << "still looping after four lengths";
    Manager->CloseView(Screen);
    EXPECT_FALSE(Engine::Tweening::IsTweening(hand));
}

TEST_F(WidgetsTest, AnEmptyViewDecoratesAnyTemplate) {
    // The template holds nothing but an image and the empty view, yet it gets a parent and
    // aggregators like any other inner view.
    auto* face = Manager->CreateInnerView<WidgetEmpty>(Screen, "Face", Screen->GetTransform());
    EXPECT_EQ(face->Parent(), Screen);
    EXPECT_NE(face->GetSubscribeAggregator(), nullptr);
    Manager->CloseView(Screen);
    // The close of the screen reaches the inner view as well, and the flag is read before a frame
    // has passed.
    EXPECT_FALSE(face->IsInitialized());
}
