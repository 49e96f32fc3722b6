/*
 * Turns the router's raw MIDI monitor events into a bounded list of text rows, newest first, and
 * its drop counters into a diagnostics line. The monitor channel is claimed on construction and
 * may be refused; without it the counters still work but no events are read. poll has to be called
 * repeatedly: it drains events, builds rows and tells listeners when something changed. The
 * router, and the output port if one is given, must outlive this object.
 */
#include "ui/midi/MidiActivityViewModel.h"

#include "midi/MidiOutputPort.h"
#include "ui/midi/PrintableDeviceName.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
juce::String countPart(int32_t n, const char* before, const char* after)
{
    return juce::String(before) + juce::String(n) + after;
}
} // namespace

// poll relies on this to notice changes, so a counter left out here could grow without listeners
// being told.
bool MidiActivityViewModel::Counters::operator==(const Counters& other) const noexcept
{
    return inboundQueueFull == other.inboundQueueFull && tooManyEventsInBlock == other.tooManyEventsInBlock &&
           outboundQueueFull == other.outboundQueueFull && thruEchoesSkipped == other.thruEchoesSkipped &&
           monitorSkipped == other.monitorSkipped;
}

MidiActivityViewModel::MidiActivityViewModel(MidiRouter& router, const MidiOutputPort* outputPort)
    : mRouter(router)
    , mOutputPort(outputPort)
    , mHoldsChannel(mRouter.claimMonitor())
{
}

MidiActivityViewModel::~MidiActivityViewModel()
{
    // Capture is switched off and the channel emptied while the claim still holds; after the
    // release another view may own it. Without a claim there is nothing to release, and doing so
    // would end someone else's.
    setActive(false);
    if (mHoldsChannel)
        mRouter.releaseMonitor();
}

MidiActivityViewModel::Counters MidiActivityViewModel::readCounters() const
{
    Counters counters;
    counters.inboundQueueFull = mRouter.droppedControlEvents();
    counters.tooManyEventsInBlock = mRouter.droppedIntents();
    counters.monitorSkipped = mRouter.droppedMonitorEvents();
    // Without an output port its two counters keep their initial values.
    if (const auto* port = mOutputPort)
    {
        counters.outboundQueueFull = port->droppedFull();
        counters.thruEchoesSkipped = port->droppedForwarded();
    }
    return counters;
}

int MidiActivityViewModel::takeEvents()
{
    // Reading without the claim would take events away from the view that holds it.
    if (!mHoldsChannel)
        return 0;
    // Fills the shared buffer from its start, overwriting the last batch, and returns how many
    // entries are valid. One call takes at most a bufferful.
    return mRouter.readMonitorEvents(mEvents.data(), static_cast<int>(mEvents.size()));
}

// Switching either way starts afresh: events still waiting are thrown away, the rows are cleared
// and the counters become the new baseline for poll. Listeners are not called.
void MidiActivityViewModel::setActive(bool on)
{
    mActive = on;
    if (mHoldsChannel)
    {
        mRouter.monitorEnabled.store(on, std::memory_order_relaxed);
        takeEvents();
    }
    mRows.clear();
    mCounters = readCounters();
}

void MidiActivityViewModel::poll()
{
    const auto previous = mCounters;
    mCounters = readCounters();
    // The channel's room is given back before any text is made.
    const int n = takeEvents();
    if (n > 0)
    {
        // Newest first; events that would fall off the end are never worded.
        std::vector<Row> rows;
        rows.reserve(maxRows);
        // The buffer is in arrival order, so it is read backwards: of 3 events, index 2 becomes
        // the top row. Older rows follow until maxRows is reached, and the rest are dropped.
        for (int i = n - 1; i >= 0 && rows.size() < static_cast<size_t>(maxRows); --i)
            rows.push_back(formatRow(mEvents[static_cast<size_t>(i)]));
        for (size_t i = 0; i < mRows.size() && rows.size() < static_cast<size_t>(maxRows); ++i)
            rows.push_back(std::move(mRows[i]));
        mRows = std::move(rows);
    }
    // A changed counter alone is enough to notify, as the diagnostics text depends on it.
    if (n == 0 && previous == mCounters)
        return;
    // Iterates over a copy because a listener may add or remove listeners during its call; the
    // lookup in the live list skips those removed meanwhile, which may already be destroyed.
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->midiActivityChanged();
}

