/*
 * Checks the sampling pages as a state machine without audio: keys, digits and faders go into
 * SamplingPagesModel, which changes its page or settings and returns a step telling the caller
 * what to do. The model also builds the screen from readings handed to it, follows the run that
 * loads a file, and decides on each meter tick whether a finished take has to be committed.
 * SamplingRig brings a new model to a given page by the same calls a user's path would cause.
 * Order matters throughout, because page, source, settings, file and the last recording state
 * persist between calls.
 */
#include "frontpanel/LcdPageModel.h"
#include "frontpanel/SamplingPagesModel.h"

#include "frontpanel/PageRowsText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using ovra::frontpanel::SamplingAction;
using ovra::frontpanel::SamplingPage;
using ovra::frontpanel::SamplingPagesModel;
using ovra::frontpanel::SamplingSource;
using ovra::frontpanel::SamplingStep;

namespace
{
// A step as one letter: - none, r redraw, g/t/l the gain, threshold or length sent, f the file
// chooser, R record, c the input cycled, s a file run, a arm, m monitor, x leave, i another item
// of the sample menu.
char samplingLetter(const SamplingStep& step)
{
    switch (step.action)
    {
        case SamplingAction::none:
            return '-';
        case SamplingAction::redraw:
            return 'r';
        case SamplingAction::sendInputGain:
            return 'g';
        case SamplingAction::sendThreshold:
            return 't';
        case SamplingAction::sendSampleLength:
            return 'l';
        case SamplingAction::chooseFile:
            return 'f';
        case SamplingAction::toggleRecording:
            return 'R';
        case SamplingAction::cycleInput:
            return 'c';
        case SamplingAction::startFileRun:
            return 's';
        case SamplingAction::toggleArm:
            return 'a';
        case SamplingAction::toggleMonitor:
            return 'm';
        case SamplingAction::leave:
            return 'x';
        case SamplingAction::openMenuItem:
            return 'i';
    }
    // Reached only by an action without a case above. No expected text holds '?', so it shows up
    // as a mismatch.
    return '?';
}

// The sampling pages showing a page, from the sample menu as a user gets there: the settings'
// pages directly, the record page from the pad page, the speed page with a chosen file.
struct SamplingRig
{
    SamplingRig(SamplingPage page, SamplingSource source)
    {
        // These three pages can be opened directly. The others are reached from the pad page,
        // which is why the model is opened there first.
        const bool settings = page == SamplingPage::inputLevel || page == SamplingPage::threshold ||
                              page == SamplingPage::sampleLength;
        model.open(settings ? page : SamplingPage::selectPad, true, source);
        // The name is longer than the row allows: "<Input: " and ">" leave 11 of 20 characters, so
        // the record page shows "Line In 1 o".
        model.setInputName("Line In 1 of the desk");
        // The argument says that a file run is still busy. No chooser is asked for then, even with
        // the file as source, and the model goes straight on to the record page.
        if (page == SamplingPage::record)
            model.pickFile(true);
        if (page == SamplingPage::speed)
        {
            // The file has to exist before it is chosen, because fileChosen refuses a missing one.
            // Its content does not matter here: the model takes the file without reading any
            // audio.
            file.replaceWithText("not audio");
            model.fileChosen(file, true);
        }
    }

    // Members are built in the order they are declared, so the folder has to stand before the file
    // that is made from it. The constructor's body, which uses all three, runs after that.
    ovra::test::TempFolder folder;
    juce::File file = folder.file("a longer loop name.wav");
    SamplingPagesModel model;
};

} // namespace

