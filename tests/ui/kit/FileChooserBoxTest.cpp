// The program's file chooser in a window, driven by real pointer and key events: a double-click or
// Return on a file chooses it, a double-click on a folder goes into it, Up goes back, the save
// chooser's name field has the keyboard and Return saves (asking first over a file), Escape
// cancels, Tab goes between the list and the name field, and the box goes once it has answered
// or when its window goes first. A folder holding names that are not text opens like any other
// and says how many it cannot show.
#include "ui/kit/FileChooserBox.h"

#include "support/OddFileNames.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovra::test
{
namespace
{
using Request = ui::ShellDialogs::FileRequest;

// Looks only at the direct children of the host, where the chooser is placed, and gives null when
// there is none.
ui::FileChooserBox* chooserIn(juce::Component& host)
{
    for (auto* child : host.getChildren())
        if (auto* box = dynamic_cast<ui::FileChooserBox*>(child))
            return box;
    return nullptr;
}

// A failed ASSERT leaves only this helper, not the test that called it. Missing parent folders are
// created, so a path such as Drums/snare.wav makes the folder as well.
void makeFile(const juce::File& file)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("x"));
}

// A window of the program's default size with the chooser open over it.
struct ChooserRig
{
    // Opened over the window directly, or as the shell's dialogs open it for the window the user
    // works in.
    explicit ChooserRig(const Request& request, bool throughTheShell = false)
    {
        // The stage must accept the focus and have arrived on the display before it asks for the
        // keyboard, and all of this comes before the chooser opens and hands the keyboard to one
        // of its own parts.
        stage.setWantsKeyboardFocus(true);
        waitForWindowArrival(stage);
        stage.grabKeyboardFocus();
        // Every answer is kept, a cancel as an empty file, so a test can tell a cancel from no
        // answer and notice a second one.
        auto answer = [this](const juce::File& file) { answers.push_back(file); };
        // The shell is not told about the stage; it has to find the window by itself, and
        // chooserIn below then proves it picked this one.
        if (throughTheShell)
            ui::ShellDialogs::makeNative()->chooseFile(request, answer);
        else
            ui::showFileChooserBox(stage, request, answer);
        box = chooserIn(stage);
        deliverQueuedMessages();
    }
    ~ChooserRig() { parkDisplayPointer(); }

