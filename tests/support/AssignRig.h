#pragma once

#include "controls/ControlRegistry.h"
#include "controls/assign/MidiAssignController.h"
#include "midi/MidiLearnController.h"
#include "midi/MidiMappingEditor.h"
#include "midi/MidiRouter.h"
#include "model/EditHistory.h"

namespace ovra::test
{
// The real assign chain without a processor: a registry, the MIDI router and its published
// table, learn, the undoable mapping editor on its own history, and the assign controller.
struct AssignRig
{
    AssignRig()
    {
        editor.attachLearn(&learn);
        controller.setCloseDelayMs(5);
    }
    ~AssignRig() { editor.attachLearn(nullptr); }

    // Offers a control change to learn as the binding engine would (a value no relative encoder
    // sends, so it binds at once).
    bool sendControlChange(int number, int slot = 0, int channel = 1)
    {
        return learn.offer({slot, BindingClass::controlChange, channel, number, false, 100});
    }
    bool sendNote(int number, int slot = 0, int channel = 1)
    {
        return learn.offer({slot, BindingClass::note, channel, number, true, -1});
    }

    ControlRegistry registry;
    MidiRouter router;
    EditHistory history;
    MidiLearnController learn{router, registry};
    MidiMappingEditor editor{router, history, registry};
    MidiAssignController controller{learn, editor, registry};
};
} // namespace ovra::test