TEST(SamplingPagesModelKeys, EachDigitAndFunctionKeyOfEachPage)
{
    struct Case
    {
        SamplingPage page;
        SamplingSource source;
        // Digits 0 to 9, then Tempo, left, right, Enter.
        const char* digits;
        const char* keys;
        // The page after each function key.
        SamplingPage afterTempo, afterEnter;
    };
    using P = SamplingPage;
    using S = SamplingSource;
    // The '-' among the digits is the menu item the page already belongs to, such as 3 on the
    // level page. On the other pages 7 and 9 answer the page itself, but on the level page as just
    // opened they are plain menu items. Tempo on a settings page sends the setting again or
    // redraws, and goes to the record page. On the pad page 9 and Enter only ask for the file
    // chooser, and the page stays until the answer comes.
    const Case cases[] = {
        {P::selectPad, S::input, "i-iiiiixif", "x--f", P::selectPad, P::selectPad},
        {P::record, S::input, "i-iiiiiamR", "xccR", P::record, P::record},
        {P::record, S::file, "i-iiiiiamR", "x--R", P::record, P::record},
        // The level starts at +0 dB: left stays there, right raises it.
        {P::inputLevel, S::input, "iii-iiiiii", "grgr", P::record, P::record},
        {P::threshold, S::input, "iiii-iitir", "t--r", P::record, P::record},
        {P::sampleLength, S::file, "iiiii-ilir", "l--r", P::record, P::record},
        {P::speed, S::file, "ii-iiiiris", "rrrs", P::selectPad, P::speed},
    };
    const int keys[] = {ovra::frontpanel::tempoKey, ovra::frontpanel::leftKey, ovra::frontpanel::rightKey,
                        ovra::frontpanel::enterKey};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.digits) + " / " + c.keys);
        std::string digits;
        for (int digit = 0; digit <= 9; ++digit)
        {
            // Each digit gets its own rig, because a digit can change the page or a setting and
            // the next one would then be answered from another state.
            SamplingRig rig(c.page, c.source);
            ASSERT_EQ(rig.model.page(), c.page);
            const auto step = rig.model.digit(digit);
            digits += samplingLetter(step);
            if (step.action == SamplingAction::openMenuItem)
            {
                // A digit that opens a menu item carries the item's number, which is the digit
                // itself.
                EXPECT_EQ(step.value, digit);
            }
        }
        EXPECT_EQ(digits, c.digits);
        std::string keyLetters;
        for (const int key : keys)
        {
            SamplingRig rig(c.page, c.source);
            // Tempo has a method of its own, while left, right and Enter go through navKey.
            const auto step =
                key == ovra::frontpanel::tempoKey ? rig.model.tempoKey() : rig.model.navKey(key);
            keyLetters += samplingLetter(step);
            if (step.action == SamplingAction::cycleInput)
            {
                // The direction travels in the step's value: -1 for the input before, 1 for the
                // one after.
                EXPECT_EQ(step.value, key == ovra::frontpanel::leftKey ? -1 : 1);
            }
            if (key == ovra::frontpanel::tempoKey)
            {
                EXPECT_EQ(rig.model.page(), c.afterTempo);
            }
            if (key == ovra::frontpanel::enterKey)
            {
                EXPECT_EQ(rig.model.page(), c.afterEnter);
            }
        }
        EXPECT_EQ(keyLetters, c.keys);
    }
}

