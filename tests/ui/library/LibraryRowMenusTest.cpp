// The rows' menus and the panel's prompts over a standalone processor's real library, in a window
// on the test display: the items each state offers with their ticks, right clicks on each kind of
// row, choices made with the mouse in the menu's own window, and the dialogs answered with keys.
#include "support/ComponentSnapshot.h"

#include "ui/UiWaits.h"

#include "LibraryPanelRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The window the browser sits in.
struct MenuHost : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

using ovra::ui::LibraryBrowserComponent;
using ovra::library::LibraryStore;
using ovra::test::UiDriver;
using ovra::test::waitForLibrary;

// A menu as lines: each item's text, " [x]" when ticked, sub-menus' items indented by two
// blanks, separators as "-".
void describeMenu(const juce::PopupMenu& menu, const juce::String& indent, std::vector<juce::String>& lines)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.push_back(indent + "-");
            continue;
        }
        lines.push_back(indent + item.text + (item.isTicked ? " [x]" : ""));
        if (item.subMenu != nullptr)
            describeMenu(*item.subMenu, indent + "  ", lines);
    }
}

std::vector<juce::String> describeMenu(const juce::PopupMenu& menu)
{
    std::vector<juce::String> lines;
    describeMenu(menu, {}, lines);
    return lines;
}

