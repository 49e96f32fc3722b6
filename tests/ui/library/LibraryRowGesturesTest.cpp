// The library browser's list driven with real mouse and key events through its window on the
// test display: clicks that open nodes, long presses and drags that do not, the star column,
// samples dragged out of the list, and the search box's pause before it searches.
#include "support/ComponentSnapshot.h"
#include "support/SampleLibraryCorpus.h"
#include "ui/UiWaits.h"
#include "ui/kit/DragDescriptor.h"
#include "ui/library/LibraryBrowserWidgets.h"

#include "LibraryPanelRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::UiDriver;

// The window the browser sits in: a drag-and-drop container, as the main view is, that
// remembers what a drag out of the list carried.
struct DragHost : juce::Component, juce::DragAndDropContainer
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    void resized() override
    {
        if (auto* child = getChildComponent(0))
            child->setBounds(getLocalBounds());
    }
    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details) override
    {
        started.push_back(details.description.toString());
    }
    std::vector<juce::String> started;
};

struct LibraryGestures : ::testing::Test
{
    LibraryGestures()
    {
        const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 3);
        rig.importFolder(corpus.root.getChildFile("Drums"), 3);
        auto& view = rig.open(420, 900);
        host.addAndMakeVisible(view);
        host.setSize(420, 900);
        driver = std::make_unique<UiDriver>(host);
        view.onShown();
        // The panel took the keyboard: the window system's focus events for it come through.
        EXPECT_TRUE(ovra::test::waitForWindowSystem());
    }

    ~LibraryGestures() override
    {
        // A drag's image fades out in a window of its own: gone before the display is.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        driver.reset();
        host.removeAllChildren();
    }

    ovra::ui::LibraryBrowserComponent& view() { return *rig.browser; }

    bool isOpen(const juce::String& label)
    {
        const int row = rig.rowOf(label);
        return row >= 0 && view().viewModel().rows()[static_cast<size_t>(row)].expanded;
    }

    ovra::test::TempFolder sounds;
    ovra::test::LibraryBrowserRig rig;
    DragHost host;
    std::unique_ptr<UiDriver> driver;
};

TEST_F(LibraryGestures, AClickOpensANodeALongPressOrADragDoesNot)
{
    driver->click(rig.rowCentre(rig.rowOf("All Samples")));
    EXPECT_TRUE(isOpen("All Samples"));
    EXPECT_GE(rig.rowOf("BD_808.wav"), 0);
    driver->click(rig.rowCentre(rig.rowOf("All Samples")));
    EXPECT_FALSE(isOpen("All Samples"));

    // Held still for 500 ms: the row's menu has the gesture, the release opens nothing.
    const auto drums = rig.rowCentre(rig.rowOf("Drums"));
    driver->press(drums);
    EXPECT_TRUE(view().isLongPressArmed());
    EXPECT_TRUE(ovra::test::waitUntil([this] { return !view().isLongPressArmed(); }, ovra::test::uiWaitLimitMs));
    driver->release(drums);
    EXPECT_FALSE(isOpen("Drums"));

    // Moved 9 pixels before the 500 ms: no long press, and the release toggles nothing.
    driver->press(drums);
    driver->dragTo(drums.translated(0, 9));
    EXPECT_FALSE(view().isLongPressArmed());
    driver->release(drums.translated(0, 9));
    EXPECT_FALSE(isOpen("Drums"));

    // Released on another row than the pressed one: nothing.
    driver->press(drums);
    driver->release(rig.rowCentre(rig.rowOf("Favorites")));
    EXPECT_FALSE(isOpen("Drums"));
    EXPECT_FALSE(isOpen("Favorites"));

    driver->click(drums);
    EXPECT_TRUE(isOpen("Drums"));
}

TEST_F(LibraryGestures, TheStarTogglesTheFavouriteWithoutSelectingAndTheWheelScrollsUnderIt)
{
    rig.openNode("All Samples");
    const int row = rig.rowOf("BD_808.wav");
    const auto star = rig.rowCentre(row, view().list().getWidth() - 22);
    driver->click(star);
    EXPECT_EQ(view().viewModel().rows()[static_cast<size_t>(row)].record.favorite, 1);
    EXPECT_EQ(view().list().getNumSelectedRows(), 0);
    EXPECT_EQ(view().previewSampleId(), -1);
    driver->click(star);
    EXPECT_EQ(view().viewModel().rows()[static_cast<size_t>(row)].record.favorite, 0);
    // Left of the star column's 30 pixels the overlay lets the list have the click.
    EXPECT_FALSE(view().starOverlay().hitTest(35, 10));

    // A short panel: the list scrolls, also under the star column.
    host.setSize(420, 400);
    rig.openNode("Drums");
    ASSERT_TRUE(view().list().getVerticalScrollBar().isVisible());
    const juce::Point<float> overStar(10.0f, 100.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseWheelDetails wheel{0.0f, -0.5f, false, false, false};
    view().starOverlay().mouseWheelMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), overStar,
                                                         {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &view().starOverlay(),
                                                         &view().starOverlay(), now, overStar, now, 0, false),
                                        wheel);
    EXPECT_GT(view().list().getViewport()->getViewPositionY(), 0);
}

