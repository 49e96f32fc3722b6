/*
 * Writes chop edits straight to a pad's parameters and builds undo steps from snapshots on either
 * side of them. The constructor takes the before state, the static edits change the pad, and
 * finish reads the after state when it is called, so the order is construct, edit, finish. Export
 * to a bank follows the same pattern over several pads with its own pad states and command. The
 * rename gesture keeps one such edit open across keystrokes.
 */
#include "ui/waveform/WaveformChopEdits.h"

#include "engine/ISampleCommitter.h"
#include "model/ExportCommand.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/ChopExport.h"
#include "padedit/ChopNames.h"
#include "padedit/PadPointCommands.h"
#include "ui/waveform/PlayRangeMath.h"
#include "ui/waveform/WaveformEditModel.h"
#include "ui/waveform/WaveformOverlayPainter.h"

#include <algorithm>

namespace ovra::ui::waveform
{
namespace
{
// A name by place, or nothing: a name the editor gave and may renumber.
bool isDefaultChopName(const juce::String& label)
{
    return label.isEmpty() || isChopNameByPlace(label);
}
} // namespace

WaveformChopEdits::WaveformChopEdits(IPadManager* padManager, int pad)
    : mPadManager(padManager)
    , mPad(pad)
{
    if (mPadManager == nullptr || !isValidPadNumber(mPad))
        return;
    const auto& params = mPadManager->padParameters(mPad);
    mRegionsBefore = params.getRegions();
    mPointsBefore = PadPointState::capture(params);
    mHadRegionsChild = params.getTree().getChildWithName(ids::regions).isValid();
}

WaveformChopEdits::~WaveformChopEdits() = default;

std::unique_ptr<RegionCommand> WaveformChopEdits::finish(bool keepRegionsChild) const
{
    if (mPadManager == nullptr || !isValidPadNumber(mPad))
        return nullptr;
    const auto& params = mPadManager->padParameters(mPad);
    auto command = std::make_unique<RegionCommand>(mPadManager, mPad, mRegionsBefore, params.getRegions(),
                                                   mPointsBefore, PadPointState::capture(params));
    if (keepRegionsChild)
        command->setHadRegionsChild(mHadRegionsChild);
    return command;
}

int WaveformChopEdits::addAfterLast(PadParameters& params, int64_t length, const Snap& snap,
                                    SampleRange& added)
{
    const int count = params.regionCount();
    const auto regions = params.getRegions();
    int64_t origin = 0;
    if (!regions.empty())
    {
        float furthest = 0.0f;
        // The chop that ends last need not be the last in the list, so the ends are compared.
        for (const auto& region : regions)
            furthest = std::max(furthest, region.end);
        origin = positionOfFraction(furthest, length);
    }
    else
        origin = positionOfFraction(params.mirror().getFloat(PadMirrorField::startPoint), length);
    // With 1000 frames the step is 125: an origin of 400 gives 400 to 525, 990 gives 990 to 999,
    // and 1000 is pulled back to 998 and gives 998 to 999. Below 16 frames the step is 1. The
    // range handed to snap thus spans at least one frame as long as length is 2 or more.
    const int64_t from = std::min(origin, length - 2);
    const int64_t step = length / 8 < 2 ? 1 : length / 8;
    const int64_t to = std::max(std::min(from + step, length - 1), from + 1);
    added = snap(from, to);

    PadRegion region;
    region.start = fractionOfPosition(added.start, length);
    region.end = fractionOfPosition(added.end, length);
    region.colorIndex = WaveformEditModel::firstFreeRegionColour(regions);
    region.label = chopNameAt(count);
    return params.addRegion(region);
}

std::optional<int> WaveformChopEdits::remove(PadParameters& params, int index)
{
    auto regionsChild = params.getTree().getChildWithName(ids::regions);
    if (!regionsChild.isValid() || index >= regionsChild.getNumChildren())
        return std::nullopt;
    // No undo manager is passed, so the tree records nothing for undo; that comes from the step
    // finish builds.
    regionsChild.removeChild(index, nullptr);

    auto remaining = params.getRegions();
    bool relabelled = false;
    for (size_t i = 0; i < remaining.size(); ++i)
    {
        const auto wanted = chopNameAt(static_cast<int>(i));
        // Labels that are not names by place stay. After deleting the first of three chops named
        // by place, the other two take the names of places 0 and 1.
        if (isDefaultChopName(remaining[i].label) && remaining[i].label != wanted)
        {
            remaining[i].label = wanted;
            relabelled = true;
        }
    }
    if (relabelled)
        params.replaceRegions(remaining);
    if (remaining.empty())
        return -1;
    // Selection moves to the chop before the deleted one: deleting index 3 selects 2, and deleting
    // 1 or 0 selects 0.
    return index <= 1 ? 0 : index - 1;
}

void WaveformChopEdits::laySlices(PadParameters& params, const std::vector<SampleRange>& slices,
                                  int64_t length)
{
    // The old chops go first so that slice i becomes chop i, with colour i and the name of place
    // i.
    params.clearRegions();
    for (size_t i = 0; i < slices.size(); ++i)
    {
        PadRegion region;
        region.start = fractionOfPosition(slices[i].start, length);
        region.end = fractionOfPosition(slices[i].end, length);
        region.colorIndex = static_cast<int>(i);
        region.label = chopNameAt(static_cast<int>(i));
        params.addRegion(region);
    }
}

WaveformChopEdits::Exported WaveformChopEdits::exportToBank(ChopExportServices& services,
                                                            IPadManager& padManager,
                                                            ISampleCommitter* committer, int pad, int bank,
                                                            bool sameChannel)
{
    Exported exported;
    const int bankBefore = padManager.getActiveBank();
    // The whole bank is captured up front, because the number of pads written is known only from
    // the export's result.
    std::vector<ExportCommand::PadState> before;
    for (int k = 0; k < padsPerBank; ++k)
        before.emplace_back(padManager.padParameters(padNumber(bank, k)), padNumber(bank, k));

    const auto result = exportChopsToPads(services, pad, bank, sameChannel);
    if (result.status == 1)
    {
        exported.status = "No chops to export";
        return exported;
    }
    if (result.status != 0)
    {
        exported.status = result.message.isNotEmpty() ? result.message : juce::String("Export failed");
        return exported;
    }
    padManager.setActiveBank(bank);
    const int count = std::clamp(result.count, 0, padsPerBank);
    if (count > 0)
    {
        std::vector<ExportCommand::PadState> after;
        for (int k = 0; k < count; ++k)
            after.emplace_back(padManager.padParameters(padNumber(bank, k)), padNumber(bank, k));
        // Trimmed to the pads the export filled, so before and after list the same pads in the
        // same order.
        before.resize(static_cast<size_t>(count));
        // The command is given the address of the pad manager and a lambda holding a raw committer
        // pointer, so both objects must outlive its use.
        exported.command = std::make_unique<ExportCommand>(
            &padManager,
            [committer](int cut)
            {
                if (committer != nullptr)
                    committer->cutPad(cut);
            },
            before, after, bankBefore, bank);
    }
    // The pads now play from the bank the chops went to: the status says so.
    exported.status = "Exported " + juce::String(count) +
                      (count == 1 ? " chop to Bank " : " chops to Bank ") +
                      WaveformOverlayPainter::bankLetter(bank) + (bank != bankBefore ? ", now selected" : "");
    return exported;
}

//==============================================================================
void ChopRenameGesture::keystroke(IPadManager& padManager, int pad)
{
    // Later keystrokes keep the first snapshot; taking a new one would lose the label from before
    // the rename.
    if (!mEdit)
        mEdit.emplace(&padManager, pad);
}

bool ChopRenameGesture::cancel(IPadManager& padManager)
{
    if (!mEdit)
        return false;
    const bool valid = isValidPadNumber(mEdit->pad());
    if (valid)
        padManager.padParameters(mEdit->pad()).replaceRegions(mEdit->regionsBefore());
    mEdit.reset();
    return valid;
}

std::unique_ptr<juce::UndoableAction> ChopRenameGesture::commit(IPadManager* padManager)
{
    if (!mEdit)
        return nullptr;
    std::unique_ptr<juce::UndoableAction> step;
    if (padManager != nullptr && isValidPadNumber(mEdit->pad()))
    {
        const auto now = padManager->padParameters(mEdit->pad()).getRegions();
        // This refers to data inside mEdit, so the reset has to wait until it is no longer used.
        const auto& before = mEdit->regionsBefore();
        bool changed = now.size() != before.size();
        for (size_t i = 0; !changed && i < now.size(); ++i)
            changed = now[i].label != before[i].label;
        // Typing a label back to what it was leaves no step.
        if (changed)
            step = mEdit->finish(false);
    }
    mEdit.reset();
    return step;
}
} // namespace ovra::ui::waveform