TEST(SamplingPagesModelRows, EachPageShowsItsSettingAndPrompt)
{
    struct Case
    {
        const char* name;
        SamplingPage page;
        SamplingSource source;
        // Steps taken on the page before it is drawn.
        std::function<void(SamplingPagesModel&)> steps;
        ovra::frontpanel::SamplingReadings readings;
        std::vector<std::string> rows;
        // In both columns -1 means that the page shows no meter or no marker.
        int meterRow;
        int markerColumn;
    };
    using P = SamplingPage;
    using S = SamplingSource;
    const auto none = [](SamplingPagesModel&) {};
    // Some cases capture this by reference, so it has to live as long as the table whose steps
    // call it.
    const auto right = [](SamplingPagesModel& m) { m.navKey(ovra::frontpanel::rightKey); };
    // The readings are given as pad name, pad taken, monitoring, recording and armed, with those
    // left out at their defaults. In "monitoring and recording" the last one is set as well, and
    // the row still says Stop and shows no marker, so recording goes before armed. A settings page
    // that was just opened leaves the prompt row blank, and the prompt appears once the setting
    // has moved. The speed page asks at once, since its file is already waiting.
    const Case cases[] = {
        {"empty pad",
         P::selectPad,
         S::input,
         none,
         {"B3", false},
         {"C:Select Pad", "C:B3", "", "C:Confirm? (yes/no)"},
         -1,
         -1},
        {"taken pad",
         P::selectPad,
         S::input,
         none,
         {"B3", true},
         {"C:Select Pad", "C:B3", "", "C:Overwrite? (yes/no)"},
         -1,
         -1},
        {"record from the input",
         P::record,
         S::input,
         none,
         {"A1", false, false},
         {"L:A1   Monitor: OFF(8)", "", "C:[Enter = Record]", "C:<Input: Line In 1 o>"},
         1,
         -1},
        {"monitoring and recording",
         P::record,
         S::input,
         none,
         {"A1", false, true, true, true},
         {"L:A1   Monitor: ON (8)", "", "C:[ Enter = Stop ]", "C:<Input: Line In 1 o>"},
         1,
         -1},
        {"armed at the threshold",
         P::record,
         S::input,
         [](SamplingPagesModel& m)
         {
             // The threshold page is opened over the record page without starting afresh.
             // Confirming with 9 then returns to the record page, where the new threshold appears
             // as the marker: fader 64 of 127 gives column 10.
             m.open(P::threshold, false, S::input);
             m.moveThreshold(64);
             m.digit(9);
         },
         {"A1", false, false, false, true},
         {"L:A1   Monitor: OFF(8)", "", "C:[ Armed  7=cancel ]", "C:<Input: Line In 1 o>"},
         1,
         10},
        {"record from a file",
         P::speed,
         S::file,
         [](SamplingPagesModel& m)
         {
             // Ending the run successfully is what moves the model from the speed page to the
             // record page, which then names the file and not the input.
             m.startFileRun();
             m.fileRunDone(true, true);
         },
         {"A1"},
         {"L:A1   Monitor: OFF(8)", "", "C:[Enter = Record]", "C:<File: a longer loo>"},
         1,
         -1},
        {"level as opened",
         P::inputLevel,
         S::input,
         none,
         {},
         {"C:Input Gain +00db", "C:Use < and >", "", ""},
         2,
         -1},
        {"level raised twice",
         P::inputLevel,
         S::input,
         [&right](SamplingPagesModel& m)
         {
             right(m);
             right(m);
         },
         {},
         {"C:Input Gain +10db", "C:Use < and >", "", "C:< Confirm? (y/n) >"},
         2,
         -1},
        {"threshold before the fader",
         P::threshold,
         S::input,
         none,
         {},
         {"C:Set Threshold", "L:| Use Fader #1", "", ""},
         2,
         -1},
        {"threshold at the top",
         P::threshold,
         S::input,
         [](SamplingPagesModel& m) { m.moveThreshold(127); },
         {},
         {"C:Set Threshold", "L:                   |", "", "C:Confirm? (yes/no)"},
         2,
         -1},
        {"threshold low, moved",
         P::threshold,
         S::input,
         [](SamplingPagesModel& m) { m.moveThreshold(20); },
         {},
         {"C:Set Threshold", "L:   |", "", "C:Confirm? (yes/no)"},
         2,
         -1},
        {"free length",
         P::sampleLength,
         S::input,
         none,
         {},
         {"C:Sample Length", "C:Length: Free", "C:Use Fader #1", ""},
         -1,
         -1},
        {"shortest length",
         P::sampleLength,
         S::input,
         [](SamplingPagesModel& m) { m.moveSampleLength(1); },
         {},
         {"C:Sample Length", "C:Length: 0.1sec", "C:Use Fader #1", "C:Confirm? (yes/no)"},
         -1,
         -1},
        {"longest length",
         P::sampleLength,
         S::input,
         [](SamplingPagesModel& m) { m.moveSampleLength(127); },
         {},
         {"C:Sample Length", "C:Length: 60.0sec", "C:Use Fader #1", "C:Confirm? (yes/no)"},
         -1,
         -1},
        {"speed as chosen",
         P::speed,
         S::file,
         none,
         {},
         {"C:Set Speed", "C:< 33rpm >", "C:a longer loop name.w", "C:Confirm? (yes/no)"},
         -1,
         -1},
        {"fastest speed loading",
         P::speed,
         S::file,
         [&right](SamplingPagesModel& m)
         {
             for (int i = 0; i < 5; ++i)
                 right(m);
             // The run has to start after the speed is set, since the arrow keys do nothing to the
             // speed while a file is loading.
             m.startFileRun();
         },
         {},
         {"C:Set Speed", "C:< 78rpm >", "C:a longer loop name.w", "C:Loading..."},
         -1,
         -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SamplingRig rig(c.page, c.source);
        // The steps go first because the screen is built from the state the model has at the time
        // of the call.
        c.steps(rig.model);
        const auto screen = rig.model.screen(c.readings);
        EXPECT_EQ(ovra::test::pageRowsText(screen.rows), c.rows);
        EXPECT_EQ(screen.meterRow, c.meterRow);
        EXPECT_EQ(screen.marker ? screen.marker->column : -1, c.markerColumn);
        if (screen.marker)
        {
            // The marker shares row 1 with the meter of the record page, so the level can be seen
            // against the threshold.
            EXPECT_EQ(screen.marker->row, 1);
            EXPECT_EQ(screen.marker->character, juce::juce_wchar('|'));
        }
    }
}

TEST(SamplingPagesModelValues, TheEngineTakesTheSettingsTheFadersAndStepsGive)
{
    struct Case
    {
        int value;
        float threshold;
        float thresholdDb;
        float seconds;
        int markerColumn;
    };
    // Fader values 0..127: the threshold over -60..0 dBFS, the length 0 (free) or 0.1..60 s.
    const Case cases[] = {
        {0, 0.0f, -60.0f, 0.0f, 0},
        {1, 1.0f / 127.0f, -60.0f + 60.0f / 127.0f, 0.1f, 0},
        {64, 64.0f / 127.0f, -60.0f + 60.0f * 64.0f / 127.0f, 2.5f, 10},
        {127, 1.0f, 0.0f, 60.0f, 19},
    };
    // The threshold is linear in dB: fader 64 gives -60 + 60 * 64 / 127 = -29.8 dB. The length is
    // not linear: the same fader position gives 2.5 seconds and not about half of 60.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        SamplingPagesModel model;
        model.open(SamplingPage::threshold, true, SamplingSource::input);
        // Fader indexes start at 0, so index 1 is the second fader of the panel.
        EXPECT_EQ(model.fader(1, c.value).action, SamplingAction::none) << "only fader 1 sets the threshold";
        // A newly opened model already has the threshold at 0, so moving the fader to 0 changes
        // nothing and sends nothing.
        EXPECT_EQ(model.fader(0, c.value).action,
                  c.value == 0 ? SamplingAction::none : SamplingAction::sendThreshold);
        // At fader 0 the gain is still 0.001, or -60 dB, and not zero, so the logarithm stays
        // finite.
        EXPECT_NEAR(20.0f * std::log10(model.thresholdGainNow()), c.thresholdDb, 1e-3f);
        EXPECT_EQ(ovra::frontpanel::thresholdMarkerColumn(c.threshold), c.markerColumn);
        EXPECT_EQ(model.fader(0, c.value).action, SamplingAction::none) << "the same value again";
        // Opened without starting afresh, but the length has not been touched yet. Fader value 0
        // is therefore again no change.
        model.open(SamplingPage::sampleLength, false, SamplingSource::input);
        EXPECT_EQ(model.fader(0, c.value).action,
                  c.value == 0 ? SamplingAction::none : SamplingAction::sendSampleLength);
        // Zero seconds stands for a free length, not for a take of no length.
        EXPECT_NEAR(model.maxSeconds(), c.seconds, 1e-4f);
    }
    // The level's five steps of 5 dB, clamped at both ends.
    const float gainsDb[] = {0.0f, 5.0f, 10.0f, 15.0f, 20.0f, 20.0f};
    // Step 5 lies past the last step and has to give the same 20 dB as step 4.
    for (int step = 0; step < 6; ++step)
        EXPECT_NEAR(20.0f * std::log10(ovra::frontpanel::inputGainOfStep(step)), gainsDb[step], 1e-4f)
            << step;
    // A step below the first gives a gain of 1, which is 0 dB.
    EXPECT_NEAR(ovra::frontpanel::inputGainOfStep(-1), 1.0f, 1e-6f);
    // The meter: 3 dB a cell from -60 dBFS.
    struct MeterCase
    {
        float db;
        int cells;
    };
    // The dB values are turned into plain levels first, because the meter takes a level. -57, -30
    // and -3 dB lie right on a cell edge, so a small rounding loss on the way must not drop a
    // cell: (-30 + 60) / 3 has to give 10.
    for (const auto& m :
         {MeterCase{-100.0f, 0}, MeterCase{-60.0f, 0}, MeterCase{-57.0f, 1}, MeterCase{-30.0f, 10},
          MeterCase{-3.0f, 19}, MeterCase{0.0f, 20}, MeterCase{6.0f, 20}})
        EXPECT_EQ(ovra::frontpanel::inputMeterCells(std::pow(10.0f, m.db / 20.0f)), m.cells) << m.db;
    // A level of 0 has no finite dB value and must still give an empty meter.
    EXPECT_EQ(ovra::frontpanel::inputMeterCells(0.0f), 0);
}