bool hasLine(const std::vector<juce::String>& lines, const juce::String& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The browser in a window of its own on the test display.
struct LibraryMenus : ::testing::Test
{
    LibraryMenus()
    {
        auto& view = rig.open(420, 900);
        host.addAndMakeVisible(view);
        host.setSize(420, 900);
        driver = std::make_unique<UiDriver>(host);
        view.onShown();
        // The panel took the keyboard: the window system's focus events for it come through.
        EXPECT_TRUE(ovra::test::waitForWindowSystem());
    }

    ~LibraryMenus() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        ovra::test::waitForMenusClosed();
        driver.reset();
        host.removeAllChildren();
    }

    LibraryBrowserComponent& view() { return *rig.browser; }

    int64_t addSample(const ovra::test::LibrarySampleSpec& spec)
    {
        int64_t id = -1;
        rig.write([&id, spec](LibraryStore& store) { id = ovra::test::addLibrarySample(store, spec); });
        return id;
    }

    void refresh()
    {
        view().viewModel().refresh();
        ovra::test::deliverQueuedMessages();
    }

    // Every write the panel queued before has run: the import thread runs writes in order, and
    // one of the test's own goes after them.
    void writesDone()
    {
        ovra::test::deliverQueuedMessages();
        rig.write([](LibraryStore&) {});
    }

    // The row of the sample directly below the node row with that label.
    int sampleRowUnder(const juce::String& node, const juce::String& name) const
    {
        const auto& rows = rig.browser->viewModel().rows();
        const int start = rig.rowOf(node);
        for (size_t i = static_cast<size_t>(start) + 1;
             i < rows.size() && rows[i].depth > rows[static_cast<size_t>(start)].depth; ++i)
            if (rows[i].kind == LibraryBrowserComponent::RowKind::Sample && rows[i].record.name == name)
                return static_cast<int>(i);
        return -1;
    }

    juce::Point<int> centreOfSearchBox()
    {
        auto& box = view().searchBox();
        return host.getLocalPoint(&box, box.getLocalBounds().getCentre());
    }

    std::vector<juce::String> menuOf(int row)
    {
        LibraryBrowserComponent::SampleMenuContext kept;
        return describeMenu(view().buildSampleMenu(row, kept));
    }

    // A window on the desktop other than the browser's and its dialogs: an open menu.
    bool anyMenuOpen() const
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int c = 0; c < desktop.getNumComponents(); ++c)
            if (auto* w = desktop.getComponent(c);
                w != &host && w->isVisible() && dynamic_cast<juce::AlertWindow*>(w) == nullptr)
                return true;
        return false;
    }

    // The newest window on the desktop other than the browser's: an open menu.
    juce::Component* menuWindow()
    {
        juce::Component* window = nullptr;
        ovra::test::waitUntil(
            [this, &window]
            {
                auto& desktop = juce::Desktop::getInstance();
                for (int c = desktop.getNumComponents(); --c >= 0 && window == nullptr;)
                    if (auto* w = desktop.getComponent(c);
                        w != &host && w->isVisible() && dynamic_cast<juce::AlertWindow*>(w) == nullptr)
                        window = w;
                return window != nullptr;
            },
            ovra::test::uiWaitLimitMs);
        menuSeenAt = juce::Time::getMillisecondCounter();
        return window;
    }

    // The pointer moved onto the menu window's item at that index (separators count), pressed
    // and released there.
    void chooseItem(juce::Component& window, int index)
    {
        auto* item = window.getChildComponent(index);
        ASSERT_NE(item, nullptr);
        const auto at = item->getBounds().getCentre().toFloat();
        auto* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto send = [peer, at](juce::ModifierKeys mods)
        {
            juce::ModifierKeys::currentModifiers = mods;
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation,
                                   juce::Time::currentTimeMillis());
            ovra::test::deliverQueuedMessages();
        };
        juce::Component::SafePointer<juce::Component> menu(&window);
        send({}); // over the item
        // The menu takes no choice from a release in its first 250 ms (by its own clock, which a
        // busy machine only runs on further): the press and release come after them.
        ovra::test::waitUntil([this] { return juce::Time::getMillisecondCounter() > menuSeenAt + 300; },
                              ovra::test::uiWaitLimitMs);
        send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        send({});
        juce::ModifierKeys::currentModifiers = {};
        // The menu goes once it has given its answer.
        EXPECT_TRUE(ovra::test::waitUntil([&menu] { return menu == nullptr || !menu->isVisible(); },
                                          ovra::test::uiWaitLimitMs));
        ovra::test::deliverQueuedMessages();
    }

    // Keys typed into an open dialog, through its own window.
    static void waitForKeyboard(juce::AlertWindow& dialog)
    {
        // The window system hands the new window the keyboard a moment after it opens.
        auto* field = dialog.getTextEditor("name");
        ovra::test::waitUntil([field] { return juce::Component::getCurrentlyFocusedComponent() == field; },
                              ovra::test::uiWaitLimitMs);
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), field)
            << "the prompt's text field has the keyboard";
        // And the window's own focus events are through (each selects the field's text again).
        EXPECT_TRUE(ovra::test::waitForWindowSystem());
    }
    static void type(juce::AlertWindow& dialog, const juce::String& text)
    {
        waitForKeyboard(dialog);
        for (auto c : text)
            dialog.getPeer()->handleKeyPress(juce::KeyPress(static_cast<int>(c), 0, c));
        ovra::test::deliverQueuedMessages();
    }
    // Each key here answers the dialog: it leaves its modal state and its answer follows as a
    // message.
    static void press(juce::AlertWindow& dialog, int keyCode)
    {
        juce::Component::SafePointer<juce::Component> shown(&dialog);
        dialog.getPeer()->handleKeyPress(juce::KeyPress(keyCode));
        ovra::test::waitUntil([&shown] { return shown == nullptr || !shown->isCurrentlyModal(); },
                              ovra::test::uiWaitLimitMs);
        ovra::test::deliverQueuedMessages();
    }
    // Presses the dialog's button of that text, as a click does: it leaves its modal state and its
    // answer follows as a message.
    static void answer(juce::AlertWindow& dialog, const juce::String& text)
    {
        juce::Component::SafePointer<juce::Component> shown(&dialog);
        juce::Button* button = nullptr;
        for (auto* child : dialog.getChildren())
            if (auto* b = dynamic_cast<juce::Button*>(child); b != nullptr && b->getButtonText() == text)
                button = b;
        ASSERT_NE(button, nullptr) << text;
        button->triggerClick();
        ovra::test::waitUntil([&shown] { return shown == nullptr || !shown->isCurrentlyModal(); },
                              ovra::test::uiWaitLimitMs);
        ovra::test::deliverQueuedMessages();
    }
    // The prompt's text is selected when its field takes the keyboard: typing replaces it.
    static void typeOver(juce::AlertWindow& dialog, const juce::String& text)
    {
        type(dialog, text);
        EXPECT_EQ(dialog.getTextEditorContents("name"), text);
    }

    // Waits for the organisation refresh to have read the store.
    void settle()
    {
        ASSERT_TRUE(waitForLibrary([this] { return !view().isOrgRefreshPending(); }));
        // A write still queued then has run, and the refresh its completion asks for is done.
        writesDone();
        ASSERT_TRUE(waitForLibrary([this] { return !view().isOrgRefreshPending(); }));
    }

    ovra::test::LibraryBrowserRig rig;
    MenuHost host;
    std::unique_ptr<UiDriver> driver;
    juce::uint32 menuSeenAt = 0;
};

