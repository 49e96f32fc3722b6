// The plug-in build's menu and its Edit keys in the plug-in's editor on the test display, as a
// user of a host meets them: the header's menu button clicked with the real pointer, each item
// of the File and Help menus chosen as the menu chooses it, and the undo and redo keys pressed
// as real keys. Each item must reach its verb and show what it does: a chooser, a question, a
// written file, a panel.
#include "EditorRig.h"
#include "RealInput.h"
#include "XTestKeys.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFolders.h"
#include "support/ToneFile.h"
#include "support/BuiltMenus.h"
#include "support/FailingFolders.h"
#include "support/PadNameStep.h"
#include "support/ScriptedShellDialogs.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/editor/AboutPanel.h"
#include "ui/editor/AppMenuBarModel.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/kit/ContentCard.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MachineView.h"
#include "ui/mixer/MixerDeskComponent.h"
#include "ui/settings/SettingsView.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"
#include "ui/turntable/TurntableComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace pluginmenutest
{
namespace realinput = ovra::test::realinput;
namespace xtest = ovra::test::xtest;
using ovra::test::ScriptedShellDialogs;
using Menu = ovra::ui::AppMenuBarModel;

// X key codes of the keys the tests press.
enum MenuTestKey : int
{
    // Key codes name physical keys, not characters, so the names hold for a layout with Z and Y in
    // their US places. On a German layout code 52 would type y.
    menuKeyZ = 52,
    menuKeyY = 29,
    menuKeyG = 42,
    menuKeyB = 56,
    menuKeyA = 38,
    menuKeyC = 54,
    menuKeyT = 28,
    menuKeyReturn = 36,
    menuKeyShift = 50,
    menuKeyControl = 37,
};

// A short tone as a WAV file.
juce::File writeMenuTestTone(const juce::File& file)
{
    return ovra::test::writeToneFile(file);
}


// The item with that text (its accessible title) of any menu window that shows, once it takes
// a click: the framework's menu lets a release within its first 250 ms go.
juce::Component* menuItemOnScreen(const juce::String& text)
{
    // The search walks the desktop's windows afresh on each call, because menu windows open and
    // close while the tests run. The desktop's component count is read again for each step of the
    // loop.
    const auto find = [&]() -> juce::Component*
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent(i); window != nullptr && window->isShowing())
                for (auto* child : window->getChildren())
                    if (auto* handler = child->getAccessibilityHandler();
                        handler != nullptr && handler->getTitle() == text && child->isShowing())
                        return child;
        return nullptr;
    };
    // A missing item is reported here without stopping the test. Callers get null and have to
    // ASSERT before they use the result.
    if (!realinput::waitFor([&] { return find() != nullptr; }))
    {
        ADD_FAILURE() << "no menu item " << text;
        return nullptr;
    }
    const auto seen = juce::Time::getMillisecondCounter();
    // 260 ms is just over the 250 ms during which a release is ignored. An item first seen at 1000
    // is handed back once the counter has passed 1260.
    realinput::waitFor([&] { return juce::Time::getMillisecondCounter() > seen + 260; });
    // The item is looked up again, since its window may have closed or been rebuilt during the
    // wait; the result can therefore still be null.
    return find();
}

void pointAt(juce::Component& target)
{
    // The centre is converted to screen coordinates, because the pointer moves on the display and
    // not within a component.
    realinput::movePointer(target.localPointToGlobal(target.getLocalBounds().getCentre()));
}

void clickOn(juce::Component& target, int button = 1)
{
    // The pointer has to be over the target before the button goes down, as the press lands
    // wherever the pointer is. Button 1 is the left button and 3 the right one, which opens a
    // pad's menu.
    pointAt(target);
    realinput::sendButton(button, true);
    realinput::sendButton(button, false);
}

// The About box on the screen, or none.
ovra::ui::ContentCard* shownAboutDialog()
{
    // The kind and the visibility are both checked, so a box that is registered but no longer
    // showing counts as closed. Code waiting for About to go relies on that.
    for (const auto& entry : ovra::ui::boxes::all())
        if (entry.kind == ovra::ui::BoxKind::about && entry.box->isShowing())
            return dynamic_cast<ovra::ui::ContentCard*>(entry.box);
    return nullptr;
}

