/*
 * Checks the build manifest, the system report, the sleep timeout and the runtime screenshot. The
 * first three work on process-wide state (text resources, device description, screen), so the
 * tests set that state, read the result and put it back for whoever runs next. The screenshot
 * tests need a ticking world instead: a component asks during its Update, and the callback arrives
 * once that frame is rendered. Shot records carry frame numbers from the callback back to the
 * test.
 */
#include <gtest/gtest.h>

#include "support/HeadlessWorld.h"
#include "core/build/CloudBuildInfo.h"
#include "core/enginetools/DebugRoutineProcessor.h"
#include "core/enginetools/RuntimeScreenshotMaker.h"
#include "core/enginetools/ScreenSleepTimeoutManager.h"
#include "core/helpers/SystemInfoUtils.h"
#include "engine/loop/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/resources/TextResources.h"

using namespace Core::Runtime;
namespace Platform = Engine::Platform;
using Build::CloudBuildInfo;
using Engine::Resources::TextResources;

namespace {

class CloudBuildInfoTest : public ::testing::Test {
protected:
    // Text resources are static and would otherwise leak a manifest into the next test.
    void TearDown() override { TextResources::ClearForTests(); }
    static void SetManifest(std::string text) {
        TextResources::AddForTests(std::string(CloudBuildInfo::ManifestResource), std::move(text));
    }
};

} // namespace

TEST_F(CloudBuildInfoTest, WithoutAManifestTheOnlyLineSaysSo) {
    TextResources::RemoveForTests(std::string(CloudBuildInfo::ManifestResource));
    // Only the exact name counts: the path without ".json" is another resource.
    TextResources::AddForTests("EngineCloudBuildManifest", R"({"Build":"wrong resource"})");
    auto info = CloudBuildInfo::Load();
    EXPECT_EQ(info.ToString(), "Build = Not From Engine Cloud\n");
    // Has to be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(info.Values().size(), 1u);
    EXPECT_EQ(info.Values()[0].first, "Build");
}

TEST_F(CloudBuildInfoTest, MembersAreListedInTheManifestsOrder) {
    SetManifest(R"({"scmCommitId": "4f2a9c1", "buildNumber": "117"})");
    EXPECT_EQ(CloudBuildInfo::Load().ToString(), "scmCommitId = 4f2a9c1\nbuildNumber = 117\n");

    // The keys are deliberately not in alphabetical order, so a sorted container would fail here.
    // The values cover each way of printing: strings lose their quotes, null becomes nothing after
    // the equals sign, and an array is written back as JSON without the space after its comma.
    SetManifest(R"({"zeta": "last letter", "alpha": 7, "ratio": 0.5, "clean": true, "branch": null, "tags": ["a", 1]})");
    auto info = CloudBuildInfo::Load();
    EXPECT_EQ(info.ToString(), "zeta = last letter\nalpha = 7\nratio = 0.5\nclean = true\nbranch = \ntags = [\"a\",1]\n");
    ASSERT_NE(info.Find("alpha"), nullptr);
    EXPECT_NE(info.Find("alpha")->Kind, Engine::Json::NodeKind::String) << "a number stays a number";
    EXPECT_EQ(info.Find("missing"), nullptr);
}

TEST_F(CloudBuildInfoTest, AManifestThatIsNotAnObjectFailsWithTheReadersError) {
    // The first three texts are valid JSON whose root is an array, a string and a number; the
    // fourth breaks off inside an object. A wrong root and broken syntax must end in the same
    // exception type.
    for (const char* text : {"[1, 2]", "\"text\"", "42", "{\"open\": ", ""}) {
        SetManifest(text);
        EXPECT_THROW(CloudBuildInfo::Load(), Engine::Json::JsonSerializationException) << text;
    }
}

TEST(SystemInfoUtilsTest, ReportHasThirteenLabelledLinesInOrder) {
    Platform::DeviceDescription device;
    device.Model = "Board X1";
    device.Name = "tester-pc";
    device.OperatingSystem = "Linux 6.1.0 Debian GNU/Linux 12";
    device.ProcessorType = "Some CPU @ 3.00GHz";
    device.ProcessorCount = 8;
    device.SystemMemorySizeMb = 15936;
    // Filled by position: type, name, vendor, version, memory, cubemap limit, texture limit. The
    // two limits differ (16384 and 32768), so swapping them would show in the report.
    device.Graphics = {"OpenGL 3.3", "Card 9", "Maker", "3.3 core", 2048, 16384, 32768};
    Platform::Device::SetDescription(device);

    EXPECT_EQ(Helpers::SystemInfoUtils::GetSystemReport(),
              "DeviceModel: Board X1\n"
              "DeviceName: tester-pc\n"
              "Operating System: Linux 6.1.0 Debian GNU/Linux 12\n"
              "Processor Name: Some CPU @ 3.00GHz\n"
              "Processor Count: 8\n"
              "System Memory Size: 15936 MB\n"
              "Graphics Device Type: OpenGL 3.3\n"
              "Graphics Device Name: Card 9\n"
              "Graphics Device Vendor: Maker\n"
              "Graphics Device Version: 3.3 core\n"
              "Graphics Memory Size: 2048 MB\n"
              "Graphics Max Cubemap Size: 16384\n"
              "Graphics Max Texture Size: 32768\n");
    // EXPECT does not leave the test on failure, so this reset is reached even when the report
    // differs.
    Platform::Device::ResetDescription();
}