TEST_F(LibraryMenus, TheSampleMenuOffersWhatTheSampleAndItsPlaceCallFor)
{
    addSample({.name = "plain.wav"});
    refresh();
    rig.openNode("All Samples");
    const auto plain = menuOf(rig.rowOf("plain.wav"));
    const std::vector<juce::String> expected{
        "Favorite",
        "Add to Collection",
        "  New Collection...",
        "-",
        "Audition on selected pad",
        "-",
        "Find matches",
        "  Matching drums",
        "  Key-compatible melodics/bass",
        "  Similar sounds",
        "-",
        "Set Type",
        "  Kick",
        "  Snare",
        "  Hihat",
        "  Perc",
        "  Loop",
        "  Vocal",
        "  Tonal",
        "  One-shot",
        "Set BPM...",
        "Set Key",
        "  Major",
        "    C",
        "    C#",
        "    D",
        "    D#",
        "    E",
        "    F",
        "    F#",
        "    G",
        "    G#",
        "    A",
        "    A#",
        "    B",
        "  Minor",
        "    Cm",
        "    C#m",
        "    Dm",
        "    D#m",
        "    Em",
        "    Fm",
        "    F#m",
        "    Gm",
        "    G#m",
        "    Am",
        "    A#m",
        "    Bm",
        "  -",
        "  No Key [x]",
        "-",
        "Re-analyze",
        "Remove from Library",
    };
    EXPECT_EQ(plain, expected);

    // A favourite hat in A minor, listed directly in a user collection.
    const auto hat = addSample({.name = "hat.wav",
                                .keyPc = 9,
                                .keyMode = 1,
                                .tonal = 1,
                                .sampleClass = juce::String("hat"),
                                .favorite = 1});
    addSample({.name = "toneless.wav", .keyPc = 9, .keyMode = 1, .tonal = 0});
    rig.write([hat](LibraryStore& store) { store.addToCollection(store.createCollection("Set"), hat); });
    refresh();
    rig.openNode("Set");
    const auto inSet = menuOf(sampleRowUnder("Set", "hat.wav"));
    EXPECT_EQ(inSet[0], "Unfavorite");
    EXPECT_EQ(std::vector<juce::String>(inSet.begin() + 1, inSet.begin() + 6),
              (std::vector<juce::String>{"Add to Collection", "  Set", "  -", "  New Collection...",
                                         "Remove from Collection"}));
    EXPECT_TRUE(hasLine(inSet, "  Hihat [x]"));
    EXPECT_TRUE(hasLine(inSet, "  Minor [x]"));
    EXPECT_TRUE(hasLine(inSet, "    Am [x]"));
    EXPECT_TRUE(hasLine(inSet, "  Major"));
    EXPECT_TRUE(hasLine(inSet, "  No Key"));
    int ticked = 0;
    for (const auto& line : inSet)
        ticked += line.endsWith("[x]") ? 1 : 0;
    EXPECT_EQ(ticked, 3);

    // The same sample under All Samples is in no collection there; a key without tonality is none.
    const auto inAll = menuOf(sampleRowUnder("All Samples", "hat.wav"));
    EXPECT_FALSE(hasLine(inAll, "Remove from Collection"));
    const auto toneless = menuOf(sampleRowUnder("All Samples", "toneless.wav"));
    EXPECT_TRUE(hasLine(toneless, "  No Key [x]"));
    EXPECT_TRUE(hasLine(toneless, "  Minor"));
    EXPECT_TRUE(hasLine(toneless, "    Am"));
}

