// Samples of the library dropped onto a pad of the program's window: the pad's loading ring turns
// while the sound loads and stops when the load ends, whether the sound loaded or could not be read.
#include "library/LibraryStore.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/SampleLibraryCorpus.h"
#include "support/TempFolder.h"
#include "ui/kit/DragDescriptor.h"
#include "ui/library/LibraryBrowserRig.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mainview/MainViewToast.h"
#include "ui/pads/PadComponent.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// Counts the times a pad's tree says a load began and ended.
struct LoadingTurns : juce::ValueTree::Listener
{
    explicit LoadingTurns(juce::ValueTree watched)
        : tree(std::move(watched))
    {
        tree.addListener(this);
    }
    ~LoadingTurns() override { tree.removeListener(this); }
    void valueTreePropertyChanged(juce::ValueTree& changed, const juce::Identifier& property) override
    {
        if (property == ids::loading)
            ++(static_cast<bool>(changed.getProperty(property)) ? began : ended);
    }
    juce::ValueTree tree;
    int began = 0;
    int ended = 0;
};

struct PadDropScene
{
    PadDropScene()
    {
        auto& view = *rig.view;
        view.setSize(894, 671);
        view.setVisible(true);
        deliverQueuedMessages();
        good = sounds.path().getChildFile("Snare 01.wav");
        writeSoundFile(good, "wav", makeDistinctSound(1, 4410, 1, 44100.0), 44100.0);
        bad = sounds.path().getChildFile("Broken 02.wav");
        bad.replaceWithText("RIFF\x10\x00\x00\x00WAVEfmt garbage that no reader takes");
    }

    library::LibraryStore* store() { return rig.rig.processor().getLibraryStore(); }
    ui::PadComponent* pad(int position)
    {
        return dynamic_cast<ui::PadComponent*>(
            ComponentSnapshot::findById(*rig.view, "pad_" + juce::String(position) + "_0"));
    }
    // Drops the sample on the pad as the drag from the library ends there.
    void drop(int position, int64_t id)
    {
        auto* target = pad(position);
        const juce::DragAndDropTarget::SourceDetails details(ui::DragDescriptor::makeLibrarySamples({id}), nullptr, {});
        ASSERT_TRUE(target->isInterestedInDragSource(details));
        target->itemDragEnter(details);
        target->itemDropped(details);
    }

    // The LCD's rows that hold text, joined as one line.
    juce::String lcdText()
    {
        juce::StringArray rows;
        for (int row = 0; row < 4; ++row)
            if (const auto text = rig.lcdRow(row); text.isNotEmpty())
                rows.add(text);
        return rows.joinIntoString(" ");
    }

    MainViewRig rig;
    TempFolder sounds;
    juce::File good, bad;
};
} // namespace