juce::String MidiActivityViewModel::typeText(uint8_t status, uint8_t data2)
{
    // Status bytes have the top bit set; anything lower is a data byte.
    if (status < 0x80)
        return "Unknown";
    // The upper four bits give the kind of a channel message and the lower four its channel, so
    // 0x93 is handled as 0x90. 0xF0 and above carry no channel and go on to the second switch.
    switch (status & 0xF0)
    {
        case 0x80:
            return "Note Off";
        case 0x90:
            // By MIDI convention a Note On with velocity 0 is a Note Off.
            return data2 != 0 ? "Note On" : "Note Off";
        case 0xA0:
            return "Poly Touch";
        case 0xB0:
            return "CC";
        case 0xC0:
            return "Program";
        case 0xD0:
            return "Pressure";
        case 0xE0:
            return "Pitch Bend";
        default:
            break;
    }
    switch (status)
    {
        case 0xF0:
            return "SysEx";
        case 0xF1:
            return "MTC Frame";
        case 0xF2:
            return "Song Pos";
        case 0xF3:
            return "Song Select";
        case 0xF6:
            return "Tune Req";
        case 0xF7:
            return "SysEx End";
        case 0xF8:
            return "Clock";
        case 0xFA:
            return "Start";
        case 0xFB:
            return "Continue";
        case 0xFC:
            return "Stop";
        case 0xFE:
            return "Active Sense";
        case 0xFF:
            return "Reset";
        default:
            return "System " + juce::String::toHexString(static_cast<int>(status)).toUpperCase();
    }
}

MidiActivityViewModel::Row MidiActivityViewModel::formatRow(const MidiRouter::MonitorEvent& event) const
{
    const uint8_t s = event.status;
    Row row;
    if (event.slot == 0)
        row.source = "Host";
    else
    {
        const auto& devices = mRouter.getDeviceManager().getDevices();
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&event](const MidiDeviceManager::DeviceRecord& record)
                                        { return record.slot == event.slot; });
        // A device no longer in the list is shown by its number, such as "Slot 3".
        row.source = found != devices.end() ? printableDeviceName(found->name)
                                            : "Slot " + juce::String(event.slot);
    }
    // Channels are stored from 0 and shown from 1: status 0x93 is channel 4.
    row.channel = s < 0xF0 ? juce::String((s & 0x0F) + 1) : juce::String("-");
    row.type = typeText(s, event.data2);
    // Note, poly touch and controller messages carry a number and a value. Program and pressure
    // have one data byte, which is shown as the value.
    const bool voice = s >= 0x80 && s <= 0xBF;
    row.number = voice ? juce::String(event.data1) : juce::String("-");
    if (voice)
        row.value = juce::String(event.data2);
    else if (s >= 0xC0 && s <= 0xDF)
        row.value = juce::String(event.data1);
    else if ((s >= 0xE0 && s <= 0xEF) || s == 0xF2)
        row.value = juce::String(event.data1 + 128 * event.data2);
    else
        row.value = "-";
    return row;
}

juce::String MidiActivityViewModel::diagnostics() const
{
    // Reads the counters anew rather than using those of the last poll, and words only the ones
    // above 0, so the result is empty when nothing was dropped.
    const auto now = readCounters();
    juce::StringArray parts;
    if (now.inboundQueueFull > 0)
        parts.add(countPart(now.inboundQueueFull, "Inbound queue full ",
                            "x - controller messages AND pad hits were dropped"));
    if (now.tooManyEventsInBlock > 0)
        parts.add(countPart(now.tooManyEventsInBlock, "Too many events in one audio block ", "x"));
    if (now.outboundQueueFull > 0)
        parts.add(countPart(now.outboundQueueFull, "Outbound queue full ", "x - MIDI this app sent was dropped"));
    if (now.thruEchoesSkipped > 0)
        parts.add(countPart(now.thruEchoesSkipped, "MIDI Thru echoes skipped ",
                            "x to protect this app's own output"));
    if (now.monitorSkipped > 0)
        parts.add(countPart(now.monitorSkipped, "This list skipped ", " messages (display only)"));
    if (parts.isEmpty())
        return {};
    return "Diagnostics since launch: " + parts.joinIntoString("; ");
}

juce::String MidiActivityViewModel::statusLine() const
{
    // Explains an empty list only. The causes are checked from the nearest outward: monitoring
    // off, channel held elsewhere, then no enabled device.
    if (!mRows.empty())
        return {};
    if (!mActive)
        return "Monitoring is off.";
    if (!mHoldsChannel)
        return "The MIDI monitor is already open somewhere else.";
    const auto& devices = mRouter.getDeviceManager().getDevices();
    // Slot 0 is the host's own input, so it does not count as a device.
    const bool connected = std::any_of(devices.begin(), devices.end(),
                                       [](const MidiDeviceManager::DeviceRecord& record)
                                       { return record.slot >= 1 && record.enabled; });
    return connected ? "Connected, but nothing has arrived yet - check the device is sending, and on which channel."
                     : "No MIDI device is connected (\"Host\" is this app's own input, not a device).";
}

void MidiActivityViewModel::addListener(Listener* listener)
{
    // Null and repeated registrations are ignored, so a listener is called once per change.
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void MidiActivityViewModel::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}
} // namespace ovra::ui
