#include "ui/pads/MachinePadsView.h"

#include "effects/EffectsController.h"
#include "engine/AudioEngine.h"
#include "hosting/PluginSettings.h"
#include "library/LibraryStore.h"
#include "midi/MidiRouter.h"
#include "model/EditHistory.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadTransferCommand.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "ui/face/DialogStyle.h"
#include "ui/pads/PadDropAuthoring.h"
#include "ui/pads/PadNameCommand.h"
#include "ui/pads/PadPluginTarget.h"
#include "ui/pads/PadSelectorMenu.h"
#include "ui/pads/PluginDropAppliers.h"

namespace ovra
{
MachinePadsView::MachinePadsView(PluginProcessor& processor)
    : mProcessor(processor)
    , mPluginTarget(std::make_unique<ProcessorPadPluginTarget>(processor))
    , mVerbs(processor, this)
    , mGrid(std::make_unique<PadGridComponent>(processor.getPadManager(), &processor.getSampleLoader(),
                                               processor.getEngine()))
{
    auto& grid = *mGrid;
    grid.setSampleLoadUi(this);
    grid.setEditHistory(&processor.getEditHistory());
    grid.setGroupResetContext({&processor.getMixerGroups(), &processor.getEffectsController(), {}});
    grid.setSp1200ModeQuery(
        [&processor] { return static_cast<int>(processor.getEngine().getEngineSettings().machineMode); });
    grid.setPadReceivesMidiNotes(
        [&processor](int pad)
        {
            const auto map = processor.getMidiRouter().getNoteMap();
            return map.absolute || bankOfPad(pad) == map.activeBank;
        });
    grid.setHostedEffectDropHandler(
        [this](int pad, juce::String id)
        {
            return applyHostedEffectDrop(*mPluginTarget, mProcessor.getPluginSettings().knownPlugins(), pad,
                                         id)
                .added;
        });
    grid.setHostedInstrumentDropHandler(
        [this](int pad, juce::String id)
        {
            return applyHostedInstrumentDrop(*mPluginTarget, mProcessor.getPluginSettings().knownPlugins(),
                                             pad, id);
        });
    grid.setLibrarySamplesDropHandler([this](int pad, std::vector<int64_t> ids)
                                      { return dropLibrarySamples(pad, ids); });
    grid.setPadTransferHandler(
        [this](int from, int to)
        {
            auto& pads = mProcessor.getPadManager();
            if (!PadTransferCommand::canTransfer(pads, from, to))
                return;
            if (auto command = PadTransferCommand::makeCopy(pads, from, to))
                mProcessor.getEditHistory().perform(command.release(), to, "Copy Pad");
        });
    mVerbs.onRename = [this](int pad) { openRename(pad); };
    grid.attachContextActions(&mVerbs);
    grid.setActivitySource(&processor.getEngine());
    addAndMakeVisible(grid);

    // No photo library here: the dialog offers the library and files.
    mLoadSource.mShowPhotos = false;
    addChildComponent(mRename);
    addChildComponent(mLoadSource);
    mRename.onClosed = [this] { mRename.setVisible(false); };
}

MachinePadsView::~MachinePadsView()
{
    stopTimer();
    mGrid.reset();
}

bool MachinePadsView::dropLibrarySamples(int pad, const std::vector<int64_t>& ids)
{
    auto* store = mProcessor.getLibraryStore();
    if (store == nullptr)
        return false;
    std::vector<juce::URL> sounds;
    for (const auto id : ids)
        if (const auto sample = store->getThumbnailCandidate(id);
            sample.has_value() && sample->path.isNotEmpty())
            sounds.emplace_back(juce::File(sample->path));
    return !machine::authorDropOntoPads(pad, sounds, mProcessor.getSampleLoader(), mProcessor.getPadManager(),
                                        this, {})
                .empty();
}

void MachinePadsView::openRename(int pad)
{
    if (!isValidPadNumber(pad))
        return;
    const auto current = mProcessor.getPadManager().padParameters(pad).getPadName();
    mRename.onRename = [this, pad, current](const juce::String& name)
    {
        mProcessor.getEditHistory().perform(
            new PadNameCommand(mProcessor.getPadManager(), pad, current, name), pad, "Rename Pad");
    };
    mRename.show("Rename Pad " + padDisplayName(pad),
                 PadSelectorMenu::displayName(mProcessor.getPadManager(), pad));
}

void MachinePadsView::showMessage(const juce::String& text)
{
    mMessage = text;
    repaint();
    startTimer(messageMs);
}

void MachinePadsView::timerCallback()
{
    stopTimer();
    mMessage.clear();
    repaint();
}

void MachinePadsView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1e1e1e));
    if (mMessage.isEmpty())
        return;
    g.setColour(dialogStyle::label);
    g.setFont(dialogStyle::font(18.0f));
    g.drawText(mMessage, getLocalBounds().withTrimmedBottom(getHeight() / 2 + 80),
               juce::Justification::centredBottom, true);
}

void MachinePadsView::resized()
{
    constexpr int gridWidth = 8 * 80 + 32;
    constexpr int gridHeight = 120;
    mGrid->setBounds((getWidth() - gridWidth) / 2, (getHeight() - gridHeight) / 2, gridWidth, gridHeight);
    mRename.setBounds(getLocalBounds());
    mLoadSource.setBounds(getLocalBounds());
}
} // namespace ovra
