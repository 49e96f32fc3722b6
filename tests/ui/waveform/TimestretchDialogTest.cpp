// The time-stretch dialog on a real desktop window under Xvfb: what it shows for Clean and S950,
// how typing, Sync, the mouse and Escape act on it. Snapshots go to the build folder.
#include "ui/help/HelpModeViewModel.h"
#include "ui/waveform/TimestretchDialog.h"

#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <optional>

namespace ovra
{
namespace
{
// The main view's part: hosts help mode and lays the dialog over its whole area.
struct DialogHost : juce::Component, ui::help::HelpModeHost
{
    // The dialog is added before setSize because that call runs resized(), which stretches the
    // dialog over the host. The tempo callback reads projectTempo when it is called, so a test can
    // change the tempo after construction.
    DialogHost()
    {
        addAndMakeVisible(dialog);
        dialog.projectBpm = [this] { return projectTempo; };
        setSize(640, 480);
    }
    ui::help::HelpModeViewModel& getHelpModeViewModel() override { return help; }
    void resized() override { dialog.setBounds(getLocalBounds()); }

    // Declared before the dialog, so it is destroyed after it.
    ui::help::HelpModeViewModel help;
    ui::waveform::TimestretchDialog dialog;
    double projectTempo = 120.0;
};

// Puts the host in a desktop window of its own and feeds mouse and key events in through the
// window's peer, so they take the same path to the dialog as a user's input. The helpers deliver
// queued messages where the result arrives later.
struct OnScreen
{
    OnScreen()
    {
        // The peer exists once the host is on the desktop, so this comes before anything that uses
        // peer(). Delivering the queue lets the messages from showing the window run before the
        // test goes on.
        host.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        host.setVisible(true);
        test::deliverQueuedMessages();
    }
    // Takes the window down while the host is still whole; the member itself is destroyed
    // afterwards.
    ~OnScreen() { host.removeFromDesktop(); }

    juce::ComponentPeer& peer() { return *host.getPeer(); }

    // A real click through the window's peer, at a point of the dialog.
    void click(juce::Point<int> at)
    {
        // The dialog fills the host from its origin and the host is the window's content, so a
        // point of the dialog is also a point of the peer.
        const auto position = at.toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer().handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys::leftButtonModifier,
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
        // The same position without a button held is the release. Its time is set 20 ms after the
        // press, so the click has a duration without the test waiting.
        peer().handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.0f,
                                time + 20);
        test::deliverQueuedMessages();
    }

    // The peer passes the key to the component with the keyboard focus, so a test that types has
    // to focus the editor first.
    void press(const juce::KeyPress& key) { peer().handleKeyPress(key); }

