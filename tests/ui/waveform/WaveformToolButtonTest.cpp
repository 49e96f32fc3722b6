// A toolbar button of the waveform editor on its own, worked with real pointer events through a
// window: it takes the pointer over its button only (its label and lamp let it through), shows
// the pointing hand while it can act, reports each press with whether it was a secondary click,
// and lets everything through while it is hidden or told not to take the pointer.
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/kit/MachineAssets.h"
#include "ui/waveform/ScaledArtSet.h"
#include "ui/waveform/WaveformToolButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovra::test
{
namespace
{
// The stage records the presses that reach it, under the button.
class ToolButtonStage : public FaceStage
{
public:
    ToolButtonStage()
        : FaceStage(240, 160)
    {
    }
    void mouseDown(const juce::MouseEvent&) override { ++stagePresses; }
    int stagePresses = 0;
};

struct ToolButtonScreen
{
    LoadedFaceAssets assets;
    ToolButtonStage stage;
    ui::waveform::ScaledArtSet art;
    ui::waveform::WaveformToolButton button{art, ui::MachineAssets::WaveIcon::Cut, "Cut"};
    std::unique_ptr<UiDriver> driver;
    std::vector<bool> presses;
    bool usable = true;
    bool shown = true;
    bool takes = true;
    const juce::Rectangle<int> area{80, 60, 40, 40};
    const juce::Rectangle<int> lamp{130, 74, 12, 12};

    ToolButtonScreen()
    {
        button.mUsable = [this] { return usable; };
        button.mShown = [this] { return shown; };
        button.mTakesPointer = [this] { return takes; };
        button.onPress = [this](bool secondary) { presses.push_back(secondary); };
        stage.addAndMakeVisible(button);
        button.setArea(area, lamp);
        driver = std::make_unique<UiDriver>(stage);
        stage.settle();
    }

    static bool handUnderPointer()
    {
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        return under != nullptr &&
               under->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::PointingHandCursor);
    }

    bool hoverAt(juce::Point<int> p)
    {
        driver->move(p + juce::Point<int>(1, 1));
        driver->move(p);
        return handUnderPointer();
    }
};
} // namespace

TEST(WaveformToolButton, TakesThePointerOverItsButtonOnly)
{
    ToolButtonScreen s;
    ASSERT_TRUE(s.button.getBounds().contains(s.lamp.getCentre()));
    ASSERT_TRUE(s.button.getBounds().contains(s.area.getCentre().withY(s.area.getY() - 10)));

    EXPECT_TRUE(s.hoverAt(s.area.getCentre()));
    s.driver->click(s.area.getCentre());
    s.driver->rightClick(s.area.getCentre());
    EXPECT_EQ(s.presses, (std::vector<bool>{false, true}));
    EXPECT_EQ(s.stage.stagePresses, 0);

    // The label above the button and the lamp beside it are the stage's.
    for (const auto p : {s.area.getCentre().withY(s.area.getY() - 10), s.lamp.getCentre()})
    {
        SCOPED_TRACE(p.toString());
        EXPECT_FALSE(s.hoverAt(p));
        s.driver->click(p);
    }
    EXPECT_EQ(s.presses.size(), 2u);
    EXPECT_EQ(s.stage.stagePresses, 2);
}

TEST(WaveformToolButton, APressIsReportedEvenWhileItCannotActButWithoutTheHand)
{
    // Whoever acts on the report decides what an unusable button's press does (assign mode
    // takes it, say); the hand only says whether the button itself would act.
    ToolButtonScreen s;
    s.usable = false;
    EXPECT_FALSE(s.hoverAt(s.area.getCentre()));
    s.driver->click(s.area.getCentre());
    EXPECT_EQ(s.presses.size(), 1u);
    s.usable = true;
    EXPECT_TRUE(s.hoverAt(s.area.getCentre()));
}

TEST(WaveformToolButton, HiddenOrHeldOffItLetsThePointerThrough)
{
    const struct
    {
        const char* name;
        bool shown;
        bool takes;
    } cases[] = {{"hidden", false, true}, {"held off", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ToolButtonScreen s;
        s.shown = c.shown;
        s.takes = c.takes;
        EXPECT_FALSE(s.hoverAt(s.area.getCentre()));
        s.driver->click(s.area.getCentre());
        EXPECT_TRUE(s.presses.empty());
        EXPECT_EQ(s.stage.stagePresses, 1);
    }
}
} // namespace ovra::test