TEST(SamplingPagesModelVerb, EachItemOfTheSampleMenuOpensItsPage)
{
    struct Case
    {
        int item;
        bool sampling;
        SamplingSource current;
        bool leaveFirst, opens;
        SamplingPage page;
        bool fresh;
        SamplingSource source;
    };
    using P = SamplingPage;
    using S = SamplingSource;
    // At rest a page opens afresh with nothing to leave first, and the source follows from the
    // item alone: item 3 takes the input although the current source is a file. With the pages
    // open, items 1 and 2 leave first and choose their source again. Items 3 to 5 keep a file as
    // it is, so changing a setting does not throw away the loaded file. Item 6 opens nothing and
    // only leaves when there is something to leave.
    const Case cases[] = {
        {1, false, S::input, false, true, P::selectPad, true, S::input},
        {2, false, S::input, false, true, P::selectPad, true, S::file},
        {3, false, S::file, false, true, P::inputLevel, true, S::input},
        {4, false, S::input, false, true, P::threshold, true, S::input},
        {5, false, S::input, false, true, P::sampleLength, true, S::input},
        // From the open pages: the input's settings start the input again, a file's stay over it.
        {1, true, S::file, true, true, P::selectPad, false, S::input},
        {2, true, S::input, true, true, P::selectPad, false, S::file},
        {3, true, S::input, true, true, P::inputLevel, false, S::input},
        {3, true, S::file, false, true, P::inputLevel, false, S::file},
        {4, true, S::file, false, true, P::threshold, false, S::file},
        {5, true, S::file, false, true, P::sampleLength, false, S::file},
        {6, true, S::file, true, false, P::selectPad, false, S::input},
        {6, false, S::input, false, false, P::selectPad, true, S::input},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.item) + (c.sampling ? " sampling" : " at rest"));
        const auto verb = ovra::frontpanel::samplingVerb(c.item, c.sampling, c.current);
        EXPECT_EQ(verb.leaveFirst, c.leaveFirst);
        EXPECT_EQ(verb.opens, c.opens);
        // Without a page to open, the table's page, fresh and source columns are only fillers and
        // must not be compared.
        if (!c.opens)
            continue;
        EXPECT_EQ(verb.page, c.page);
        EXPECT_EQ(verb.fresh, c.fresh);
        EXPECT_EQ(verb.source, c.source);
    }
}