// The editor of a VST3 build, as a host shows it: a focused window on the test display, its
// documents under a temporary folder, its choosers and boxes scripted (each answered only when
// the test says so) and the addresses it opens recorded. The help intro of a first start is
// taken as seen.
class PluginEditorBench
{
public:
    // Members are built in the order they are declared, not the order written here: the keyboard
    // turn and the news feed come first, then the rig, and then the editor opened from both.
    PluginEditorBench()
        : rig(juce::AudioProcessor::wrapperType_VST3)
        , editor(openEditor(rig, news))
        , desktop(editor)
        , keys(editor)
    {
        ovra::project::setDocumentsRootFromSetting(rig.folder.path().getChildFile("docs").getFullPathName());
        // The view owns the dialogs object while the bench shares its log, so a test can read
        // requests and answer them without holding a pointer to the object itself.
        view().setShellDialogs(std::make_unique<ScriptedShellDialogs>(dialogs));
        // The callback captures this bench, so the bench has to stay where it is for as long as
        // the editor may open an address.
        editor.openUrl = [this](const juce::String& address) { openedAddresses.add(address); };
    }
    // Cleans up on the display as well as in the process. A test that stops at a failed ASSERT can
    // leave a menu, the About box or a pressed key behind, and the next test uses the same
    // display.
    ~PluginEditorBench()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        if (auto* about = shownAboutDialog())
        {
            about->close();
            // The box goes away through messages, so the destructor lets them run until it has
            // gone, before the editor is taken down.
            realinput::waitFor([] { return shownAboutDialog() == nullptr; });
        }
        // The window takes the focus first, so that the releases below go to the window that
        // received the presses.
        if (!mHeld.empty())
            desktop.focus();
        for (const int key : mHeld)
            keys.send(key, false);
        realinput::settle();
        // The documents root is set through a free function and not on the bench, so it would
        // otherwise go on naming this bench's temporary folder.
        ovra::project::setDocumentsRootFromSetting(juce::String());
    }

    // Static because it runs in the constructor's initialiser list, when the bench is only partly
    // built; it works on its arguments alone. The setting is written before open() so that the
    // intro doesn't appear in front of what a test clicks.
    static ovra::ui::PluginEditor& openEditor(ovra::test::EditorRig& r, ovra::test::CachedNewsClient& feed)
    {
        r.settings().set(ovra::ids::helpIntroSeen, true);
        return r.open(&feed.client);
    }

    ovra::ui::mainview::MachineView& view() { return *editor.machineView(); }
    ovra::PluginProcessor& processor() { return rig.processor(); }
    ovra::project::ProjectDocument& document() { return processor().getProjectDocument(); }
    juce::File projects() { return ovra::project::ensureFolder(ovra::project::projectsFolder()); }
    const juce::UndoManager& undoManager() { return processor().getEditHistory().getUndoManager(); }

    // The menu the header's button opens, built as it is on its first opening; choosing an item
    // then goes through the model as the menu's answer does.
    Menu& menu()
    {
        // The model doesn't exist until the menu is first shown. The menu is therefore opened and
        // dismissed once, and later calls return the model that this left behind.
        if (editor.pluginMenuModel() == nullptr)
        {
            editor.showPluginMenu(view().header().menuButton);
            juce::PopupMenu::dismissAllActiveMenus();
            // Dismissing finishes through messages. Without the wait, an item could be chosen
            // while the menu is still the modal component.
            realinput::waitFor([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
        }
        return *editor.pluginMenuModel();
    }
    // The second argument, the index of the top-level menu, is 0 whichever menu the item is in;
    // the item's id is what picks the action.
    void choose(int id) { menu().menuItemSelected(id, 0); }

    bool saved()
    {
        // Returns false if the save is still running when the wait gives up, so callers wrap it in
        // an EXPECT.
        return realinput::waitFor([this] { return !document().isSaving(); });
    }
    // A project saved under a name in the projects folder, with no changes left.
    juce::File saveUnder(const juce::String& name)
    {
        const auto file = projects().getChildFile(name + ".ovra");
        // saveAs() reports whether the save could be started, and saved() then waits for it to
        // finish. Both are checked before the file is handed to a test.
        EXPECT_TRUE(document().saveAs(file, name).ok);
        EXPECT_TRUE(saved());
        return file;
    }
    void edit()
    {
        // The name is set on the pad directly and not through the edit history, so this makes the
        // project dirty without adding an undo step.
        processor().getPadManager().padParameters(0).setPadName("edited");
        document().markExternalEdit();
    }

    void down(int key)
    {
        // Focus is taken before each press, because a key sent to the display goes to whichever
        // window has the focus.
        desktop.focus();
        // The key is noted before it is sent, so the destructor can release it if the test ends
        // before up() is called.
        mHeld.push_back(key);
        keys.send(key, true);
    }
    void up(int key)
    {
        // Takes the key off the held list, so that the destructor doesn't release it a second
        // time.
        std::erase(mHeld, key);
        keys.send(key, false);
    }
    void tap(int key)
    {
        down(key);
        up(key);
    }
    void chord(const std::vector<int>& modifiers, int key)
    {
        // For Control and Shift with Z the order is Control down, Shift down, Z down, Z up, Shift
        // up, Control up, as a hand would do it. Nothing can be checked while the keys are down,
        // so tests that need to look then call down() and up() themselves.
        for (const int modifier : modifiers)
            down(modifier);
        tap(key);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            up(*it);
    }

    // Whether a click at the middle of `component` reaches it: it shows, in front of the rest.
    bool inFront(juce::Component* component)
    {
        // Null is accepted and means "not in front", so a view that hasn't been created yet can be
        // polled like any other.
        if (component == nullptr || !component->isShowing())
            return false;
        auto* hit = editor.getComponentAt(editor.getLocalPoint(component, component->getLocalBounds().getCentre()));
        // The hit may be a child of the view, such as a control at its middle, and that counts as
        // reaching it. Anything lying over the view gives a different hit and so false.
        return hit != nullptr && (hit == component || component->isParentOf(hit));
    }
    // Two steps of the history on pad 6: "Name One" then "Name Two".
    void twoSteps()
    {
        // Index 5 is pad 6, as pads count from 0. An ASSERT that fails here ends this helper but
        // not the test that called it.
        auto& pads = processor().getPadManager();
        ASSERT_TRUE(processor().getEditHistory().perform(new ovra::test::PadNameStep(pads, 5, "one"), -1, "Name One"));
        ASSERT_TRUE(processor().getEditHistory().perform(new ovra::test::PadNameStep(pads, 5, "two"), -1, "Name Two"));
    }
    juce::String padName(int pad) { return processor().getPadManager().padParameters(pad).getPadName(); }

    // Whether any pad is held down or any button of the face is lit by a key.
    bool anyPadHeld()
    {
        auto& grid = view().faceplate().bottom().padGrid();
        // heldPad() gives -1 for a position with nothing held, so any other value means that a key
        // or click is holding a pad.
        for (int position = 0; position < 8; ++position)
            if (grid.heldPad(position) != -1)
                return true;
        return false;
    }
    bool anyFaceKeyLit()
    {
        // Looks at the four menu keys, the eight programming buttons and Run/Stop. Other buttons
        // of the face are not covered, so a shortcut that shares its key with one of those needs
        // it added here.
        auto& top = view().faceplate().top();
        for (int i = 0; i < 4; ++i)
            if (top.menus().menuKey(i).button.isLit())
                return true;
        for (int i = 0; i < 8; ++i)
            if (top.programming().button(i).isLit())
                return true;
        return view().faceplate().bottom().runStopKey().isLit();
    }

    // The order of these members matters. They are destroyed from last to first, so the keys and
    // the desktop window go before the rig, the rig before the news feed its editor was given, and
    // the keyboard turn at the very end.
    xtest::KeyboardTurn turn;
    // A news feed read from its cache, with nothing unread: the news panel opens only when asked.
    ovra::test::CachedNewsClient news;
    ovra::test::EditorRig rig;
    // Refers to the editor that the rig opened, so it is good only until the rig closes that
    // editor.
    ovra::ui::PluginEditor& editor;
    ovra::test::EditorOnDesktop desktop;
    realinput::Keyboard keys;
    // Shared with the dialogs object handed to the view. It gets its value here, before the
    // constructor's body passes it on.
    std::shared_ptr<ScriptedShellDialogs::Log> dialogs = std::make_shared<ScriptedShellDialogs::Log>();
    juce::StringArray openedAddresses;
    // The projects folder made unreadable, while a row needs it so.
    std::unique_ptr<ovra::test::ScopedUnreadableFolder> unreadable;

private:
    // Keys sent down and not yet up, in the order pressed; the destructor releases whatever
    // remains.
    std::vector<int> mHeld;
};

class PluginEditorMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp() keeps the test's body from running, so no bench is built on a display
        // that can't take the keys and clicks.
        if (!xtest::available())
            GTEST_SKIP() << "the display has no X test extension";
    }
};

