#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/IEditorPlayback.h"
#include "engine/ISampleCommitter.h"
#include "model/ExportCommand.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/ChopExport.h"
#include "padedit/ChopNames.h"
#include "ui/waveform/WaveformOverlayPainter.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
// A name by place, or nothing: a name the editor gave and may renumber.
bool isDefaultChopName(const juce::String& label)
{
    return label.isEmpty() || isChopNameByPlace(label);
}
} // namespace

bool WaveformEditorComponent::canAddChop() const
{
    if (mPadManager == nullptr || selectedBankInMultiMode() || mPad < 0)
        return false;
    const auto& params = mPadManager->padParameters(mPad);
    const int count = params.regionCount();
    if (count >= maxPadRegions)
        return false;
    if (count == 0 || mSound.length < 1)
        return true;
    return positionOf(params.getRegion(count - 1).end) < mSound.length - 1;
}

void WaveformEditorComponent::addChop()
{
    const int pad = selectedPad();
    const int64_t length = mSound.length;
    if (pad < 0 || length <= 1)
        return;
    auto& params = mPadManager->padParameters(pad);
    const int count = params.regionCount();
    if (count >= maxPadRegions)
        return;
    const auto pointsBefore = PadPointState::capture(params);
    const auto regionsBefore = params.getRegions();
    const bool hadRegionsChild = params.getTree().getChildWithName(ids::regions).isValid();

    int64_t origin = 0;
    if (!regionsBefore.empty())
    {
        float furthest = 0.0f;
        for (const auto& region : regionsBefore)
            furthest = std::max(furthest, region.end);
        origin = positionOf(furthest);
    }
    else
        origin = positionOf(params.mirror().getFloat(PadMirrorField::startPoint));
    const int64_t from = std::min(origin, length - 2);
    const int64_t step = length / 8 < 2 ? 1 : length / 8;
    const int64_t to = std::max(std::min(from + step, length - 1), from + 1);
    const auto snapped = snapRangeIfEnabled(snapBothEdges, from, to, params);

    PadRegion region;
    region.start = fractionOfPosition(snapped.start, length);
    region.end = fractionOfPosition(snapped.end, length);
    region.colorIndex = firstFreeRegionColour(params);
    region.label = chopNameAt(count);
    const int index = params.addRegion(region);
    if (index < 0)
        return;

    mSelectedRegion = index < params.regionCount() ? index : -1;
    applySelectedRegion();
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    repaint();

    // The new chop comes into view.
    if (mView.reveal(snapped.start, snapped.end))
        applyViewRange();

    auto* command = new RegionCommand(mPadManager, pad, regionsBefore, params.getRegions(), pointsBefore,
                                      PadPointState::capture(params));
    command->setHadRegionsChild(hadRegionsChild);
    performEdit(command, "Add Region");
}

void WaveformEditorComponent::deleteSelectedChop()
{
    const int pad = selectedPad();
    if (pad < 0 || mSelectedRegion < 0)
        return;
    auto& params = mPadManager->padParameters(pad);
    auto regionsChild = params.getTree().getChildWithName(ids::regions);
    if (!regionsChild.isValid() || mSelectedRegion >= regionsChild.getNumChildren())
    {
        mSelectedRegion = -1;
        return;
    }
    const auto pointsBefore = PadPointState::capture(params);
    const auto regionsBefore = params.getRegions();
    regionsChild.removeChild(mSelectedRegion, nullptr);

    auto remaining = params.getRegions();
    bool relabelled = false;
    for (size_t i = 0; i < remaining.size(); ++i)
    {
        const auto wanted = chopNameAt(static_cast<int>(i));
        if (isDefaultChopName(remaining[i].label) && remaining[i].label != wanted)
        {
            remaining[i].label = wanted;
            relabelled = true;
        }
    }
    if (relabelled)
        params.replaceRegions(remaining);

    if (remaining.empty())
        mSelectedRegion = -1;
    else
        mSelectedRegion = mSelectedRegion <= 1 ? 0 : mSelectedRegion - 1;
    applySelectedRegion();

    performEdit(new RegionCommand(mPadManager, pad, regionsBefore, params.getRegions(), pointsBefore,
                                  PadPointState::capture(params)),
                "Delete Region");
    refreshRegionsOnDisplay();
    repaint();
}

void WaveformEditorComponent::selectChop(int index)
{
    const int pad = selectedPad();
    if (pad < 0 || index < 0 || index >= mPadManager->padParameters(pad).regionCount())
        return;
    mSelectedRegion = index;
    applySelectedRegion();
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    repaint();
    if (mPlayback != nullptr && pad == mPad)
        mPlayback->playPad(pad);
}

