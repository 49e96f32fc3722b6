// The SP-1200 mode in force and the header's memory readout.
#include "ui/mainview/MachineView.h"

#include "engine/AudioEngine.h"
#include "processor/PluginProcessor.h"

namespace ovra::ui::mainview
{
int MachineView::sp1200ModeInForce()
{
    // Read from the engine at each call, so no copy here can fall behind it.
    return mProcessor.getEngine().getMachineMode();
}

void MachineView::showMemoryFull()
{
    lcdLines({"MEMORY FULL!"}, 1800);
}

ovra::ui::mainview::MemoryReadoutModel::Sources MachineView::memoryReadoutSources()
{
    auto& p = mProcessor;
    // The last entry is a callback through which a remaining note count reaches the processor.
    return {p.getEngine(), p.getPadManager(), p.getProjectState(),
            [&p](int notes) { p.setRemainingNoteCapacity(notes); }};
}

void MachineView::updateRemReadout()
{
    const auto reading = mMemory.update();
    if (reading.shown)
        return mParts.header->setRemReadout(reading.text, reading.colour, reading.fraction);
    // Clears only a readout that is showing, so repeated updates with nothing to show leave the
    // header alone.
    if (mParts.header->remReadoutShown)
        mParts.header->clearRemReadout();
}
} // namespace ovra::ui::mainview