    // Whether `target` has the keyboard, where the window has it: while another test's window
    // holds the display's focus the framework gives this window none.
    bool hasTheKeyboard(juce::Component& target) const
    {
        // The argument true also counts focus held by a child of the target. The peer is tested
        // for null before it is asked about its focus.
        return target.hasKeyboardFocus(true) || stage.getPeer() == nullptr || !stage.getPeer()->isFocused();
    }
    // A key press through the window, to the component with the keyboard. Without the display's
    // focus the press is handed on the way the window hands it on: to the component the box
    // gave the keyboard, then up through its parents until one takes it.
    void key(const juce::KeyPress& press)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && focused->getTopLevelComponent() == &stage)
        {
            driver.key(press);
            return;
        }
        // Picks the part that would have the keyboard. The question is tested before the name
        // field because the field is still visible beneath it; the other way round, Return would
        // go to the field and never confirm.
        juce::Component* target = &box->list();
        if (box->overwriteQuestion().isVisible())
            target = &box->overwriteQuestion();
        else if (box->nameField().isVisible())
            target = &box->nameField();
        // Stops at the first component that takes the press, so that one Escape cannot close the
        // question and cancel the chooser behind it too.
        for (; target != nullptr; target = target->getParentComponent())
            if (target->keyPressed(press))
                break;
        // Work the press has put in the message queue runs now, before the test looks at the
        // result.
        deliverQueuedMessages();
    }
    void type(const juce::String& text)
    {
        // The character goes along as the press's text character, which is what a text field
        // inserts. An empty string sends no press at all, and the save cases below use that to
        // keep the suggested name.
        for (auto character : text)
            key(juce::KeyPress((int)character, juce::ModifierKeys(), character));
    }
    // Clicks with the display's real pointer resting there, so that crossing events coming late
    // do not move the driven pointer between press and release.
    void click(juce::Point<int> p)
    {
        juce::Desktop::setMousePosition(stage.localPointToGlobal(p));
        driver.click(p);
    }
    void doubleClick(juce::Point<int> p)
    {
        juce::Desktop::setMousePosition(stage.localPointToGlobal(p));
        driver.doubleClick(p);
    }

    // The centre of a row of the list, in the window's coordinates.
    juce::Point<int> rowCentre(int row) const
    {
        auto& list = box->list();
        // The position is asked for relative to the list itself, so scrolling is accounted for,
        // and is then converted to the stage, where the driver's clicks are given.
        const auto rowArea = list.getRowPosition(row, true);
        return stage.getLocalPoint(&list, rowArea.getCentre());
    }
    // The index into the model's entries is also the row in the list. It is -1 when the name is
    // not listed, which is no row to click on.
    int rowNamed(const juce::String& name) const
    {
        const auto& entries = box->model().entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return (int)i;
        return -1;
    }
    bool boxGone()
    {
        // The box goes through the message queue rather than inside its own answer, so the queue
        // is emptied before looking.
        deliverQueuedMessages();
        return chooserIn(stage) == nullptr;
    }

    // The stage has to be declared before the driver, since members are initialised in this order
    // and the driver takes the stage.
    FaceStage stage{894, 671};
    UiDriver driver{stage};
    std::vector<juce::File> answers;
    // Stays null when no chooser was found in the stage, so tests assert it before using the rig.
    ui::FileChooserBox* box = nullptr;
};

juce::KeyPress plainKey(int code)
{
    return juce::KeyPress(code);
}