    void type(const juce::String& text)
    {
        // The character is given both as key code and as text; the text is what the editor
        // inserts. Selected text is replaced, otherwise the characters go in at the caret.
        for (auto c : text)
            press(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
        test::deliverQueuedMessages(); // the editor reports its changes asynchronously
    }

    juce::Image snapshot(const juce::String& name)
    {
        // The scale of 1 keeps image pixels equal to dialog coordinates, so the tests can use
        // component bounds to pick pixels.
        auto image = host.dialog.createComponentSnapshot(host.dialog.getLocalBounds(), true, 1.0f);
        const auto folder = ovra::test::ComponentSnapshot::snapshotFolder().getChildFile("padedit");
        folder.createDirectory();
        const auto file = folder.getChildFile(name + ".png");
        // A FileOutputStream on an existing file writes at its end, so an older picture has to go
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }

    DialogHost host;
};

TimeStretchEngine::Options optionsOf(int algorithm, float percent, float cycle, bool mono)
{
    // Fields not set here keep the defaults of the engine's options.
    TimeStretchEngine::Options options;
    options.algorithm = algorithm;
    options.percent = percent;
    options.cycleMs = cycle;
    options.mono = mono;
    return options;
}

// Compares red, green and blue separately and ignores alpha, so a translucent colour passes if its
// channels match.
bool isNear(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST(TimestretchDialog, CleanShowsItsControlsCentredWithTheSelectedOutline)
{
    OnScreen screen;
    auto& dialog = screen.host.dialog;
    dialog.open(optionsOf(0, 100.0f, 25.0f, false), 90.0);
    EXPECT_TRUE(dialog.isVisible());
    // Centred in the 640 by 480 host: (640 - 460) / 2 = 90 and (480 - 330) / 2 = 75. The buttons
    // keep 20 pixels from the panel's sides: Clean starts at 90 + 20 = 110, and Apply ends at 430
    // + 100 = 530, with the panel's right edge at 550.
    EXPECT_EQ(dialog.getPanelBounds(), juce::Rectangle<int>(90, 75, 460, 330));
    EXPECT_EQ(dialog.getCleanButton().getBounds(), juce::Rectangle<int>(110, 139, 110, 34));
    EXPECT_EQ(dialog.getApplyButton().getBounds(), juce::Rectangle<int>(430, 353, 100, 32));
    EXPECT_TRUE(dialog.getCleanButton().isSelected());
    EXPECT_FALSE(dialog.getS950Button().isSelected());
    EXPECT_FALSE(dialog.getCycleSlider().isVisible());
    EXPECT_FALSE(dialog.getMonoButton().isVisible());
    EXPECT_EQ(dialog.getPercentEditor().getText(), "100");
    EXPECT_FALSE(dialog.getApplyButton().isEnabled()) << "100 % is what the pad has";
    EXPECT_EQ(dialog.infoText(), "Pad 90.0 / Proj 120.0 BPM");

    const auto image = screen.snapshot("TimestretchDialog-Clean");
    const auto clean = dialog.getCleanButton().getBounds();
    // One pixel inside the left edge at half height is where the selection outline runs. The wide
    // tolerance leaves room for an outline blended with its surroundings.
    EXPECT_TRUE(isNear(image.getPixelAt(clean.getX() + 1, clean.getCentreY()), juce::Colour(0xff2796dd), 40))
        << image.getPixelAt(clean.getX() + 1, clean.getCentreY()).toDisplayString(true);
    // This point lies 5 pixels inside the panel's top left corner, while 5, 5 below lies well
    // outside the panel.
    EXPECT_TRUE(isNear(image.getPixelAt(95, 80), juce::Colour(0xff2a2a2a), 2)) << "the panel";
    EXPECT_TRUE(isNear(image.getPixelAt(5, 5), juce::Colour(0xff000000), 2)) << "the dimmed backdrop";
    const auto apply = dialog.getApplyButton().getBounds();
    const auto applyPixel = image.getPixelAt(apply.getX() + 3, apply.getY() + 3);
    EXPECT_FALSE(isNear(applyPixel, juce::Colour(0xff10ac84), 10)) << "a disabled Apply is dimmed";

    screen.click(dialog.getS950Button().getBounds().getCentre());
    EXPECT_EQ(dialog.getMode(), 1);
    EXPECT_TRUE(dialog.getCycleSlider().isVisible());
    EXPECT_FALSE(dialog.getApplyButton().isEnabled()) << "S950 alone at 100 % is still no stretch";
}

TEST(TimestretchDialog, S950MonoDisablesTheCycleAndDimsItsLabel)
{
    OnScreen screen;
    auto& dialog = screen.host.dialog;
    // Set before opening, so the dialog finds neither a project tempo nor a pad tempo. Sync has
    // nothing to work with and must be disabled.
    screen.host.projectTempo = 0.0;
    dialog.open(optionsOf(1, 75.0f, 12.0f, true), 0.0);
    EXPECT_TRUE(dialog.getS950Button().isSelected());
    EXPECT_TRUE(dialog.getMonoButton().isSelected());
    EXPECT_FALSE(dialog.getPolyButton().isSelected());
    EXPECT_TRUE(dialog.getCycleSlider().isVisible());
    EXPECT_FALSE(dialog.getCycleSlider().isEnabled());
    // Mono disables the cycle slider but does not reset it: the value it was opened with stays on
    // show.
    EXPECT_EQ(dialog.getCycleSlider().getValue(), 12.0);
    EXPECT_EQ(dialog.getPercentEditor().getText(), "75");
    EXPECT_EQ(dialog.infoText(), "No pad BPM detected");
    EXPECT_FALSE(dialog.getSyncButton().isEnabled());
    const auto image = screen.snapshot("TimestretchDialog-S950-Mono");
    const auto mono = dialog.getMonoButton().getBounds();
    EXPECT_TRUE(isNear(image.getPixelAt(mono.getX() + 1, mono.getCentreY()), juce::Colour(0xff2796dd), 40));
    // The disabled slider's thumb is faded, not drawn in the live accent colour.
    const auto accentPixelsOfTheCycle = [&dialog](const juce::Image& shot)
    {
        // Counts pixels close to the accent colour inside the slider's bounds. Using the same
        // count for Mono and Poly matters: the positive count in Poly proves that the thumb does
        // use this colour, so the zero in Mono means it was faded.
        int count = 0;
        const auto area = dialog.getCycleSlider().getBounds();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += isNear(shot.getPixelAt(x, y), juce::Colour(0xff2796dd), 20) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(accentPixelsOfTheCycle(image), 0);

    screen.click(dialog.getPolyButton().getBounds().getCentre());
    EXPECT_FALSE(dialog.isMono());
    EXPECT_TRUE(dialog.getCycleSlider().isEnabled());
    EXPECT_GT(accentPixelsOfTheCycle(screen.snapshot("TimestretchDialog-S950-Poly")), 0) << "the live thumb";
    EXPECT_TRUE(dialog.getApplyButton().isEnabled()) << "Poly is another setting than the pad's";
}

TEST(TimestretchDialog, TypedTextDecidesApplyAndASeventhCharacterIsRefused)
{
    OnScreen screen;
    auto& dialog = screen.host.dialog;
    // The settings given to open() are what Apply is compared with. The pad is at 75 % here, so
    // typing 75 leaves Apply disabled, while 100 is a change.
    dialog.open(optionsOf(0, 75.0f, 25.0f, false), 90.0);
    auto& editor = dialog.getPercentEditor();
    editor.grabKeyboardFocus();
    editor.selectAll();
    screen.type("100");
    EXPECT_EQ(editor.getText(), "100");
    EXPECT_TRUE(dialog.getApplyButton().isEnabled()) << "100 % takes the stretch off";
    editor.selectAll();
    screen.type("75");
    EXPECT_FALSE(dialog.getApplyButton().isEnabled());
    editor.selectAll();
    // The second point makes the text unreadable as a number. The current percentage is then 75,
    // not the 12.5 passed through while typing.
    screen.type("12.5.");
    EXPECT_EQ(editor.getText(), "12.5.");
    EXPECT_FALSE(dialog.isPercentTextValid());
    EXPECT_FALSE(dialog.getApplyButton().isEnabled());
    EXPECT_DOUBLE_EQ(dialog.currentPercent(), 75.0);
    // Five characters are already there, so the 1 goes in as the sixth and the 2 is refused.
    screen.type("12");
    EXPECT_EQ(editor.getText(), "12.5.1") << "at most six characters";
}

TEST(TimestretchDialog, SyncHalveDoubleAndApplyHandTheSettingsOver)
{
    OnScreen screen;
    auto& dialog = screen.host.dialog;
    // Stays empty until Apply is used, which tells "never called" apart from settings that happen
    // to be defaults.
    std::optional<TimeStretchEngine::Options> applied;
    int dismissed = 0;
    dialog.onApply = [&applied](TimeStretchEngine::Options o) { applied = o; };
    dialog.onDismiss = [&dismissed] { ++dismissed; };
    dialog.open(optionsOf(0, 100.0f, 25.0f, false), 90.0);
    // A pad at 90 BPM fits a project at 120 BPM when its length becomes 90 / 120 = 75 %.
    screen.click(dialog.getSyncButton().getBounds().getCentre());
    EXPECT_EQ(dialog.getPercentEditor().getText(), "75");
    EXPECT_FALSE(dialog.isSyncClamped());
    // Doubling 800 would give 1600, but the percentage is held at its upper limit of 800.
    dialog.setPercent(800.0);
    // triggerClick posts the click as a message, so the queue has to be delivered before the text
    // is read.
    dialog.getDoubleButton().triggerClick();
    test::deliverQueuedMessages();
    EXPECT_EQ(dialog.getPercentEditor().getText(), "800");
    dialog.setPercent(150.0);
    screen.click(dialog.getHalfButton().getBounds().getCentre());
    EXPECT_EQ(dialog.getPercentEditor().getText(), "75");
    dialog.setPercent(33.3);
    EXPECT_EQ(dialog.getPercentEditor().getText(), "33.3");

    // 90 / 1000 would be 9 %, below the lower limit, so the dialog settles on 10 and reports that
    // the sync was clamped.
    screen.host.projectTempo = 1000.0;
    dialog.syncToProjectTempo();
    EXPECT_TRUE(dialog.isSyncClamped());
    EXPECT_EQ(dialog.getPercentEditor().getText(), "10");
    screen.snapshot("TimestretchDialog-Clamped");

    // Apply hands over the settings, reports one dismissal and hides the dialog.
    screen.click(dialog.getApplyButton().getBounds().getCentre());
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->algorithm, 0);
    EXPECT_FLOAT_EQ(applied->percent, 10.0f);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(dialog.isVisible());

    // The same dialog can be opened again after an Apply. Closing it by a click on the backdrop
    // also goes through onDismiss, so the count reaches 2.
    dialog.open(optionsOf(0, 100.0f, 25.0f, false), 90.0);
    screen.click({5, 5});
    EXPECT_FALSE(dialog.isVisible()) << "a click outside the panel closes it";
    EXPECT_EQ(dismissed, 2);
}

// One Escape undoes one layer: the first press ends help mode and is consumed, and the second,
// with help mode off, closes the dialog. The key goes straight to keyPressed, so the keyboard
// focus plays no part.
TEST(TimestretchDialog, EscapeInHelpModeLeavesHelpModeAndKeepsTheDialogOpen)
{
    OnScreen screen;
    auto& dialog = screen.host.dialog;
    dialog.open(optionsOf(0, 100.0f, 25.0f, false), 90.0);
    screen.host.help.setHelpMode(true);
    EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(screen.host.help.isHelpMode());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(dialog.isVisible());
}
} // namespace ovra