TEST_F(LibraryMenus, RightClicksOpenWhatBelongsToTheRowAndAChoiceInTheMenuIsStored)
{
    const auto id = addSample({.name = "snare.wav", .tags = juce::String("Kit")});
    refresh();
    rig.openNode("All Samples");

    // Favorites, All Samples and the built-in collections have no menu.
    for (const auto* label : {"Favorites", "All Samples"})
    {
        EXPECT_FALSE(view().showSampleContextMenu(rig.rowOf(label), {100, 100})) << label;
        // A menu opens at the click (its window is made there) or from a message it posts.
        driver->rightClick(rig.rowCentre(rig.rowOf(label)));
        ovra::test::deliverQueuedMessages();
        EXPECT_FALSE(anyMenuOpen()) << label;
        EXPECT_EQ(view().namePrompt(), nullptr);
    }

    // The Collections heading asks for a name at once; Escape closes it and makes nothing.
    driver->rightClick(rig.rowCentre(rig.rowOf("Collections")));
    ASSERT_NE(view().namePrompt(), nullptr);
    EXPECT_EQ(view().namePrompt()->getName(), "New Collection");
    ovra::test::ComponentSnapshot::renderAndWrite(*view().namePrompt(), "library-new-collection-prompt");
    type(*view().namePrompt(), "Never");
    press(*view().namePrompt(), juce::KeyPress::escapeKey);
    EXPECT_EQ(view().namePrompt(), nullptr);
    writesDone();
    EXPECT_TRUE(rig.store().listCollections().empty());
    // The keyboard comes back to the panel's window, so the next click into a field is not lost.
    ASSERT_TRUE(waitForLibrary([this] { return view().hasKeyboardFocus(true); }));
    driver->click(centreOfSearchBox());
    EXPECT_TRUE(view().searchBox().hasKeyboardFocus(false));

    // The sample's menu: "Favorite" chosen with the mouse in the menu's window.
    const int row = sampleRowUnder("All Samples", "snare.wav");
    driver->rightClick(rig.rowCentre(row));
    auto* menu = menuWindow();
    ASSERT_NE(menu, nullptr);
    ovra::test::ComponentSnapshot::renderAndWrite(*menu, "library-sample-menu");
    chooseItem(*menu, 0);
    EXPECT_TRUE(ovra::test::waitUntil([this] { return !anyMenuOpen(); }, ovra::test::uiWaitLimitMs));
    ASSERT_TRUE(waitForLibrary([&] { return rig.store().getRecord(id)->favorite == 1; }));
    settle();
    EXPECT_EQ(view()
                  .viewModel()
                  .rows()[static_cast<size_t>(sampleRowUnder("All Samples", "snare.wav"))]
                  .record.favorite,
              1);
    EXPECT_GE(rig.rowOf("snare.wav"), 0);

    // The folder's menu: its one item asks before removing.
    driver->rightClick(rig.rowCentre(rig.rowOf("Kit")));
    menu = menuWindow();
    ASSERT_NE(menu, nullptr);
    chooseItem(*menu, 0);
    ASSERT_NE(view().confirmDialog(), nullptr);
    EXPECT_EQ(view().confirmDialog()->getName(), "Remove Folder from Library");
    EXPECT_EQ(view().confirmDialog()->getDescription(),
              "Remove folder \"Kit\" and all its samples (including subfolders) from the library? The files "
              "on disk are not deleted.");
    ovra::test::ComponentSnapshot::renderAndWrite(*view().confirmDialog(), "library-remove-folder-confirm");
    // Removing loses what the library knew of the samples: Return, the default, keeps them.
    press(*view().confirmDialog(), juce::KeyPress::returnKey);
    EXPECT_EQ(view().confirmDialog(), nullptr);
    writesDone();
    EXPECT_TRUE(rig.store().getRecord(id).has_value());
    driver->rightClick(rig.rowCentre(rig.rowOf("Kit")));
    menu = menuWindow();
    ASSERT_NE(menu, nullptr);
    chooseItem(*menu, 0);
    ASSERT_NE(view().confirmDialog(), nullptr);
    answer(*view().confirmDialog(), "Remove");
    EXPECT_EQ(view().confirmDialog(), nullptr);
    ASSERT_TRUE(waitForLibrary([&] { return !rig.store().getRecord(id).has_value(); }));
    settle();
    EXPECT_EQ(rig.rowOf("snare.wav"), -1);
    EXPECT_EQ(rig.rowOf("Kit"), -1);
}