// The menu a user meets: clicked open with the pointer, File's "Open Project..." chosen with the
// pointer through its submenu, and Help's "About Ovra" likewise; each shows what it says.
TEST_F(PluginEditorMenu, TheHeaderButtonOpensTheMenusAndTheirItemsAct)
{
    PluginEditorBench bench;
    // Checked first, because without the focus the later steps would fail for a reason that has
    // nothing to do with the menu.
    ASSERT_TRUE(bench.desktop.hasFocus());
    auto& button = bench.view().header().menuButton;
    ASSERT_TRUE(button.isShowing()) << "a plug-in's header offers the menu";

    clickOn(button);
    auto* file = menuItemOnScreen("File");
    ASSERT_NE(file, nullptr);
    // Resting the pointer on "File" opens its submenu; no click is needed before looking for the
    // item inside.
    pointAt(*file);
    auto* open = menuItemOnScreen("Open Project...");
    ASSERT_NE(open, nullptr);
    clickOn(*open);
    ASSERT_TRUE(realinput::waitFor([&] { return !bench.dialogs->fileRequests.empty(); }))
        << "Open Project... shows a chooser";
    EXPECT_EQ(bench.dialogs->fileRequests.back().title, "Open Project");
    EXPECT_EQ(bench.dialogs->fileRequests.back().patterns, "*.ovra;*.sp12;*.hfe");
    EXPECT_FALSE(bench.dialogs->fileRequests.back().save);
    // Answers the chooser with no file, as a cancel does, so that it is no longer pending when the
    // menu is opened again.
    bench.dialogs->choose({});

    clickOn(button);
    auto* help = menuItemOnScreen("Help");
    ASSERT_NE(help, nullptr);
    pointAt(*help);
    auto* about = menuItemOnScreen("About Ovra");
    ASSERT_NE(about, nullptr);
    clickOn(*about);
    ASSERT_TRUE(realinput::waitFor([] { return shownAboutDialog() != nullptr; })) << "About shows its panel";
    auto* dialog = shownAboutDialog();
    EXPECT_EQ(dialog->titleText(), "About Ovra");
    auto* panel = dynamic_cast<ovra::ui::AboutPanel*>(&dialog->panel());
    ASSERT_NE(panel, nullptr);
    // The panel can exist before its button is on the screen, and a click sent too early would
    // land on nothing.
    ASSERT_TRUE(realinput::waitFor([&] { return panel->okButton().isShowing(); }));
    clickOn(panel->okButton());
    EXPECT_TRUE(realinput::waitFor([] { return shownAboutDialog() == nullptr; })) << "OK closes About";
}

