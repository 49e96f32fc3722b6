// The main view's MIDI dialogs: the pad MIDI dialog, opened from the pad menu's "MIDI Note...",
// saves each changed field as its own undo step; the assign overlay shows assign mode over every
// view.
#include "midi/MidiOutputPort.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "model/PadMidiCommand.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/ControllerWatch.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/PanelServices.h"
#include "ui/midi/MidiSettingsViewModel.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::mainview
{
// Needs mParts.padWiring to exist already. The pad dialog starts hidden, while the overlay is
// added visible from the start.
void MachineView::buildMidiDialogs()
{
    mPadMidiDialog = std::make_unique<ovra::ui::PadMidiDialog>();
    mPadMidiDialog->onClosed = [this]
    {
        mPadMidiDialog->setVisible(false);
        // Drops the closure that holds this opening's pad and old values; openPadMidiDialog
        // installs a new one each time.
        mPadMidiDialog->onSave = nullptr;
        grabFocusIfShowing();
    };
    addChildComponent(*mPadMidiDialog);
    mParts.padWiring->verbs().onMidiNote = [this](int pad) { openPadMidiDialog(pad); };

    mAssignOverlay = std::make_unique<ovra::ui::MidiAssignToggle>(mProcessor.getMidiAssignController());
    addAndMakeVisible(*mAssignOverlay);
}

void MachineView::buildControllerWatch()
{
    // The callbacks read the view's state when they are called, not now. The dialogs and
    // mDocuments are used there without null checks, so they must exist before the watch first
    // asks, which includes the pad dialog from buildMidiDialogs.
    ovra::ui::mainview::ControllerWatchServices services{
        mProcessor.getMidiConnectAcks(),
        mProcessor.getMidiAssignController(),
        [this]
        {
            return std::make_unique<ovra::ui::MidiSettingsViewModel>(
                ovra::ui::mainview::midiSettingsServices(mProcessor));
        },
        [this] { return mProcessor.getDeviceMidiOutputPort() != nullptr; },
        [this]
        {
            return isFullScreenViewShowing() || mParts.renamePadDialog->isVisible() ||
                   mParts.copySwapDialog->isVisible() || mParts.projectLoadDialog->isVisible() ||
                   mPadMidiDialog->isVisible() || mDocuments->isMappingChooserOpen();
        },
        [this] { return getLocalBounds(); },
        [this](const juce::String& device) { mDocuments->importMidiMappingFromFile(device); },
        [this] { grabFocusIfShowing(); }};
    mControllerWatch = std::make_unique<ovra::ui::mainview::ControllerWatch>(mParts, std::move(services));
}

void MachineView::raiseAssignOverlay()
{
    // Null until buildMidiDialogs has run.
    if (mAssignOverlay == nullptr)
        return;
    mAssignOverlay->setBounds(getLocalBounds());
    // The machine's top edge in the view, rounded to a whole pixel, so mLayout must be up to date
    // before this call.
    mAssignOverlay->setTopInset(static_cast<int>(std::lround(mLayout.machineBounds.getY())));
    // False leaves the keyboard focus where it is.
    mAssignOverlay->toFront(false);
}

void MachineView::assignStateChanged()
{
    // Whatever opened since, the sign of assign mode lies over it.
    if (mProcessor.getMidiAssignController().isAssignMode())
        raiseAssignOverlay();
}

// Takes a snapshot of the pad's stored values, installs the save closure around it, then fills the
// dialog. Nothing is written to the pad until the dialog calls onSave.
void MachineView::openPadMidiDialog(int pad)
{
    if (!ovra::isValidPadNumber(pad) || mPadMidiDialog == nullptr)
        return;
    auto& pads = mProcessor.getPadManager();
    const auto& mirror = pads.padParameters(pad).mirror();
    const ovra::ui::PadMidiDialog::Values old{mirror.getInt(ovra::PadMirrorField::padMidiNote),
                                          mirror.getInt(ovra::PadMirrorField::padMidiChannel),
                                          mirror.getInt(ovra::PadMirrorField::padMidiVelocityFixed)};
    // Pad and old values are captured by copy, so a save compares with what was stored at opening,
    // even if the parameters have changed meanwhile.
    mPadMidiDialog->onSave = [this, pad, old](ovra::ui::PadMidiDialog::Values values)
    {
        using Kind = ovra::PadMidiCommand::Kind;
        const struct
        {
            Kind kind;
            int before;
            int after;
            const char* name;
        } fields[] = {{Kind::note, old.note, values.note, "MIDI Note"},
                      {Kind::channel, old.channel, values.channel, "MIDI Channel"},
                      {Kind::velocity, old.velocity, values.velocity, "MIDI Velocity"}};
        // Compared as the dialog showed them: a stored channel of 0 is channel 1, a fixed
        // velocity of 0 the played one; the command still puts back what was stored.
        const auto shown = [](Kind kind, int value)
        {
            // With a stored channel of 0, a returned 1 counts as unchanged, while a returned 5
            // makes a command from 0 to 5.
            if (kind == Kind::channel)
                return std::clamp(value, 1, 16);
            // Velocities below 1 all become -1, but for notes only negative values do, since 0 is
            // a real MIDI note.
            return kind == Kind::velocity ? (value < 1 ? -1 : value) : (value < 0 ? -1 : value);
        };
        // Unchanged fields create no command, so saving an untouched dialog leaves the undo
        // history as it was. Three changed fields give three entries.
        for (const auto& field : fields)
            if (field.after != shown(field.kind, field.before))
                mEditHistory->perform(new ovra::PadMidiCommand(&mProcessor.getPadManager(), pad, field.kind,
                                                               field.before, field.after),
                                      pad, field.name);
    };
    const auto* port = mProcessor.getMidiOutputPort();
    // Without an output port the dialog gets mapping 1.
    const int padMapping = port != nullptr ? port->padNoteMode.load() : 1;
    mPadMidiDialog->setBounds(getLocalBounds());
    // Passes the values as stored, not in the adjusted form that the save closure compares with.
    mPadMidiDialog->setPad(pad, &pads, padMapping, old.note, old.channel, old.velocity);
}
} // namespace ovra::ui::mainview