TEST(SamplingPagesModelFile, AFileRunStartsOnceAndItsEndMovesThePages)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("loop.wav");
    ASSERT_TRUE(file.replaceWithText("not audio"));
    SamplingPagesModel model;
    model.open(SamplingPage::selectPad, true, SamplingSource::file);
    // Refused attempts leave the model on the pad page, so the valid choice further down still
    // works.
    EXPECT_FALSE(model.fileChosen(folder.file("missing.wav"), true));
    EXPECT_FALSE(model.fileChosen(file, false)) << "the pages closed while the chooser was open";
    // With no run busy and the file as source, the result says that the chooser should open. The
    // page does not change yet.
    EXPECT_TRUE(model.pickFile(false));
    EXPECT_TRUE(model.fileChosen(file, true));
    EXPECT_EQ(model.page(), SamplingPage::speed);
    EXPECT_FALSE(model.fileChosen(file, true)) << "only the pad page takes a file";

    // One step to the left of the speed the page opens with gives the 0.92 checked on the run.
    model.navKey(ovra::frontpanel::leftKey);
    const auto run = model.startFileRun();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->file, file);
    EXPECT_DOUBLE_EQ(run->speed, 0.92);
    // The run carries the token the model has at its start. A caller can compare the two when the
    // run ends and see whether it still belongs to the current opening.
    EXPECT_EQ(run->token, model.fileToken());
    EXPECT_FALSE(model.startFileRun().has_value()) << "one run at a time";
    EXPECT_EQ(model.navKey(ovra::frontpanel::rightKey).action, SamplingAction::none) << "the speed stays";
    EXPECT_EQ(model.tempoKey().action, SamplingAction::none) << "no cancel while loading";
    EXPECT_EQ(model.page(), SamplingPage::speed);

    // The first argument says whether the run succeeded, the second whether its token is still the
    // current one.
    EXPECT_EQ(model.fileRunDone(true, true), ovra::frontpanel::SamplingFileEnd::redraw);
    EXPECT_EQ(model.page(), SamplingPage::record);
    // A run takes the file with it, so another one needs a new fileChosen first, and that is
    // accepted only on the pad page.
    EXPECT_FALSE(model.startFileRun().has_value()) << "the file is used up";

    // A failed run shows the pad page; the next pick returns to the record page.
    model.choosePadAgain(false);
    // Choosing the pad again has brought back the pad page, so a file is accepted once more.
    EXPECT_TRUE(model.fileChosen(file, true));
    ASSERT_TRUE(model.startFileRun().has_value());
    // After a failure the model waits on the pad page, so the user can pick again and the setup is
    // not lost.
    EXPECT_EQ(model.fileRunDone(false, true), ovra::frontpanel::SamplingFileEnd::failed);
    EXPECT_EQ(model.page(), SamplingPage::selectPad);
    EXPECT_FALSE(model.pickFile(true)) << "a run still busy";
    EXPECT_EQ(model.page(), SamplingPage::record);

    // A fresh opening makes an earlier run's token stale; an end after leaving does nothing.
    const int token = model.fileToken();
    // The token has to be read before this call, because opening afresh changes it.
    model.open(SamplingPage::selectPad, true, SamplingSource::file);
    EXPECT_NE(model.fileToken(), token);
    EXPECT_EQ(model.fileRunDone(true, false), ovra::frontpanel::SamplingFileEnd::ignored);
    // The result is true for a file source even when the argument is false. Leaving also puts the
    // source back to the input, which is why the same call gives false further down.
    EXPECT_TRUE(model.leave(false)) << "a file plays through the sampler";
    EXPECT_EQ(model.source(), SamplingSource::input);
    // Even a run reported as current is ignored once the pages have been left.
    EXPECT_EQ(model.fileRunDone(true, true), ovra::frontpanel::SamplingFileEnd::ignored);
    EXPECT_FALSE(model.leave(false));
    EXPECT_TRUE(model.leave(true));
}

