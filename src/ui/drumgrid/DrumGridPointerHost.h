#pragma once

#include "model/EventRecord.h"
#include "sequencer/EventDragRules.h"

#include <cstdint>

namespace ovra::ui::drumgrid
{
// What only the editor holding the pointer model can do for it: draw, lay out and scroll itself,
// open its tempo field, tell the one-shot pad's hint, and reach the pads and the transport it was
// given (a row's sound held and let go, the selected pad, a pad's mute or solo, the tempo, the
// sound under a note a start trim moves over, a new note for a row and tick as the view makes it).
// The edits themselves the model writes through EditWriter.
class PointerHost
{
public:
    virtual void repaintGrid() = 0;
    // A row's height changed: the view lays out again.
    virtual void rowsResized() = 0;
    virtual void setRowScroll(int scroll) = 0;
    virtual void beginTempoEntry() = 0;
    // Why a one-shot pad's note does not stretch, told once an opening.
    virtual void hintOneShot() = 0;

    virtual void startAudition(int row) = 0;
    virtual void releaseAudition() = 0;
    virtual void selectPad(int pad) = 0;
    virtual void toggleMuteOrSolo(int pad, bool solo) = 0;
    virtual void setTempoFromUi(double bpm) = 0;
    virtual TrimSound trimSound(const EventRecord& event) = 0;
    // A new note for the row at the tick, with a fresh id, not yet written.
    virtual EventRecord newEventAt(int row, int64_t tick) = 0;

    virtual ~PointerHost() = default;
};
} // namespace ovra::ui::drumgrid