void WaveformEditorComponent::syncChopNameEditor()
{
    const int pad = selectedPad();
    const bool shown = pad >= 0 && !selectedBankInMultiMode() && mSelectedRegion >= 0 &&
                       mSelectedRegion < mPadManager->padParameters(pad).regionCount();
    if (!shown)
    {
        mChopNameEditor.setVisible(false);
        return;
    }
    mChopNameEditor.setVisible(true);
    if (!mChopNameEditor.hasKeyboardFocus(true))
        mChopNameEditor.setText(mPadManager->padParameters(pad).getRegion(mSelectedRegion).label,
                                juce::dontSendNotification);
}

void WaveformEditorComponent::wireChopNameEditor()
{
    auto& field = mChopNameEditor;
    field.onTextChange = [this]
    {
        auto* chopPad = padOfSelectedRegion();
        if (chopPad == nullptr)
            return;
        auto& params = *chopPad;
        mRename.keystroke(selectedPad(), params);
        auto region = params.getRegion(mSelectedRegion);
        region.label = mChopNameEditor.getText();
        params.setRegion(mSelectedRegion, region);
        refreshRegionsOnDisplay();
    };
    field.onReturnKey = [this]
    {
        commitChopRename();
        takeFocus();
    };
    field.onFocusLost = [this] { commitChopRename(); };
    field.onEscapeKey = [this]
    {
        if (mPadManager != nullptr && mRename.cancel(*mPadManager))
            refreshRegionsOnDisplay();
        takeFocus();
        syncChopNameEditor();
    };
    addChildComponent(field);
}

void WaveformEditorComponent::commitChopRename()
{
    if (auto step = mRename.commit(mPadManager))
        performEdit(step.release(), "Rename Region");
}

//==============================================================================
void WaveformEditorComponent::openConfirmation(bool isDelete, int pad, int bank)
{
    mConfirm.open(isDelete, pad, bank);
    mDisplay.setInterceptsMouseClicks(false, false);
    mOverview.setInterceptsMouseClicks(false, false);
    mChopNameEditor.setInterceptsMouseClicks(false, false);
    mBpmEditor.setInterceptsMouseClicks(false, false);
    layoutConfirmation();
    repaint();
}

void WaveformEditorComponent::dismissConfirmation()
{
    mConfirm.close();
    mConfirm.clearHover();
    mDisplay.setInterceptsMouseClicks(true, true);
    mOverview.setInterceptsMouseClicks(true, true);
    mChopNameEditor.setInterceptsMouseClicks(true, true);
    mBpmEditor.setInterceptsMouseClicks(true, true);
}

void WaveformEditorComponent::acceptConfirmation()
{
    if (!mConfirm.isOpen())
        return;
    if (mConfirm.isDelete())
    {
        const int pad = mConfirm.pad();
        dismissConfirmation();
        repaint();
        if (pad >= 0 && mDeletePad)
        {
            mFollow.setPlaying(false);
            if (mPlayback != nullptr)
                mPlayback->cutPad(pad);
            mDeletePad(pad);
            setStatus("Pad deleted");
        }
        repaint();
        return;
    }

    const int bank = mConfirm.bank();
    const bool copyChannel = mConfirm.sameChannel();
    dismissConfirmation();
    if (mPadManager == nullptr || !isValidBankNumber(bank))
    {
        repaint();
        return;
    }
    const int bankBefore = mPadManager->getActiveBank();
    std::vector<ExportCommand::PadState> before;
    for (int k = 0; k < padsPerBank; ++k)
        before.emplace_back(mPadManager->padParameters(padNumber(bank, k)), padNumber(bank, k));

    const auto result = exportChopsToPads(mChopExportServices, mPad, bank, copyChannel);
    if (result.status == 1)
        setStatus("No chops to export");
    else if (result.status != 0)
        setStatus(result.message.isNotEmpty() ? result.message : juce::String("Export failed"));
    else
    {
        mPadManager->setActiveBank(bank);
        const int count = std::clamp(result.count, 0, padsPerBank);
        if (count > 0)
        {
            std::vector<ExportCommand::PadState> after;
            for (int k = 0; k < count; ++k)
                after.emplace_back(mPadManager->padParameters(padNumber(bank, k)), padNumber(bank, k));
            before.resize(static_cast<size_t>(count));
            auto* committer = mSampleCommitter;
            performEdit(new ExportCommand(mPadManager,
                                          [committer](int pad)
                                          {
                                              if (committer != nullptr)
                                                  committer->cutPad(pad);
                                          },
                                          before, after, bankBefore, bank),
                        "Export Chops");
        }
        // The pads now play from the bank the chops went to: the status says so.
        setStatus("Exported " + juce::String(count) + (count == 1 ? " chop to Bank " : " chops to Bank ") +
                  WaveformOverlayPainter::bankLetter(bank) + (bank != bankBefore ? ", now selected" : ""));
    }
    repaint();
}
} // namespace ovra::ui
