// The home page family without a window: the typed tempo and the arrow steps over an LCD that is
// on no screen, with the screen mode as the model and the services played by the test.
#include "ui/frontpanel/HomePageFamily.h"
#include "ui/frontpanel/PanelLcd.h"
#include "ui/frontpanel/PanelModels.h"
#include "ui/frontpanel/ScriptedPanelServices.h"
#include "ui/kit/LCDDisplayComponent.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/ScreenModeManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
// Members are built in the order they are declared, so the display stands before the LCD that
// wraps it, and home comes last because it takes pages, lcd, models and sequence. The constructor
// body runs after that: the screen mode and the clock are wired in once home already exists, and
// before a test can draw or type.
struct HomeFamilyRig
{
    HomeFamilyRig()
    {
        models.screenMode = &screen;
        // The lambdas read the rig's fields at each call, so a test may set machineMode or
        // external after construction. They hold this, so a copied or moved rig would still answer
        // from the old object.
        clock.script.getSp1200Mode = [this] { return machineMode; };
        clock.script.isExternalClockActive = [this] { return external; };
        clock.script.setProjectTempo = [this](double bpm) { projectTempo = bpm; };
        sequence.attach(&clock);
    }

    // Reads the cells one by one, so the result is as wide as the display, blanks included, and
    // substring positions are column numbers.
    juce::String row0() const
    {
        juce::String text;
        for (int column = 0; column < ovra::ui::LCDDisplayComponent::columns; ++column)
            text += juce::String::charToString(display.cellAt(column, 0));
        return text;
    }

    ovra::ui::LCDDisplayComponent display;
    ovra::ui::PanelLcd lcd{display};
    ovra::frontpanel::LcdPageModel pages;
    ovra::frontpanel::ScreenModeManager screen;
    ovra::ui::PanelModels models;
    ovra::test::ClockScript clock;
    ovra::ui::ServiceLink<ovra::ui::PanelSequenceClock> sequence;
    std::vector<bool> repeats;
    ovra::ui::HomePageFamily home{pages, lcd, models, sequence,
                                  {[this](bool on) { repeats.push_back(on); }, [] { return 0.0; }}};
    int machineMode = 0;
    bool external = false;
    // Stays empty until setProjectTempo is called, which tells a tempo that was never sent from
    // one that was sent unchanged.
    std::optional<double> projectTempo;
};

struct TypedTempoCase
{
    const char* digits;
    int machineMode;
    bool external;
    std::optional<double> projectTempo;
    double shownTempo;
    const char* tempoField;
};
} // namespace

TEST(HomePageFamily, TypedTempoDigitsCommitWithinTheModesRangeUnlessTheClockIsExternal)
{
    // The last two digits are hundredths: "8765" is 87.65. "40000" is 400.00, which mode 0 keeps
    // and mode 1 lowers to 240; "02000" is 20.00, raised to 30 in mode 0 and to 40 in mode 1.
    const TypedTempoCase cases[] = {
        {"12000", 0, false, 120.0, 120.0, " = 120.00"},
        {"8765", 0, false, 87.65, 87.65, " =  87.65"},
        {"40000", 0, false, 400.0, 400.0, " = 400.00"},
        {"40000", 1, false, 240.0, 240.0, " = 240.00"},
        {"02000", 0, false, 30.0, 30.0, " =  30.00"},
        {"02000", 1, false, 40.0, 40.0, " =  40.00"},
        {"12000", 0, true, std::nullopt, 90.0, " =  90.00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.digits + juce::String(" mode ") + juce::String(c.machineMode) +
                     (c.external ? " external" : ""));
        HomeFamilyRig rig;
        rig.machineMode = c.machineMode;
        rig.external = c.external;
        rig.home.draw();
        rig.home.beginTempoEntry();
        ASSERT_TRUE(rig.pages.tempo.isActive());
        for (const char* d = c.digits; *d != 0; ++d)
            rig.home.enterTempoDigit(*d - '0');
        // In the other cases the last digit itself ends the entry. With the external clock the
        // test commits explicitly, and the typed 120.00 is dropped: nothing is sent and the screen
        // stays at 90.
        if (c.external)
            rig.home.commitTempoEntry();
        EXPECT_FALSE(rig.pages.tempo.isActive());
        EXPECT_EQ(rig.projectTempo, c.projectTempo);
        EXPECT_DOUBLE_EQ(rig.screen.tempo, c.shownTempo);
        // Columns 0 to 10 hold the text before the tempo; the nine characters from column 11 fill
        // the row to its end.
        EXPECT_EQ(rig.row0().substring(11), c.tempoField);
        EXPECT_EQ(rig.repeats, (std::vector<bool>{true, false})) << "the arrows repeat only during the entry";
    }
}

TEST(HomePageFamily, ArrowStepsClampToTheModesRangeAndKeepTheEntryOpen)
{
    // 250 in mode 1 starts outside the range, so one step up lands on 240, not 251. The steps at a
    // limit leave the tempo where it was.
    const struct
    {
        double from;
        int step;
        int machineMode;
        double to;
    } cases[] = {{90.0, 1, 0, 91.0}, {400.0, 1, 0, 400.0}, {30.0, -1, 0, 30.0}, {250.0, 1, 1, 240.0},
                 {40.0, -1, 1, 40.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.from) + " step " + juce::String(c.step) + " mode " + juce::String(c.machineMode));
        HomeFamilyRig rig;
        rig.machineMode = c.machineMode;
        rig.screen.setTempo(c.from);
        rig.home.beginTempoEntry();
        rig.home.stepTempo(c.step);
        EXPECT_DOUBLE_EQ(rig.screen.tempo, c.to);
        // The tempo is sent even when the clamp left it unchanged, as with 400 stepped up in mode
        // 0.
        EXPECT_EQ(rig.projectTempo, std::optional<double>(c.to));
        EXPECT_TRUE(rig.pages.tempo.isActive());
        // A step is not counted as a typed digit.
        EXPECT_EQ(rig.pages.tempo.digitCount(), 0);
    }
}