TEST_F(LibraryMenus, CollectionsAreNamedRenamedAndDeletedThroughTheirPromptsWithKeys)
{
    const auto id = addSample({.name = "kick.wav"});
    refresh();
    rig.openNode("All Samples");

    // "New Collection..." inside "Add to Collection": named with keys, the sample joins it.
    LibraryBrowserComponent::SampleMenuContext kept;
    view().buildSampleMenu(sampleRowUnder("All Samples", "kick.wav"), kept);
    view().sampleMenuChosen(kept, LibraryBrowserComponent::newCollectionItem);
    auto* prompt = view().namePrompt();
    ASSERT_NE(prompt, nullptr);
    // A second prompt is not opened over it, a confirmation can be.
    view().promptCreateCollection();
    EXPECT_EQ(view().namePrompt(), prompt);
    type(*prompt, "  Keepers ");
    press(*prompt, juce::KeyPress::returnKey);
    EXPECT_EQ(view().namePrompt(), nullptr);
    settle();
    ASSERT_TRUE(waitForLibrary([&] { return rig.rowOf("Keepers") >= 0; }));
    auto collections = rig.store().listCollections();
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_EQ(collections[0].name, "Keepers");
    EXPECT_EQ(collections[0].memberCount, 1);

    // Renamed from its row's menu: the prompt holds the name, blanks alone change nothing.
    view().promptRenameCollection(collections[0].id, collections[0].name);
    ASSERT_NE(view().namePrompt(), nullptr);
    EXPECT_EQ(view().namePrompt()->getTextEditorContents("name"), "Keepers");
    typeOver(*view().namePrompt(), "   ");
    press(*view().namePrompt(), juce::KeyPress::returnKey);
    EXPECT_EQ(view().namePrompt(), nullptr);
    writesDone();
    EXPECT_EQ(rig.store().listCollections()[0].name, "Keepers");
    view().promptRenameCollection(collections[0].id, collections[0].name);
    typeOver(*view().namePrompt(), "Best");
    press(*view().namePrompt(), juce::KeyPress::returnKey);
    ASSERT_TRUE(waitForLibrary([&] { return rig.rowOf("Best") >= 0; }));

    // Deleting asks first; Cancel keeps it, Delete removes it and keeps the sample.
    const auto best = rig.store().listCollections()[0];
    view().confirmDeleteCollection(best.id, best.name);
    ASSERT_NE(view().confirmDialog(), nullptr);
    EXPECT_EQ(view().confirmDialog()->getName(), "Delete Collection");
    press(*view().confirmDialog(), juce::KeyPress::escapeKey);
    writesDone();
    EXPECT_EQ(rig.store().listCollections().size(), 1u);
    view().confirmDeleteCollection(best.id, best.name);
    answer(*view().confirmDialog(), "Delete");
    ASSERT_TRUE(waitForLibrary([&] { return rig.rowOf("Best") < 0; }));
    EXPECT_TRUE(rig.store().getRecord(id).has_value());

    // A collection deleted after the menu was built: choosing it adds nothing.
    rig.write([](LibraryStore& store) { store.createCollection("Late"); });
    refresh();
    view().buildSampleMenu(sampleRowUnder("All Samples", "kick.wav"), kept);
    ASSERT_EQ(kept.collectionIds.size(), 1u);
    rig.write([&kept](LibraryStore& store) { store.deleteCollection(kept.collectionIds[0]); });
    refresh();
    view().sampleMenuChosen(kept, LibraryBrowserComponent::firstCollectionItem);
    writesDone();
    EXPECT_TRUE(rig.store().listCollections().empty());
}