// What each enabled item of every menu shows, chosen from the main view as the menu's answer
// chooses it.
TEST_F(PluginEditorMenu, EveryEnabledItemOfEveryMenuReachesItsVerb)
{
    using Check = std::function<void(PluginEditorBench&)>;
    // One row is one item: `arrange` brings a fresh bench to the state in which the menu offers
    // it, `id` is what gets chosen, and `effect` checks the outcome. `item` is just the label in
    // failure messages.
    struct Row
    {
        const char* item;
        int id;
        Check arrange;
        Check effect;
    };
    // A chooser with that title and those patterns; `chosen` names the file answered (none:
    // cancelled).
    const auto asksForFile = [](const char* title, const char* patterns, bool save)
    {
        // The check is called long after this function has returned, so it captures the title,
        // patterns and flag by value.
        return [=](PluginEditorBench& bench)
        {
            // This ASSERT leaves just this lambda, and it has to come before back() is called on a
            // list that might be empty.
            ASSERT_TRUE(realinput::waitFor([&] { return !bench.dialogs->fileRequests.empty(); }))
                << "no chooser";
            const auto& request = bench.dialogs->fileRequests.back();
            EXPECT_EQ(request.title, title);
            // Rows that pass no patterns leave them unchecked, and the title and the save flag are
            // still compared.
            if (juce::String(patterns).isNotEmpty())
            {
                EXPECT_EQ(request.patterns, patterns);
            }
            EXPECT_EQ(request.save, save);
        };
    };
    const auto asks = [](const char* title)
    {
        return [=](PluginEditorBench& bench)
        {
            ASSERT_TRUE(realinput::waitFor([&] { return !bench.dialogs->shown.empty(); })) << "no question";
            EXPECT_EQ(bench.dialogs->last()->title, title);
        };
    };
    const auto dirty = [](PluginEditorBench& bench) { bench.edit(); };
    const auto nothing = [](PluginEditorBench&) {};
    const auto withAFile = [](PluginEditorBench& bench)
    {
        // Saving first and editing afterwards gives a project that has a file and also unsaved
        // changes, which the rows for Save and Save a Copy both need.
        bench.saveUnder("Before");
        bench.edit();
    };
    const auto twoSteps = [](PluginEditorBench& bench) { bench.twoSteps(); };
    const auto viewItem = [](ovra::ui::ViewId view) { return ovra::ui::viewMenuItemId(view, Menu::firstViewId); };
    // The view shows in front of the machine once chosen.
    const auto inFront = [](std::function<juce::Component*(PluginEditorBench&)> viewOf)
    {
        return [=](PluginEditorBench& bench)
        {
            // The view is fetched again on each poll, since choosing the item may be what creates
            // it; a pointer taken once could stay null for the whole wait.
            EXPECT_TRUE(realinput::waitFor([&] { return bench.inFront(viewOf(bench)); }))
                << "the view is not in front";
        };
    };
    const auto drumGrid = [](PluginEditorBench& bench) -> juce::Component* { return bench.view().drumGridEditor(); };
    const auto withASoundOnPadA1 = [](PluginEditorBench& bench)
    {
        auto& processor = bench.processor();
        // The pad needs a sound to export, and it is then selected because the export writes the
        // selected pad.
        ASSERT_TRUE(processor.getSampleLoader()
                        .loadSampleFile(0, writeMenuTestTone(bench.rig.folder.file("tone.wav")))
                        .ok);
        processor.getPadManager().setSelectedPad(0);
    };

    // Rows written with [&] refer to the helper lambdas above, so the table can't be moved out of
    // this function without them. Each row gets its own bench, so the order of the rows carries no
    // state from one to the next.
    const Row rows[] = {
        {"New Project (unsaved changes)", Menu::newProjectId, dirty,
         [&](PluginEditorBench& bench)
         {
             asks("New Project")(bench);
             EXPECT_EQ(bench.dialogs->last()->text, "Save the current project before starting a new one?");
             bench.dialogs->answer(1); // No
             EXPECT_TRUE(realinput::waitFor([&] { return !bench.document().isDirty(); }));
             // A clean project alone could also mean that the edit had been saved; the missing
             // name shows that it was dropped.
             EXPECT_NE(bench.processor().getPadManager().padParameters(0).getPadName(), "edited")
                 << "the edit went with the old project";
         }},
        {"New SP1200 Project (Original)", Menu::newSp1200OriginalId, dirty,
         [&](PluginEditorBench& bench)
         {
             asks("Enable SP-1200 Mode")(bench);
             bench.dialogs->answer(1);
             // The setting tells the two machines apart: the original is stored as 1, and the
             // reissue in the next row as 2.
             EXPECT_EQ(static_cast<int>(bench.processor().getSettingsStore().get(ovra::ids::sp1200Mode)), 1);
         }},
        {"New SP1200 Project (Reissue)", Menu::newSp1200ReissueId, nothing,
         [](PluginEditorBench& bench)
         {
             EXPECT_TRUE(bench.dialogs->shown.empty()) << "nothing unsaved: no question";
             EXPECT_EQ(static_cast<int>(bench.processor().getSettingsStore().get(ovra::ids::sp1200Mode)), 2);
         }},
        {"Open Project...", Menu::openProjectId, nothing, asksForFile("Open Project", "*.ovra;*.sp12;*.hfe", false)},
        // The newest comes first: the second entry is the older project.
        {"Open Recent", Menu::firstRecentId + 1, [](PluginEditorBench& bench)
         {
             bench.saveUnder("Older");
             bench.saveUnder("Newer");
             // Waits until both projects are listed, since the row's id, firstRecentId + 1, would
             // not point at "Older" with a single entry.
             ASSERT_TRUE(realinput::waitFor([&] { return bench.view().documents().recentProjects().size() == 2; }));
         },
         [](PluginEditorBench& bench)
         {
             // Both conditions are needed: the file's name shows which project was opened, and the
             // loading flag shows that opening has finished before the bench is torn down.
             EXPECT_TRUE(realinput::waitFor(
                 [&] { return bench.document().getFile().getFileName() == "Older.ovra" && !bench.document().isLoading(); }));
         }},
        // A projects folder the program may not read: Open Recent says so and offers to show it.
        {"Allow Access to Documents...", Menu::allowDocumentsAccessId,
         [](PluginEditorBench& bench)
         {
             // Kept in the bench and not in a local variable, so the folder stays unreadable after
             // this lambda returns, while the item is chosen and its effect is checked.
             bench.unreadable = std::make_unique<ovra::test::ScopedUnreadableFolder>(
                 ovra::project::ensureFolder(ovra::project::projectsFolder()));
             ASSERT_TRUE(bench.unreadable->usable()) << "no unreadable folder to try";
         },
         [](PluginEditorBench& bench)
         {
             // What is passed to the opener is the folder's plain path, not a web address. There
             // is no wait, so the opener must have been called by the time the choice returns.
             EXPECT_EQ(bench.openedAddresses,
                       juce::StringArray(ovra::project::projectsFolder().getFullPathName()))
                 << "the folder is shown with the desktop's opener";
         }},
        {"Import Legacy Project...", Menu::importLegacyId, nothing,
         asksForFile("Import Legacy Project", "*.ovra", false)},
        {"Import SP-1200 Disk...", Menu::importSp12Id, nothing, asksForFile("Import SP-1200 Disk", "*.sp12;*.hfe", false)},
        {"Save Project (untitled)", Menu::saveId, nothing,
         [](PluginEditorBench& bench)
         {
             // An untitled project is given its name in the view's own dialog, so the place to
             // look is the view and not the scripted choosers.
             auto& name = bench.view().renamePadDialog();
             EXPECT_TRUE(realinput::waitFor([&] { return name.isShowing(); })) << "the name is asked first";
         }},
        {"Save \"Before\"", Menu::saveId, withAFile,
         [](PluginEditorBench& bench)
         {
             EXPECT_TRUE(realinput::waitFor([&] { return !bench.document().isDirty() && !bench.document().isSaving(); }))
                 << "saved in place";
             EXPECT_EQ(bench.document().getFile(), bench.projects().getChildFile("Before.ovra"));
             // A project that already has a file must be saved without asking where.
             EXPECT_TRUE(bench.dialogs->fileRequests.empty());
         }},
        {"Save Project As...", Menu::saveAsId, nothing,
         [&](PluginEditorBench& bench)
         {
             asksForFile("Save Project", "*.ovra", true)(bench);
             const auto target = bench.rig.folder.file("Chosen.ovra");
             bench.dialogs->choose(target);
             // The file can appear while writing is still going on, so its existence isn't enough;
             // the save has to be over as well.
             EXPECT_TRUE(realinput::waitFor([&] { return target.existsAsFile() && !bench.document().isSaving(); }));
             EXPECT_EQ(bench.document().getFile(), target);
         }},
        {"Save a Copy...", Menu::saveCopyId, withAFile,
         [&](PluginEditorBench& bench)
         {
             asksForFile("Save a Copy", "*.ovra", true)(bench);
             // The suggested name comes from the project's own: "Before.ovra" gives "Before
             // copy.ovra", so accepting it doesn't overwrite the project.
             EXPECT_EQ(bench.dialogs->fileRequests.back().initial.getFileName(), "Before copy.ovra");
             const auto target = bench.rig.folder.file("Kept.ovra");
             bench.dialogs->choose(target);
             EXPECT_TRUE(realinput::waitFor([&] { return target.existsAsFile() && !bench.document().isSaving(); }));
             EXPECT_EQ(bench.document().getFile().getFileName(), "Before.ovra") << "the project keeps its file";
             EXPECT_TRUE(bench.document().isDirty()) << "and its changes";
         }},
        {"Save as SP1200 Disk (.sp12)...", Menu::exportSp12Id, nothing,
         asksForFile("Save as SP1200 Disk (.sp12)", "", true)},
        {"Save as SP1200 Disk (.HFE)...", Menu::exportHfeId, nothing,
         asksForFile("Save as SP1200 Disk (.HFE)", "", true)},
        // Once its file is chosen the mixdown waits for Play, and the menu's top says so with an
        // item that cancels it.
        {"Export Mixdown...", Menu::exportMixdownId,
         [](PluginEditorBench& bench) { bench.processor().prepareToPlay(48000.0, 512); },
         [&](PluginEditorBench& bench)
         {
             ASSERT_TRUE(realinput::waitFor([&] { return !bench.dialogs->fileRequests.empty(); })) << "no chooser";
             EXPECT_EQ(bench.dialogs->fileRequests.back().initial.getFileExtension(), ".wav");
             EXPECT_TRUE(bench.dialogs->fileRequests.back().save);
             bench.dialogs->choose(bench.rig.folder.file("Waiting.wav"));
             EXPECT_TRUE(realinput::waitFor(
                 [&]
                 {
                     // The menu's items are read again on each poll, since the cancel item turns
                     // up only after the export has begun to wait.
                     return ovra::test::findEnabledItem(ovra::test::enabledItemsOf(bench.menu()), Menu::cancelExportId)
                         .has_value();
                 }))
                 << "the menu offers no Cancel Export";
         }},
        // A mixdown waiting for Play: the menu's top shows it with an item that cancels it.
        {"Cancel Export", Menu::cancelExportId,
         [](PluginEditorBench& bench)
         {
             // As a host does before anything plays.
             bench.processor().prepareToPlay(48000.0, 512);
             // The arranging step itself goes through the menu, so it leaves a chooser request in
             // the log. The loop below clears the log before the row's own item is chosen.
             bench.choose(Menu::exportMixdownId);
             ASSERT_TRUE(realinput::waitFor([&] { return !bench.dialogs->fileRequests.empty(); })) << "no chooser";
             bench.dialogs->choose(bench.rig.folder.file("Mix.wav"));
             // A mixdown that waits for Play already counts as exporting, and that is the state in
             // which the cancel item is offered.
             ASSERT_TRUE(realinput::waitFor([&] { return bench.document().isExporting(); })) << "no export waits";
         },
         [](PluginEditorBench& bench)
         {
             EXPECT_TRUE(realinput::waitFor([&] { return !bench.document().isExporting(); })) << "the export ends";
             // Cancelling before anything has played must leave no file behind, not even an empty
             // one.
             EXPECT_FALSE(bench.rig.folder.file("Mix.wav").existsAsFile());
         }},
        {"Export Stems...", Menu::exportStemsId, nothing,
         [&](PluginEditorBench& bench)
         {
             asksForFile("Export Stems", "", true)(bench);
             // With no patterns to compare, the suggested file's extension is what shows that
             // stems go into a single archive.
             EXPECT_EQ(bench.dialogs->fileRequests.back().initial.getFileExtension(), ".zip");
         }},
        {"Export Pad...", Menu::exportPadId, withASoundOnPadA1,
         [](PluginEditorBench& bench)
         {
             // No chooser is involved: the pad goes straight to the export folder for pads, which
             // lies under the bench's documents root and starts out empty.
             const auto folder = ovra::project::exportFolderFor(ovra::project::exportKindPads);
             EXPECT_TRUE(realinput::waitFor(
                 [&]
                 {
                     return folder.findChildFiles(juce::File::findFiles, false, "*.wav").size() == 1 &&
                            !bench.document().isExporting();
                 }))
                 << "the selected pad is written to " << folder.getFullPathName();
         }},
        {"Load Sample...", Menu::loadSampleId, nothing, asksForFile("Load sample to pad A1", "", false)},
        {"Ovra User Manual", Menu::userManualId, nothing,
         [](PluginEditorBench& bench)
         { EXPECT_EQ(bench.openedAddresses, juce::StringArray(ovra::ui::PluginEditor::manualUrl())); }},
        {"About Ovra", Menu::aboutId, nothing,
         [](PluginEditorBench&)
         { EXPECT_TRUE(realinput::waitFor([] { return shownAboutDialog() != nullptr; })) << "no About panel"; }},
        {"News", Menu::newsId, nothing,
         [](PluginEditorBench& bench)
         {
             EXPECT_TRUE(realinput::waitFor(
                 [&]
                 {
                     auto* panel = bench.editor.overlays().newsOverlay();
                     // The overlay is reached through a pointer, so it is checked for null before
                     // it is asked whether it shows.
                     return panel != nullptr && panel->isShowing();
                 }))
                 << "the news panel shows";
         }},
        {"Undo Name Two", Menu::undoId, twoSteps,
         [](PluginEditorBench& bench)
         {
             EXPECT_TRUE(realinput::waitFor([&] { return bench.padName(5) == "one"; }));
             // The step taken back must now be the next one to redo, which shows that the history
             // was used and the name wasn't merely set back.
             EXPECT_EQ(bench.undoManager().getRedoDescription(), "Name Two");
         }},
        {"Redo Name Two", Menu::redoId, [](PluginEditorBench& bench)
         {
             bench.twoSteps();
             // Undoing once leaves the name at "one" with "Name Two" ready to redo, so a later
             // "two" can only come from the redo.
             bench.view().undo();
         },
         [](PluginEditorBench& bench) { EXPECT_TRUE(realinput::waitFor([&] { return bench.padName(5) == "two"; })); }},
        // History: the older of two steps chosen takes back both, the later of two undone brings back both.
        {"History > Name One", Menu::firstUndoStepId + 1, twoSteps,
         [](PluginEditorBench& bench)
         {
             // Undo steps are listed newest first: firstUndoStepId is "Name Two" and the next id
             // is "Name One". Choosing that one takes back both, so nothing is left to undo.
             EXPECT_TRUE(realinput::waitFor([&] { return !bench.undoManager().canUndo(); }));
             EXPECT_NE(bench.padName(5), "one");
         }},
        {"History > Name Two", Menu::firstRedoStepId + 1, [](PluginEditorBench& bench)
         {
             bench.twoSteps();
             bench.view().undo();
             // After two undos the redo list starts with "Name One", so firstRedoStepId + 1 is
             // "Name Two", and choosing it must bring back both steps.
             bench.view().undo();
         },
         [](PluginEditorBench& bench)
         {
             EXPECT_TRUE(realinput::waitFor([&] { return bench.padName(5) == "two"; }));
             EXPECT_FALSE(bench.undoManager().canRedo());
         }},
        {"Waveform Editor", viewItem(ovra::ui::ViewId::waveformEditor), nothing,
         inFront([](PluginEditorBench& bench) -> juce::Component* { return bench.view().waveformEditor(); })},
        {"Drum Grid", viewItem(ovra::ui::ViewId::drumGrid), nothing,
         [=](PluginEditorBench& bench)
         {
             inFront(drumGrid)(bench);
             // The drum grid and the piano roll are the same component, so being in front doesn't
             // tell them apart. The help view number does: 2 here and 3 in the next row.
             EXPECT_EQ(bench.view().drumGridHelpView(), 2) << "the grid";
         }},
        {"Piano Roll", viewItem(ovra::ui::ViewId::pianoRoll), nothing,
         [=](PluginEditorBench& bench)
         {
             inFront(drumGrid)(bench);
             EXPECT_EQ(bench.view().drumGridHelpView(), 3) << "the piano roll";
         }},
        {"Song Timeline", viewItem(ovra::ui::ViewId::songTimeline), nothing,
         inFront([](PluginEditorBench& bench) -> juce::Component* { return bench.view().songTimeline(); })},
        {"Tracker", viewItem(ovra::ui::ViewId::songTracker), nothing,
         inFront([](PluginEditorBench& bench) -> juce::Component* { return bench.view().songTracker(); })},
        {"Effects Rack", viewItem(ovra::ui::ViewId::effectsRack), nothing,
         inFront([](PluginEditorBench& bench) -> juce::Component* { return bench.view().effectsRack(); })},
        {"Plugin Browser", viewItem(ovra::ui::ViewId::pluginBrowser), nothing,
         inFront([](PluginEditorBench& bench) -> juce::Component* { return bench.view().pluginBrowser(); })},
        {"Mixer", viewItem(ovra::ui::ViewId::mixerDesk), nothing,
         inFront([](PluginEditorBench& bench) -> juce::Component* { return bench.view().mixerDesk(); })},
        {"Turntable", viewItem(ovra::ui::ViewId::turntable), nothing,
         inFront([](PluginEditorBench& bench) -> juce::Component* { return bench.view().turntable(); })},
        {"Settings...", Menu::settingsId, nothing,
         inFront([](PluginEditorBench& bench) -> juce::Component* { return &bench.view().settingsView(); })},
    };

    // Collects the items the menu offers along the way and the ones that rows choose, keyed alike
    // by appMenuKey, so the two sets can be compared at the end.
    ovra::test::MenuTableCoverage coverage(ovra::test::appMenuKey);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.item);
        PluginEditorBench bench;
        row.arrange(bench);
        // Drops what arranging left in the log, so a row's check can't pass on an earlier dialog.
        // Cancel Export, for one, has already asked for a file by now.
        bench.dialogs->shown.clear();
        bench.dialogs->fileRequests.clear();
        // The item is offered, enabled, where the menu shows it.
        const auto offered = ovra::test::enabledItemsOf(bench.menu());
        coverage.offered(offered, juce::String("arranging ") + row.item);
        const auto item = ovra::test::findEnabledItem(offered, row.id);
        // Not an ASSERT: the id is chosen even when the item isn't offered, so the run also
        // reports whether the action itself works and goes on to the remaining rows.
        EXPECT_TRUE(item.has_value()) << "the menu does not offer it";
        if (item.has_value())
            coverage.chosen(ovra::test::appMenuKey(*item));
        bench.choose(row.id);
        row.effect(bench);
        // The menu is read again after the effect, because a choice can add items, as Export
        // Mixdown adds Cancel Export. Such items need a row too.
        coverage.offered(ovra::test::enabledItemsOf(bench.menu()), juce::String("choosing ") + row.item);
        // The folder is released before the bench goes, so it is no longer unreadable when the
        // bench's temporary documents are cleaned up.
        bench.unreadable.reset();
    }
    // An item that was offered at some point but chosen by no row fails here, so a new menu item
    // has to come with a row in the table.
    coverage.expectEveryItemHasARow();
}