TEST(ScreenSleepTimeoutManagerTest, NeverSleepsOnlyWhileLoading) {
    Platform::Screen::ResetForTests();
    // Starts from 45 so that Initialize has to write the system setting itself to pass the next
    // check.
    Platform::Screen::SetSleepTimeout(45);
    EngineTools::ScreenSleepTimeoutManager manager;
    manager.Initialize();
    EXPECT_EQ(Platform::Screen::SleepTimeout(), Platform::SleepTimeout::SystemSetting);

    manager.SetLoading(true);
    EXPECT_EQ(Platform::Screen::SleepTimeout(), Platform::SleepTimeout::NeverSleep);
    Platform::Screen::SetSleepTimeout(Platform::SleepTimeout::SystemSetting); // someone else changed it
    // The loading flag is still set, so the update writes NeverSleep again over the foreign
    // change.
    manager.UpdateSleepTimeout();
    EXPECT_EQ(Platform::Screen::SleepTimeout(), Platform::SleepTimeout::NeverSleep);

    manager.Terminate();
    EXPECT_FALSE(manager.IsLoading());
    EXPECT_EQ(Platform::Screen::SleepTimeout(), Platform::SleepTimeout::SystemSetting);
    // Terminate also cleared the loading flag; had it restored just the timeout, this update would
    // bring NeverSleep back.
    manager.UpdateSleepTimeout();
    EXPECT_EQ(Platform::Screen::SleepTimeout(), Platform::SleepTimeout::SystemSetting);
    Platform::Screen::ResetForTests();
}

namespace {

struct Shot {
    // Frame numbers start at -1, which no real frame has, so an unset value cannot pass for a
    // result.
    long long Frame = -1;
    long long FramesRendered = -1;
    std::shared_ptr<Engine::Render::Texture> Texture;
};

// Asks for a screenshot during its Update of one frame and notes what later frames see.
class Photographer : public Engine::Component {
public:
    long long CaptureInFrame = 2;
    std::vector<Shot>* Shots = nullptr;
    long long FrameThatSawTheShot = -1;

    // Shots must be assigned before the first tick, because every Update reads through it.
    void Update() override {
        if (Engine::Time::FrameCount() == CaptureInFrame) {
            // The world is looked up now and captured, so the callback can read the renderer's
            // frame counter without a lookup of its own.
            auto* world = Engine::World::TryCurrent();
            EngineTools::RuntimeScreenshotMaker::CaptureScreenshot(
                [shots = Shots, world](std::shared_ptr<Engine::Render::Texture> texture) {
                    auto& renderer = dynamic_cast<Engine::NullRenderer&>(world->Renderer());
                    shots->push_back({Engine::Time::FrameCount(), renderer.FramesRendered, std::move(texture)});
                });
        }
        // The check for a negative value keeps the first frame that saw the shot; later frames do
        // not overwrite it.
        if (FrameThatSawTheShot < 0 && !Shots->empty()) FrameThatSawTheShot = Engine::Time::FrameCount();
    }
};

class ScreenshotTest : public ::testing::Test {
protected:
    void TearDown() override { Platform::Screen::ResetForTests(); }
    Testing::HeadlessWorld World;
    std::vector<Shot> Shots;
};

} // namespace

TEST_F(ScreenshotTest, CapturesAfterTheCurrentFrameWasRenderedBeforeTheNextOneRuns) {
    Platform::Screen::SetDescription({720, 1280, 320, {0, 0, 720, 1280}});
    auto* photographer = Engine::SceneObject::Create("Photographer")->AddComponent<Photographer>();
    photographer->Shots = &Shots;

    // Frame 1 does nothing, frame 2 asks and gets its shot after rendering, and frame 3 is the
    // first whose Update finds the list filled. That gives Frame 2, FramesRendered 2 and
    // FrameThatSawTheShot 3.
    World.Tick(3);
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].Frame, 2) << "the frame in which it was asked for";
    EXPECT_EQ(Shots[0].FramesRendered, 2) << "after that frame was rendered";
    EXPECT_EQ(photographer->FrameThatSawTheShot, 3);

    const auto& texture = *Shots[0].Texture;
    EXPECT_EQ(texture.Width(), 720);
    EXPECT_EQ(texture.Height(), 1280);
    // The first and the last pixel are read, (0, 0) and (719, 1279), so the texture must really
    // cover 720 by 1280. The null renderer draws nothing, which leaves opaque black.
    EXPECT_EQ(texture.GetPixel(0, 0), (Engine::Render::Color32{0, 0, 0, 255}));
    EXPECT_EQ(texture.GetPixel(719, 1279), (Engine::Render::Color32{0, 0, 0, 255}));
}

TEST_F(ScreenshotTest, NoCaptureWhenTheProcessorGoesBeforeTheFrameEnds) {
    int calls = 0;
    EngineTools::RuntimeScreenshotMaker::CaptureScreenshot([&calls](auto) { ++calls; });
    // The pending capture lives on the processor's scene object. Destroying that object before any
    // tick drops the request, so the callback stays uncalled through both frames.
    Engine::DestroyImmediate(&EngineTools::DebugRoutineProcessor::Instance().GetSceneObject());
    World.Tick(2);
    EXPECT_EQ(calls, 0);
    // A missing callback is refused at the call itself, not later at the end of a frame.
    EXPECT_THROW(EngineTools::RuntimeScreenshotMaker::CaptureScreenshot({}), Engine::ArgumentNullException);
}