TEST_F(LibraryMenus, TheTempoPromptShowsTheStoredTempoAndNamesATextItCannotRead)
{
    const auto id = addSample({.name = "loop.wav", .bpm = 120.004});
    refresh();
    rig.openNode("All Samples");

    view().promptSetBpm(id, 120.004);
    ASSERT_NE(view().namePrompt(), nullptr);
    EXPECT_EQ(view().namePrompt()->getName(), "Set BPM");
    EXPECT_EQ(view().namePrompt()->getTextEditorContents("name"), "120");
    ovra::test::ComponentSnapshot::renderAndWrite(*view().namePrompt(), "library-set-bpm-prompt");
    typeOver(*view().namePrompt(), "19.99");
    press(*view().namePrompt(), juce::KeyPress::returnKey);
    EXPECT_EQ(view().namePrompt(), nullptr);
    ASSERT_NE(view().confirmDialog(), nullptr);
    EXPECT_EQ(view().confirmDialog()->getName(), "Set BPM");
    ovra::test::ComponentSnapshot::renderAndWrite(*view().confirmDialog(), "library-invalid-bpm");
    EXPECT_EQ(view().confirmDialog()->getDescription(), "\"19.99\" is not a valid BPM (use 20 - 999).");
    press(*view().confirmDialog(), juce::KeyPress::returnKey);
    EXPECT_EQ(view().confirmDialog(), nullptr);
    writesDone();
    EXPECT_EQ(rig.store().getRecord(id)->bpm, 120.004);

    // A decimal comma is read; the row shows it before the store has it.
    view().promptSetBpm(id, 120.004);
    typeOver(*view().namePrompt(), "120,5");
    press(*view().namePrompt(), juce::KeyPress::returnKey);
    EXPECT_EQ(view().viewModel().rows()[static_cast<size_t>(rig.rowOf("loop.wav"))].record.bpm, 120.5);
    ASSERT_TRUE(waitForLibrary([&] { return rig.store().getRecord(id)->bpm == 120.5; }));

    // Tempos a damaged library holds open an empty prompt, as a sample without one does.
    addSample({.name = "huge.wav", .bpm = 1e300});
    addSample({.name = "endless.wav", .bpm = std::numeric_limits<double>::infinity()});
    addSample({.name = "none.wav"});
    refresh();
    for (const auto* name : {"huge.wav", "endless.wav", "none.wav"})
    {
        LibraryBrowserComponent::SampleMenuContext kept;
        view().buildSampleMenu(rig.rowOf(name), kept);
        ASSERT_EQ(kept.name, name);
        view().sampleMenuChosen(kept, LibraryBrowserComponent::setBpmItem);
        ASSERT_NE(view().namePrompt(), nullptr) << name;
        EXPECT_EQ(view().namePrompt()->getTextEditorContents("name"), "") << name;
        press(*view().namePrompt(), juce::KeyPress::escapeKey);
        EXPECT_EQ(view().namePrompt(), nullptr);
    }
}