TEST(SamplingPagesModelTick, TheMeterTickCommitsATakeThatEndedByItself)
{
    using T = ovra::frontpanel::SamplingTick;
    struct Case
    {
        SamplingPage page;
        SamplingSource source;
        bool recordingBefore;
        bool inputLost, recording;
        T tick;
    };
    using P = SamplingPage;
    using S = SamplingSource;
    // A take is committed when the record page sees recording go from true to false with the input
    // present. A lost input leaves the pages, but only when the input is the source, so a file on
    // the record page just redraws. On the threshold page the same end of recording only redraws,
    // and pages without a meter stay idle.
    const Case cases[] = {
        {P::record, S::input, false, false, false, T::redraw},
        {P::record, S::input, false, false, true, T::redraw},
        {P::record, S::input, true, false, true, T::redraw},
        {P::record, S::input, true, false, false, T::commitTake},
        {P::record, S::input, true, true, false, T::leave},
        {P::record, S::file, false, true, false, T::redraw},
        {P::threshold, S::input, true, false, false, T::redraw},
        {P::selectPad, S::input, true, false, false, T::idle},
        {P::speed, S::file, true, false, false, T::idle},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.page));
        SamplingRig rig(c.page, c.source);
        // The model compares each tick with the one before, so an earlier tick that reports
        // recording is needed to set up the change.
        if (c.recordingBefore)
            rig.model.meterTick(false, true);
        EXPECT_EQ(rig.model.meterTick(c.inputLost, c.recording), c.tick);
        if (!c.recording)
        {
            // The tick above has already stored that recording stopped, so another quiet tick sees
            // no change.
            EXPECT_NE(rig.model.meterTick(false, false), T::commitTake) << "a take is committed once";
        }
    }
    SamplingRig rig(SamplingPage::record, SamplingSource::input);
    rig.model.meterTick(false, true);
    // Without this call the next tick would see recording go from true to false and commit the
    // same take a second time.
    rig.model.forgetRecording();
    EXPECT_EQ(rig.model.meterTick(false, false), T::redraw) << "committed by Enter already";
}