TEST(FileChooserBox, ChoosesAFileByDoubleClickOrReturnAndEscapeCancels)
{
    TempFolder temp;
    makeFile(temp.file("kick.wav"));
    makeFile(temp.file("Drums/snare.wav"));
    makeFile(temp.file("notes.txt"));

    enum class Gesture
    {
        doubleClick,
        clickThenReturn,
        arrowsThenReturn,
        escape,
        cancelButton,
        actionButton,
        besideTheCard,
    };
    // One row for each way out of an open chooser. The three that do not choose must still answer,
    // with an empty file.
    struct Case
    {
        const char* what;
        Gesture gesture;
        bool chooses;
    };
    const Case cases[] = {
        {"double-click", Gesture::doubleClick, true},
        {"click, then Return", Gesture::clickThenReturn, true},
        {"arrow keys, then Return", Gesture::arrowsThenReturn, true},
        {"click, then the action button", Gesture::actionButton, true},
        {"Escape", Gesture::escape, false},
        {"Cancel", Gesture::cancelButton, false},
        {"a press beside the box", Gesture::besideTheCard, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChooserRig rig({"Load Sound", temp.path(), "*.wav", false, false, false});
        ASSERT_NE(rig.box, nullptr);
        EXPECT_TRUE(rig.box->isShowing());
        // The argument false accepts the box anywhere in the stack of modal components, not just
        // at the front.
        EXPECT_TRUE(rig.box->isCurrentlyModal(false));
        EXPECT_EQ(rig.box->actionButton().getButtonText(), "Open");
        EXPECT_FALSE(rig.box->nameField().isVisible()) << "an open chooser names nothing";
        EXPECT_TRUE(rig.hasTheKeyboard(rig.box->list())) << "the list has the keyboard";
        EXPECT_EQ(rig.box->shownFolder(), temp.path().getFullPathName());
        const int kick = rig.rowNamed("kick.wav");
        // Folders are listed before files, so Drums is row 0 and kick.wav row 1. The pattern *.wav
        // drops notes.txt, which leaves two entries.
        ASSERT_EQ(kick, 1) << "Drums first, then kick.wav; notes.txt is no sound";
        ASSERT_EQ(rig.box->model().entries().size(), 2u);
        EXPECT_FALSE(rig.box->actionButton().isEnabled()) << "nothing selected to open";
        switch (c.gesture)
        {
            case Gesture::doubleClick:
                rig.doubleClick(rig.rowCentre(kick));
                break;
            case Gesture::clickThenReturn:
                rig.click(rig.rowCentre(kick));
                EXPECT_TRUE(rig.box->actionButton().isEnabled());
                rig.key(plainKey(juce::KeyPress::returnKey));
                break;
            // Nothing is selected at first: the first press selects row 0, Drums, and the second
            // row 1, kick.wav. Return before that second press would go into the folder instead.
            case Gesture::arrowsThenReturn:
                rig.key(plainKey(juce::KeyPress::downKey));
                rig.key(plainKey(juce::KeyPress::downKey));
                EXPECT_EQ(rig.box->model().selectedRow(), kick);
                rig.key(plainKey(juce::KeyPress::returnKey));
                break;
            case Gesture::actionButton:
                // The row is clicked first because the action button is disabled until something
                // is selected.
                rig.click(rig.rowCentre(kick));
                rig.click(rig.driver.centreOf(rig.box->actionButton()));
                break;
            case Gesture::escape:
                // With a file selected, Escape must still answer with no file.
                rig.click(rig.rowCentre(kick));
                rig.key(plainKey(juce::KeyPress::escapeKey));
                break;
            case Gesture::cancelButton:
                rig.click(rig.driver.centreOf(rig.box->cancelButton()));
                break;
            case Gesture::besideTheCard:
                // The box covers the whole window and its card only the middle, so a point this
                // near the corner hits the box but not the card.
                rig.click({4, 4});
                break;
        }
        ASSERT_EQ(rig.answers.size(), 1u) << "answered once";
        EXPECT_EQ(rig.answers[0], c.chooses ? temp.file("kick.wav") : juce::File());
        EXPECT_TRUE(rig.boxGone()) << "the box goes once it has answered";
        rig.key(plainKey(juce::KeyPress::returnKey));
        EXPECT_EQ(rig.answers.size(), 1u);
    }
}

TEST(FileChooserBox, GoesIntoAFolderAndUpAgain)
{
    TempFolder temp;
    makeFile(temp.file("Drums/snare.wav"));
    makeFile(temp.file("kick.wav"));
    ChooserRig rig({"Load Sound", temp.path(), "*.wav", false, false, false});
    ASSERT_NE(rig.box, nullptr);
    ASSERT_EQ(rig.rowNamed("Drums"), 0);

    rig.doubleClick(rig.rowCentre(0));
    EXPECT_TRUE(rig.answers.empty()) << "a folder is gone into, not chosen";
    EXPECT_EQ(rig.box->model().folder(), temp.file("Drums"));
    EXPECT_EQ(rig.box->shownFolder(), temp.file("Drums").getFullPathName());
    // Only snare.wav is in there, so the list was read afresh for the new folder.
    EXPECT_EQ((int)rig.box->model().entries().size(), 1);

    rig.click(rig.driver.centreOf(rig.box->upButton()));
    EXPECT_EQ(rig.box->model().folder(), temp.path());
    EXPECT_EQ(rig.box->model().selectedRow(), 0) << "the folder it came from is selected";
    // Works without a click or an arrow key only because going up has selected Drums again.
    rig.key(plainKey(juce::KeyPress::returnKey));
    EXPECT_EQ(rig.box->model().folder(), temp.file("Drums")) << "Return goes into the selected folder";
    EXPECT_TRUE(rig.answers.empty());

    // Escape inside a subfolder cancels the whole chooser; it does not go up one level.
    rig.key(plainKey(juce::KeyPress::escapeKey));
    ASSERT_EQ(rig.answers.size(), 1u);
    EXPECT_EQ(rig.answers[0], juce::File());
}

TEST(FileChooserBox, SavesTheTypedNameAndAsksBeforeReplacingAFile)
{
    TempFolder temp;
    makeFile(temp.file("old.ovra"));

    enum class Answer
    {
        none,
        replace,
        keepThenCancel,
    };
    struct Case
    {
        const char* what;
        juce::String typed; // typed into the field after its text is selected
        Answer question;
        juce::File saved;   // empty: cancelled
    };
    // The request starts at old.ovra, so its name is already in the field and selected. Typing
    // take therefore replaces all of it, and the saved file is take, with no extension added. The
    // other two rows type nothing and keep old.ovra, which exists and brings up the question.
    const Case cases[] = {
        {"a new name", "take", Answer::none, temp.file("take")},
        {"an existing name, replaced", "", Answer::replace, temp.file("old.ovra")},
        {"an existing name, kept", "", Answer::keepThenCancel, juce::File()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChooserRig rig({"Save Project", temp.file("old.ovra"), "*.ovra", true, true, false});
        ASSERT_NE(rig.box, nullptr);
        EXPECT_EQ(rig.box->actionButton().getButtonText(), "Save");
        EXPECT_TRUE(rig.box->nameField().isVisible());
        EXPECT_TRUE(rig.hasTheKeyboard(rig.box->nameField())) << "the name field has the keyboard";
        EXPECT_EQ(rig.box->nameField().getText(), "old.ovra");
        rig.type(c.typed);
        EXPECT_EQ(rig.box->model().typedName(), c.typed.isEmpty() ? juce::String("old.ovra") : c.typed);
        // For a new name this Return already answers; for an existing one it only opens the
        // question, and no answer may have arrived yet.
        rig.key(plainKey(juce::KeyPress::returnKey));
        if (c.question != Answer::none)
        {
            ASSERT_TRUE(rig.box->overwriteQuestion().isVisible()) << "asks before replacing";
            EXPECT_TRUE(rig.answers.empty());
            // The question takes the keys now: a second Return confirms it and answers with the
            // existing file.
            if (c.question == Answer::replace)
                rig.key(plainKey(juce::KeyPress::returnKey));
            else
            {
                // Two presses of Escape are needed here. The first closes only the question and
                // gives the keyboard back to the name field, the second cancels the chooser.
                rig.key(plainKey(juce::KeyPress::escapeKey));
                EXPECT_FALSE(rig.box->overwriteQuestion().isVisible());
                EXPECT_TRUE(rig.box->isVisible()) << "kept: the chooser stays open";
                EXPECT_TRUE(rig.answers.empty());
                EXPECT_TRUE(rig.hasTheKeyboard(rig.box->nameField())) << "the field has the keyboard back";
                rig.key(plainKey(juce::KeyPress::escapeKey));
            }
        }
        ASSERT_EQ(rig.answers.size(), 1u);
        EXPECT_EQ(rig.answers[0], c.saved);
        EXPECT_TRUE(rig.boxGone());
    }
}

TEST(FileChooserBox, AFolderOfNamesThatAreNotTextOpensAndSaysWhatItLeftOut)
{
    TempFolder temp;
    // These names hold bytes that are not valid UTF-8. The space behind the first escape also ends
    // it, as a hex escape takes in every hex digit that follows.
    ASSERT_TRUE(makeOddFile(temp.path(), "\xc0 la carte.ovra"));
    ASSERT_TRUE(makeOddFile(temp.path(), "\x80"));
    ASSERT_TRUE(makeOddFolder(temp.path(), "Caf\xe9"));
    makeFile(temp.file("plain.ovra"));
    // The same accented letter in proper UTF-8: a name outside ASCII is listed like any other as
    // long as it can be read as text.
    makeFile(temp.file(juce::String::fromUTF8("Caf\xc3\xa9.ovra")));
    ChooserRig rig({"Open Project", temp.path(), "*.ovra", false, false, false});
    ASSERT_NE(rig.box, nullptr);
    EXPECT_EQ(rig.box->model().notice(), "2 names cannot be shown");
    // The two entries are plain.ovra and the accented .ovra file. The names left out appear in the
    // notice and take up no row.
    EXPECT_EQ((int)rig.box->model().entries().size(), 2);
    rig.stage.settle();
    ComponentSnapshot::renderAndWrite(rig.stage, "file-chooser-names-not-text");
    const int plain = rig.rowNamed("plain.ovra");
    // Stops here if the file is not listed, since the row is used for the double-click next.
    ASSERT_GE(plain, 0);
    rig.doubleClick(rig.rowCentre(plain));
    ASSERT_EQ(rig.answers.size(), 1u);
    EXPECT_EQ(rig.answers[0], temp.file("plain.ovra"));
}

TEST(FileChooserBox, FollowsItsWindowAndGoesWithIt)
{
    TempFolder temp;
    makeFile(temp.file("a.ovra"));
    // Declared before the window because the callback holds a reference to it. The window is made
    // by hand instead of through ChooserRig so that the test can destroy it while the chooser is
    // open.
    int answers = 0;
    auto window = std::make_unique<FaceStage>(894, 671);
    ui::showFileChooserBox(*window, {"Open Project", temp.path(), "*.ovra", false, false, false},
                           [&answers](const juce::File&) { ++answers; });
    // A SafePointer turns null when its component is deleted, so the box can still be asked for
    // after the window has gone.
    juce::Component::SafePointer<ui::FileChooserBox> box(chooserIn(*window));
    ASSERT_NE(box.getComponent(), nullptr);
    EXPECT_EQ(box->getBounds(), window->getLocalBounds());
    // Goes from wider than tall to taller than wide: the box must fill the new size and the card
    // must still fit inside it.
    window->setSize(700, 1000);
    EXPECT_EQ(box->getBounds(), juce::Rectangle<int>(0, 0, 700, 1000)) << "covers the window upright too";
    EXPECT_TRUE(juce::Rectangle<int>(0, 0, 700, 1000).contains(box->cardBounds()));
    window.reset();
    deliverQueuedMessages();
    EXPECT_EQ(box.getComponent(), nullptr) << "the box goes with its window";
    // Closing the window does not count as a cancel: the callback is not even called with an empty
    // file.
    EXPECT_EQ(answers, 0) << "nobody is left to answer";
}

TEST(FileChooserBox, TheShellsChooserOpensItInTheWindow)
{
    TempFolder temp;
    makeFile(temp.file("song.ovra"));
    // The last argument opens the chooser through the shell's dialogs instead of directly over the
    // stage.
    ChooserRig rig({"Save Project", temp.path(), "*.ovra", true, true, false}, true);
    ASSERT_NE(rig.box, nullptr) << "the chooser is the program's own, inside the window";
    EXPECT_EQ(rig.box->titleText(), "Save Project");
    EXPECT_EQ(rig.box->model().folder(), temp.path());
    // A save chooser starts with the keyboard in the name field, so the first Tab leaves the field
    // and the second returns to it.
    rig.key(plainKey(juce::KeyPress::tabKey));
    EXPECT_TRUE(rig.hasTheKeyboard(rig.box->list())) << "Tab takes the keyboard to the list";
    rig.key(plainKey(juce::KeyPress::tabKey));
    EXPECT_TRUE(rig.hasTheKeyboard(rig.box->nameField())) << "and back to the name field";
    rig.type("new.ovra");
    rig.key(plainKey(juce::KeyPress::returnKey));
    ASSERT_EQ(rig.answers.size(), 1u);
    // The typed name is joined to the folder the chooser shows. No such file exists yet, so one
    // Return is enough and no question comes.
    EXPECT_EQ(rig.answers[0], temp.file("new.ovra"));
    EXPECT_TRUE(rig.boxGone());
}
} // namespace
} // namespace ovra::test
