// The pads' and the front panel's services of the main view: a pad dropped on a pad, the
// clears of the disk menu, the save page's readings, and the timer's duties.
#include "effectcontrol/EffectsController.h"
#include "effectcontrol/InstrumentController.h"
#include "engine/AudioEngine.h"
#include "model/ClearBankCommand.h"
#include "model/ClearSequencerCommand.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/ProjectCommandContext.h"
#include "padedit/PadTransferCommand.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/frontpanel/PanelLcd.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MainViewToast.h"

namespace ovra::ui::mainview
{
// Only prepares and shows the question; the pads change when the user picks copy or swap.
void MachineView::askCopyOrSwap(int from, int to)
{
    if (from == to || !ovra::isValidPadNumber(from) || !ovra::isValidPadNumber(to))
        return;
    // Captures the pad numbers by copy, since the dialog runs it after this method has returned.
    // The next drop replaces both callbacks.
    const auto transfer = [this, from, to](bool swap)
    {
        const auto target = ovra::padDisplayName(to);
        // The checkpoint comes before the command is built and performed, so it precedes the
        // change to the pads.
        document().createCheckpoint((swap ? "Swap " : "Copy ") + target, true);
        auto& pads = mProcessor.getPadManager();
        auto command = swap ? ovra::PadTransferCommand::makeSwap(pads, from, to)
                            : ovra::PadTransferCommand::makeCopy(pads, from, to);
        // No command means no history entry. The release hands ownership to the history.
        if (command != nullptr)
            mEditHistory->perform(command.release(), to, swap ? "Swap Pads" : "Copy Pad");
    };
    mParts.copySwapDialog->onCopy = [transfer] { transfer(false); };
    mParts.copySwapDialog->onSwap = [transfer] { transfer(true); };
    mParts.copySwapDialog->onClose = [this] { grabFocusIfShowing(); };
    mParts.copySwapDialog->setBounds(getLocalBounds());
    mParts.copySwapDialog->show(ovra::padDisplayName(from), ovra::padDisplayName(to));
}

//==============================================================================
ovra::ProjectCommandContext MachineView::projectCommandContext()
{
    // The context holds pointers and callbacks into the processor and owns none of it, so a
    // command that keeps it must not outlive the processor. The lambdas bind to the processor
    // itself, not to this local name, and so stay valid after the return.
    auto& p = mProcessor;
    ovra::ProjectCommandContext context;
    context.root = p.getProjectState();
    context.padManager = &p.getPadManager();
    context.sequencer = &p.getSequencerState();
    context.songs = &p.getSongState();
    context.engine = &p.getEngine();
    context.effects = &p.getEffectsController();
    context.instruments = &p.getInstrumentController();
    context.pushOutputRoutingToEngine = [&p] { p.pushOutputRoutingToEngine(); };
    context.pushMixStateToEngine = [&p](bool immediate) { p.pushMixStateToEngine(immediate); };
    context.applyActiveSegmentTimeSignature = [&p] { p.applyActiveSegmentTimeSignature(); };
    return context;
}

bool MachineView::clearBanks(const std::vector<int>& banks, const juce::String& name)
{
    // Refused during an export, before the checkpoint and before sampling is stopped, so a false
    // from here means nothing was touched.
    if (document().isExporting())
    {
        lcdLines({"Export in progress"}, 1500);
        return false;
    }
    document().createCheckpoint(name, true);
    // Live sampling stops before the command runs, so that no take is still going while the banks
    // are cleared. The -1 below stands where other edits pass their pad number.
    mProcessor.stopLiveSampling();
    return mEditHistory->perform(new ovra::ClearBankCommand(projectCommandContext(), banks), -1, name);
}

bool MachineView::clearBank(int bank)
{
    const juce::String letters = "ABCD";
    // The range test guards the letter lookup: bank 2 gives "Clear Bank C", an index outside 0 to
    // 3 the plain name.
    const auto name = juce::isPositiveAndBelow(bank, 4) ? "Clear Bank " + letters.substring(bank, bank + 1)
                                                        : juce::String("Clear Bank");
    return clearBanks({bank}, name);
}

bool MachineView::clearAllBanks()
{
    // One command covers the four banks, so a single undo step brings them all back.
    return clearBanks({0, 1, 2, 3}, "Clear All Banks");
}

bool MachineView::clearSequencer()
{
    if (document().isExporting())
    {
        lcdLines({"Export in progress"}, 1500);
        return false;
    }
    // The same text names the checkpoint and the history entry. The order is that of clearBanks:
    // export test, checkpoint, end of sampling, command.
    const juce::String name = "Clear Seg+Songs";
    document().createCheckpoint(name, true);
    mProcessor.stopLiveSampling();
    return mEditHistory->perform(new ovra::ClearSequencerCommand(projectCommandContext()), -1, name);
}

//==============================================================================
uint32_t MachineView::livePressSerial()
{
    // The live presses of all pads together: it moves with every screen or MIDI press and
    // not with the sequencer's hits.
    auto& engine = mProcessor.getEngine();
    // Unsigned, so the sum may wrap around; followPlayedPad only asks whether it differs from the
    // last one.
    uint32_t serial = 0;
    for (int pad = 0; pad < ovra::numPads; ++pad)
        serial += static_cast<uint32_t>(engine.liveTriggerCount(pad));
    return serial;
}

void MachineView::followPlayedPad()
{
    const auto serial = livePressSerial();
    if (serial == mEngineCounterSnapshot)
        return;
    // Stored before the pad is examined, so each change is handled once, even when the pad number
    // turns out invalid. Several presses between two calls lead to one selection at most.
    mEngineCounterSnapshot = serial;
    const int pad = mProcessor.getEngine().getLastTriggeredPad();
    auto& pads = mProcessor.getPadManager();
    if (ovra::isValidPadNumber(pad) && pad != pads.getSelectedPad())
        pads.setSelectedPad(pad);
}

void MachineView::markTurntableActivity()
{
    // Pad 0 counts as playing; only a negative number means that the deck has no voice.
    const bool playing = mProcessor.getEngine().getTurntableDeck().getDeckVoicePad() >= 0;
    // Only a change passes, so repeated calls in the same state cause no repaint.
    if (playing == mTurntableActiveMark)
        return;
    mTurntableActiveMark = playing;
    // The launcher repaints only the entry's cell and its glow.
    mParts.editorLauncher->setEditorActive(ovra::ui::ViewId::turntable, playing);
}
//==============================================================================
void MachineView::lcdLines(const juce::StringArray& lines, int ms)
{
    // Without a programming panel the lines are dropped, whereas showMessage falls back to the
    // toast.
    if (auto* panel = programmingPanel())
        panel->showLcdLinesTransient(lines, ms);
}

void MachineView::showMessage(const juce::String& text)
{
    // Shows the text in one place only, the LCD if there is a panel and the toast otherwise.
    if (auto* panel = programmingPanel())
        return panel->showLcdMessageTransient(text, PanelLcd::messageMs);
    mParts.toast->show(text);
}

void MachineView::showFailure(const juce::String& text)
{
    // A failure goes to the toast even when the LCD shows it, with its own display time there.
    if (auto* panel = programmingPanel())
        panel->showLcdMessageTransient(text, PanelLcd::messageMs);
    mParts.toast->show(text, MainViewToast::failureTicks);
}

void MachineView::openPadRename(int pad)
{
    // Size and button text are set first, so the dialog is ready when the wiring opens it.
    prepareRenameDialog("Rename");
    mParts.padWiring->openRename(*mParts.renamePadDialog, pad);
}

} // namespace ovra::ui::mainview