TEST(SamplingPagesModelPad, ChoosingAnotherPadShowsThePadPageAndReturnsToThePageLeft)
{
    struct Case
    {
        SamplingPage page;
        bool recording;
        bool drops;
        SamplingPage returnsTo;
    };
    using P = SamplingPage;
    // The result is true when a recording is running and the page is neither the pad page nor the
    // speed page. The settings pages come back as they were left. The pad page and the speed page
    // return to the record page, as neither is a place to go back to once a pad is chosen.
    const Case cases[] = {
        {P::selectPad, true, false, P::record},     {P::record, true, true, P::record},
        {P::record, false, false, P::record},       {P::inputLevel, true, true, P::inputLevel},
        {P::threshold, false, false, P::threshold}, {P::sampleLength, true, true, P::sampleLength},
        {P::speed, true, false, P::record},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.page));
        // The speed page exists only for a chosen file, so that case needs the file as its source.
        SamplingRig rig(c.page, c.page == P::speed ? SamplingSource::file : SamplingSource::input);
        EXPECT_EQ(rig.model.choosePadAgain(c.recording), c.drops);
        EXPECT_EQ(rig.model.page(), P::selectPad);
        // Reporting a busy run keeps the chooser closed, so the call only confirms the pad and the
        // page it returns to can be checked.
        EXPECT_FALSE(rig.model.pickFile(true));
        EXPECT_EQ(rig.model.page(), c.returnsTo);
    }
}