TEST_F(LibraryMenus, ABurstOfWritesSharesItsRefreshesAndTheLastRefreshShowsTheLastWrite)
{
    std::vector<int64_t> ids;
    rig.write(
        [&ids](LibraryStore& store)
        {
            for (int i = 0; i < 50; ++i)
                ids.push_back(ovra::test::addLibrarySample(store, {.name = "s" + juce::String(i) + ".wav"}));
        });
    refresh();
    rig.openNode("Favorites");
    ovra::test::RowsChangedCounter refreshes;
    view().viewModel().addListener(&refreshes);
    // Completions arriving in one turn of the message loop share one refresh.
    const auto first = view().makeOrgWriteCompletion();
    const auto second = view().makeOrgWriteCompletion();
    first();
    second();
    EXPECT_TRUE(view().isOrgRefreshPending());
    EXPECT_EQ(refreshes.count, 0);
    settle();
    EXPECT_EQ(refreshes.count, 1);
    refreshes.count = 0;

    for (const auto id : ids)
        view().viewModel().toggleFavorite(id, false, view().makeOrgWriteCompletion());
    ASSERT_TRUE(waitForLibrary(
        [&]
        {
            for (const auto id : ids)
                if (rig.store().getRecord(id)->favorite != 1)
                    return false;
            return true;
        }));
    settle();
    view().viewModel().removeListener(&refreshes);
    EXPECT_GE(refreshes.count, 1);
    EXPECT_LE(refreshes.count, 50) << "never more refreshes than completions";
    // Every favourite is listed under Favorites: the list was read after the last write.
    int listed = 0;
    for (const auto& row : view().viewModel().rows())
        listed += row.kind == LibraryBrowserComponent::RowKind::Sample && row.depth == 1 &&
                  row.record.favorite == 1;
    EXPECT_EQ(listed, 50) << "the Favorites section holds the 50 (All Samples is closed)";
}

TEST(LibraryTempoPrompt, TheFirstTextIsTheWholeNumberTwoDecimalsOrNothingForADamagedTempo)
{
    const struct
    {
        std::optional<double> bpm;
        const char* text;
    } cases[] = {
        {120.004, "120"},
        {98.6, "98.60"},
        {119.995, "120"},
        {127.5, "127.50"},
        {std::nullopt, ""},
        {0.0, ""},
        {-120.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
        {1e300, ""},
        {9.3e18, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryBrowserComponent::bpmPromptText(c.bpm), c.text) << (c.bpm ? *c.bpm : -1.0);
}

TEST_F(LibraryMenus, RemovalsAreConfirmedWithTheirOwnWordsAndADialogOutlivedByNothing)
{
    const auto id = addSample({.name = "gone.wav"});
    refresh();
    rig.openNode("All Samples");
    LibraryBrowserComponent::SampleMenuContext kept;
    view().buildSampleMenu(rig.rowOf("gone.wav"), kept);
    view().sampleMenuChosen(kept, LibraryBrowserComponent::removeFromLibraryItem);
    ASSERT_NE(view().confirmDialog(), nullptr);
    EXPECT_EQ(view().confirmDialog()->getName(), "Remove from Library");
    EXPECT_EQ(view().confirmDialog()->getDescription(),
              "Remove \"gone.wav\" from the library? The file on disk is not deleted.");
    juce::StringArray texts;
    for (auto* child : view().confirmDialog()->getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child))
            texts.add(button->getButtonText());
    EXPECT_EQ(texts, juce::StringArray({"Remove", "Cancel"}));
    ovra::test::ComponentSnapshot::renderAndWrite(*view().confirmDialog(), "library-remove-sample-confirm");

    // While it is open a name prompt can open too; a second confirmation cannot.
    view().confirmDeleteSmartCollection(1, "x");
    EXPECT_EQ(view().confirmDialog()->getName(), "Remove from Library");
    view().promptCreateCollection();
    EXPECT_NE(view().namePrompt(), nullptr);
    press(*view().namePrompt(), juce::KeyPress::escapeKey);
    answer(*view().confirmDialog(), "Remove");
    ASSERT_TRUE(waitForLibrary([&] { return !rig.store().getRecord(id).has_value(); }));
    settle();
    EXPECT_EQ(rig.rowOf("gone.wav"), -1);

    // The panel destroyed with a dialog open: the dialog goes with it and nothing follows.
    const auto kept2 = addSample({.name = "kept.wav"});
    refresh();
    view().confirmRemoveSample(kept2, "kept.wav");
    ASSERT_NE(view().confirmDialog(), nullptr);
    host.removeAllChildren();
    rig.browser.reset();
    writesDone();
    EXPECT_TRUE(rig.store().getRecord(kept2).has_value());
}
} // namespace