TEST_F(LibraryGestures, SelectedSamplesDraggedOutCarryTheirIdsAndNotTheFolder)
{
    rig.openNode("All Samples");
    const int first = rig.rowOf("BD_808.wav");
    const int second = first + 1;
    const int folder = rig.rowOf("Drums");
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    driver->click(rig.rowCentre(first));
    driver->click(rig.rowCentre(second), ctrl);
    driver->click(rig.rowCentre(folder), ctrl);
    ASSERT_EQ(view().list().getNumSelectedRows(), 3);

    const auto from = rig.rowCentre(first);
    driver->press(from);
    driver->dragTo(from.translated(5, 5));
    driver->dragTo(from.translated(0, 9));
    driver->release(from.translated(0, 9));
    ASSERT_EQ(host.started.size(), 1u);
    const auto& rows = view().viewModel().rows();
    EXPECT_EQ(host.started.front(),
              ovra::ui::DragDescriptor::makeLibrarySamples({rows[static_cast<size_t>(first)].record.id,
                                                        rows[static_cast<size_t>(second)].record.id}));
    EXPECT_FALSE(isOpen("Drums"));

    // Node rows alone drag nothing.
    juce::SparseSet<int> nodes;
    nodes.addRange({folder, folder + 1});
    nodes.addRange({0, 1});
    EXPECT_TRUE(view().getDragSourceDescription(nodes).isVoid());
}

TEST_F(LibraryGestures, TypingSearchesOncePerPause)
{
    ovra::test::RowsChangedCounter counter;
    view().viewModel().addListener(&counter);
    driver->click(driver->centreOf(view().searchBox()));
    ASSERT_TRUE(view().searchBox().hasKeyboardFocus(true));
    // The letters come one after another, each well inside the pause (each key's own messages
    // delivered): every one starts the pause again and none searches.
    for (const char letter : {'k', 'i', 'c'})
    {
        driver->key(juce::KeyPress(letter, 0, static_cast<juce::juce_wchar>(letter)));
        EXPECT_TRUE(view().isDebouncing()) << letter;
        EXPECT_TRUE(view().viewModel().searchText().isEmpty()) << letter;
    }
    EXPECT_EQ(view().searchBox().getText(), "kic");
    EXPECT_TRUE(view().viewModel().searchText().isEmpty());
    EXPECT_TRUE(view().isDebouncing());
    ASSERT_TRUE(ovra::test::waitUntil([this] { return !view().isDebouncing(); }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(view().viewModel().searchText(), "kic");
    EXPECT_EQ(counter.count, 1);
    EXPECT_FALSE(view().isDebouncing());
    view().viewModel().removeListener(&counter);

    // The BPM fields hand over their bounds on Return (or when they lose the focus), swapped
    // when the maximum is below the minimum.
    view().toggleFilterPanel();
    driver->click(driver->centreOf(view().bpmMinField()));
    for (const char c : {'1', '4', '0'})
        driver->key(juce::KeyPress(c, 0, static_cast<juce::juce_wchar>(c)));
    driver->click(driver->centreOf(view().bpmMaxField()));
    EXPECT_EQ(view().viewModel().bpmMin(), std::optional<double>(140.0));
    for (const char c : {'9', '0', '1', '2', '3', '4', '5'})
        driver->key(juce::KeyPress(c, 0, static_cast<juce::juce_wchar>(c)));
    EXPECT_EQ(view().bpmMaxField().getText(), "901234");
    view().bpmMaxField().setText("90", false);
    EXPECT_FALSE(view().viewModel().bpmMax().has_value());
    driver->key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(view().bpmMinField().getText(), "90");
    EXPECT_EQ(view().bpmMaxField().getText(), "140");
    EXPECT_EQ(view().viewModel().bpmMin(), std::optional<double>(90.0));
    EXPECT_EQ(view().viewModel().bpmMax(), std::optional<double>(140.0));
    EXPECT_EQ(view().filterButton().text(), "Filter *");
    view().toggleFilterPanel();
    EXPECT_EQ(view().filterButton().text(), "Filter *");
    ovra::test::ComponentSnapshot::renderAndWrite(view(), "library-browser-filtered");

    // "Any" clears the key filter; the minor F# sets pitch class 6, minor.
    view().keyCombo().setSelectedId(15, juce::sendNotificationSync);
    EXPECT_EQ(view().viewModel().keyPc(), std::optional<int>(6));
    EXPECT_EQ(view().viewModel().keyMode(), std::optional<int>(1));
    view().keyCombo().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_FALSE(view().viewModel().keyPc().has_value());
}
} // namespace