// After a Rename Pad, Ctrl+Z undoes the rename and nothing else: Z is a pad's key, and with
// Ctrl held it neither plays nor mutes that pad. Ctrl+Shift+Z and Ctrl+Y redo it.
TEST_F(PluginEditorMenu, ControlZUndoesARenameAndControlShiftZAndControlYRedoItPlayingAndMutingNothing)
{
    PluginEditorBench bench;
    auto& processor = bench.processor();
    // Pad 1 gets a real sound, so the pad whose name and mute state are checked below is not an
    // empty one.
    ASSERT_TRUE(
        processor.getSampleLoader().loadSampleFile(0, writeMenuTestTone(bench.rig.folder.file("tone.wav"))).ok);
    processor.getPadManager().setSelectedPad(0);
    // Read after the sound is loaded, since this is the name that undoing the rename must bring
    // back, whatever loading made of it.
    const auto nameBefore = processor.getPadManager().padParameters(0).getPadName();

    // The rename, as a user makes it: the pad's menu, its item, the name typed and Return.
    clickOn(*bench.view().faceplate().bottom().padGrid().pad(0), 3);
    auto* rename = menuItemOnScreen("Rename Pad...");
    ASSERT_NE(rename, nullptr);
    clickOn(*rename);
    ASSERT_TRUE(realinput::waitFor([&] { return bench.view().renamePadDialog().isVisible(); }));
    // The three letters must replace the old name and not be added to it, as the result is
    // compared with exactly "bat".
    for (const int key : {menuKeyB, menuKeyA, menuKeyT})
        bench.tap(key);
    bench.tap(menuKeyReturn);
    ASSERT_TRUE(realinput::waitFor([&] { return !bench.view().renamePadDialog().isVisible(); }));
    ASSERT_EQ(processor.getPadManager().padParameters(0).getPadName(), "bat");
    ASSERT_EQ(bench.undoManager().getUndoDescription(), "Rename Pad");
    // The dialog had the keyboard until now. The editor has to get it back, or the shortcuts below
    // would go nowhere.
    ASSERT_TRUE(bench.desktop.focus());
    // The presses are counted from here and not from zero, so steps that were in the history
    // before the rename make no difference.
    const int stepsAfterRename = bench.undoManager().getUndoDescriptions().size();

    struct Press
    {
        const char* keys;
        std::vector<int> modifiers;
        int key;
        const char* nameAfter;
        int undoStepsAfter;
    };
    // The table is a sequence, not a set: each row starts from the state the one before it left.
    // With 2 steps after the rename, the counts go 1, 2, 1, 2. An empty name stands for the name
    // the pad had before the rename.
    const Press presses[] = {
        {"Ctrl+Z", {menuKeyControl}, menuKeyZ, "", stepsAfterRename - 1},
        {"Ctrl+Shift+Z", {menuKeyControl, menuKeyShift}, menuKeyZ, "bat", stepsAfterRename},
        {"Ctrl+Z again", {menuKeyControl}, menuKeyZ, "", stepsAfterRename - 1},
        {"Ctrl+Y", {menuKeyControl}, menuKeyY, "bat", stepsAfterRename},
    };
    // Noted once before the loop, so a change made by any of the presses shows up in the
    // comparison below.
    const int faderMode = bench.view().faceplate().top().performanceMode().getMode();
    for (const auto& press : presses)
    {
        SCOPED_TRACE(press.keys);
        // The keys are sent one by one and not through chord(), because the checks on pads and
        // face buttons must run while the key is still down.
        for (const int modifier : press.modifiers)
            bench.down(modifier);
        bench.down(press.key);
        EXPECT_FALSE(bench.anyPadHeld()) << "no pad plays";
        EXPECT_FALSE(bench.anyFaceKeyLit()) << "no button of the face is pressed";
        bench.up(press.key);
        for (auto it = press.modifiers.rbegin(); it != press.modifiers.rend(); ++it)
            bench.up(*it);
        const juce::String expected = juce::String(press.nameAfter).isEmpty() ? nameBefore : press.nameAfter;
        EXPECT_TRUE(realinput::waitFor(
            [&] { return processor.getPadManager().padParameters(0).getPadName() == expected; }))
            << "the name is \"" << processor.getPadManager().padParameters(0).getPadName() << "\"";
        // The number of steps shows that a press moved the history by exactly one, which the name
        // alone would not reveal.
        EXPECT_EQ(bench.undoManager().getUndoDescriptions().size(), press.undoStepsAfter);
        // Undo and redo descriptions are searched together, since a mute that was made and then
        // undone would be found only in the redo list.
        const auto steps = bench.undoManager().getUndoDescriptions().joinIntoString("|") + "|" +
                           bench.undoManager().getRedoDescriptions().joinIntoString("|");
        EXPECT_FALSE(steps.contains("Mute")) << steps;
        EXPECT_FALSE(processor.getSequencerState().isPadMuted(0));
        EXPECT_EQ(bench.view().faceplate().top().performanceMode().getMode(), faderMode)
            << "Shift with Ctrl changes no fader mode";
    }
}