TEST(LibraryPadDrop, TheLoadingRingEndsWhenTheLoadEndsGoodOrBad)
{
    PadDropScene scene;
    auto* store = scene.store();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->isOpen());
    LibrarySampleSpec goodSpec;
    goodSpec.name = "Snare 01";
    goodSpec.path = scene.good.getFullPathName();
    LibrarySampleSpec badSpec;
    badSpec.name = "Broken 02";
    badSpec.path = scene.bad.getFullPathName();
    badSpec.status = "failed";
    const auto goodId = addLibrarySample(*store, goodSpec);
    const auto badId = addLibrarySample(*store, badSpec);
    auto& pads = scene.rig.rig.processor().getPadManager();

    for (const auto& [position, id, loads] : {std::tuple{0, goodId, true}, std::tuple{1, badId, false}})
    {
        SCOPED_TRACE(position);
        auto* pad = scene.pad(position);
        ASSERT_NE(pad, nullptr);
        auto& parameters = pads.padParameters(position);
        const auto before = parameters.getSampleId();
        LoadingTurns turns(parameters.getTree());
        scene.drop(position, id);
        ASSERT_TRUE(scene.rig.waitFor([&] { return turns.began > 0 && turns.ended > 0; })) << "the load ends";
        EXPECT_FALSE(parameters.isLoading());
        if (loads)
        {
            EXPECT_EQ(parameters.getSampleId(), scene.good.getFullPathName());
        }
        else
        {
            EXPECT_EQ(parameters.getSampleId(), before) << "a failed load gives the pad back";
        }
        EXPECT_TRUE(scene.rig.waitFor([&] { return !pad->isLoading(); })) << "the ring still turns";
    }
}
// A library sample whose file was moved away or cannot be read: the drop's failure stands on the
// LCD whole over the rows it needs, and a toast says the same, the path cut to its file name;
// the library marks the file that is gone missing.
TEST(LibraryPadDrop, AFailedDropIsToldWholeOnTheLcdAndInAToast)
{
    PadDropScene scene;
    auto* store = scene.store();
    ASSERT_NE(store, nullptr);
    const auto gone = scene.sounds.path().getChildFile("Kick Moved 03.wav");
    writeSoundFile(gone, "wav", makeDistinctSound(2, 4410, 1, 44100.0), 44100.0);
    LibrarySampleSpec goneSpec;
    goneSpec.name = "Kick Moved 03";
    goneSpec.path = gone.getFullPathName();
    const auto goneId = addLibrarySample(*store, goneSpec);
    ASSERT_TRUE(gone.deleteFile());
    LibrarySampleSpec badSpec;
    badSpec.name = "Broken 02";
    badSpec.path = scene.bad.getFullPathName();
    const auto badId = addLibrarySample(*store, badSpec);

    struct Case
    {
        const char* name;
        int64_t id;
        const char* reason;
        int present; // the library's mark for the file afterwards
    };
    for (const auto& c : {Case{"a moved file", goneId, "Kick Moved 03.wav", 0}, Case{"a broken file", badId, "", 1}})
    {
        SCOPED_TRACE(c.name);
        auto& toast = scene.rig.view->toast();
        toast.show("before the drop");
        scene.drop(4, c.id);
        ASSERT_TRUE(scene.rig.waitFor([&] { return toast.text().startsWith("Load failed: "); })) << toast.text();
        const auto told = toast.text();
        EXPECT_TRUE(toast.isShowingNotice());
        EXPECT_GT(told.length(), 20) << "the reason is there";
        EXPECT_TRUE(told.endsWith(c.reason)) << told;
        EXPECT_FALSE(told.contains(scene.sounds.path().getFullPathName())) << "no folder path: " << told;
        EXPECT_EQ(scene.lcdText(), told) << "the LCD shows the failure whole";
        const auto mark = [&] { return store->getRecord(c.id).value_or(library::LibraryStore::Record{}).present; };
        EXPECT_TRUE(scene.rig.waitFor([&] { return mark() == c.present; }, 10000)) << "the library marks " << mark();
    }
}
} // namespace ovra::test

namespace ovra::test
{
// The front panel's Load Sound with a file that cannot be read: the reason stands whole on the
// LCD and in a toast that outlasts it, as a failed drop's does; the pad keeps its sound.
TEST(PanelLoadSound, AFileThatCannotBeReadIsToldWholeOnTheLcdAndInAToast)
{
    PadDropScene scene;
    auto* panel = scene.rig.view->programmingPanel();
    ASSERT_NE(panel, nullptr);
    auto& toast = scene.rig.view->toast();
    toast.show("before the load");
    const auto& requests = scene.rig.dialogs->fileRequests;
    const auto asked = requests.size();
    panel->requestLoadSound(5);
    ASSERT_EQ(requests.size(), asked + 1) << "Load Sound opens a chooser";
    scene.rig.dialogs->choose(scene.bad);
    ASSERT_TRUE(scene.rig.waitFor([&] { return toast.text().startsWith("Load failed: "); })) << toast.text();
    const auto told = toast.text();
    EXPECT_TRUE(toast.isShowingNotice());
    EXPECT_GT(told.length(), 20) << "the reason is there: " << told;
    EXPECT_EQ(scene.lcdText(), told) << "the LCD shows the failure whole";
    EXPECT_TRUE(scene.rig.rig.processor().getPadManager().padParameters(5).getSampleId().isEmpty());
}
} // namespace ovra::test