// Every key the plug-in's menu shows beside an item does what the item does there, and only that:
// the Edit menu's Undo and Redo and the View menu's Drum Grid; the File menu shows none.
TEST_F(PluginEditorMenu, EveryShortcutTheMenuShowsDoesWhatItsItemDoes)
{
    PluginEditorBench bench;
    // The shortcut's text is the key, so if two items showed the same shortcut the later one would
    // replace the earlier, and the comparison below would then see its id.
    std::map<juce::String, int> shown; // shortcut text -> item id
    for (int index = 0; index < bench.menu().getMenuBarNames().size(); ++index)
    {
        // A std::function, so that the lambda can call itself through the captured reference for
        // menus inside menus.
        std::function<void(const juce::PopupMenu&)> look = [&](const juce::PopupMenu& m)
        {
            for (juce::PopupMenu::MenuItemIterator it(m); it.next();)
            {
                const auto& item = it.getItem();
                // An item that opens a submenu is followed and not recorded; its children are
                // looked at instead.
                if (item.subMenu != nullptr)
                    look(*item.subMenu);
                else if (item.shortcutKeyDescription.isNotEmpty())
                    shown[item.shortcutKeyDescription] = item.itemID;
            }
        };
        look(bench.menu().getMenuForIndex(index, {}));
    }
    const std::map<juce::String, int> expected = {
        {"Ctrl+Z", Menu::undoId},
        {"Ctrl+Shift+Z", Menu::redoId},
        {"Ctrl+G", ovra::ui::viewMenuItemId(ovra::ui::ViewId::drumGrid, Menu::firstViewId)}};
    // The maps must match exactly, so a shortcut added to or removed from the menu fails here
    // until this list, and the presses below, are brought up to date.
    EXPECT_EQ(shown, expected);

    // Two steps of the history, the second one undone and redone by its keys.
    auto& pads = bench.processor().getPadManager();
    for (const auto* name : {"one", "two"})
    {
        // Both steps have the same description, so the pad's name is what tells which of them is
        // in effect.
        ASSERT_TRUE(bench.processor().getEditHistory().perform(
            new ovra::test::PadNameStep(pads, 5, name), -1, "Rename Pad"));
    }
    ASSERT_EQ(pads.padParameters(5).getPadName(), "two");
    // From "two", the undo gives "one" and the redo gives "two" again, so each wait is for a name
    // that differs from the one before the press.
    bench.chord({menuKeyControl}, menuKeyZ);
    EXPECT_TRUE(realinput::waitFor([&] { return pads.padParameters(5).getPadName() == "one"; })) << "Ctrl+Z undoes";
    bench.chord({menuKeyControl, menuKeyShift}, menuKeyZ);
    EXPECT_TRUE(realinput::waitFor([&] { return pads.padParameters(5).getPadName() == "two"; }))
        << "Ctrl+Shift+Z redoes";
    EXPECT_FALSE(bench.anyFaceKeyLit());

    bench.down(menuKeyControl);
    bench.down(menuKeyG);
    // Checked while G is still held, because a lit button would go dark again on release.
    EXPECT_FALSE(bench.anyFaceKeyLit()) << "G held with Ctrl presses no face button";
    bench.up(menuKeyG);
    bench.up(menuKeyControl);
    auto* grid = bench.view().drumGridEditor();
    // The pointer is checked before the wait below uses it, so the drum grid has to exist by the
    // time the keys are up, even if it isn't showing yet.
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(realinput::waitFor([&] { return grid->isShowing(); })) << "Ctrl+G shows the drum grid";
}
} // namespace pluginmenutest
