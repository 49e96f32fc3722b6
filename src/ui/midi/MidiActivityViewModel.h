#pragma once

#include "midi/MidiRouter.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ovra
{
class MidiOutputPort;
} // namespace ovra

namespace ovra::ui
{
// The model behind the MIDI monitor list: it holds the router's one monitor channel, turns the
// messages that arrive on any input slot into rows of text (newest first, at most 48), words the
// router's and the MIDI output's drop counters as one diagnostics line, and gives the line to
// show while the list is empty. It owns no timer: its page switches it on while shown and polls it.
//
// Only one model at a time holds the channel (the first built); another one shows no events and
// says so. Message thread only; the audio thread fills the channel.
class MidiActivityViewModel
{
public:
    static constexpr int maxRows = 48;

    // The five columns of a row: device, channel, message, number, value.
    struct Row
    {
        juce::String source;
        juce::String channel;
        juce::String type;
        juce::String number;
        juce::String value;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A poll brought rows or changed counters.
        virtual void midiActivityChanged() = 0;
    };

    // The router's monitor and counters; the output port's counters too when there is one.
    MidiActivityViewModel(MidiRouter& router, const MidiOutputPort* outputPort);
    ~MidiActivityViewModel();

    MidiActivityViewModel(const MidiActivityViewModel&) = delete;
    MidiActivityViewModel& operator=(const MidiActivityViewModel&) = delete;

    // Monitoring on or off: the events waiting are discarded, the list emptied and the counters
    // read afresh. Nobody is told.
    void setActive(bool on);
    // Takes what arrived, updates the rows and counters, and tells the listeners when either
    // changed.
    void poll();

    const std::vector<Row>& rows() const noexcept { return mRows; }
    // "Diagnostics since launch: ..." for the counters above 0 (read now); empty when all are 0.
    juce::String diagnostics() const;
    // Empty while there are rows; otherwise why the list is empty.
    juce::String statusLine() const;
    bool isActive() const noexcept { return mActive; }
    bool holdsChannel() const noexcept { return mHoldsChannel; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // The row of one event (as the list shows it).
    Row formatRow(const MidiRouter::MonitorEvent& event) const;
    static juce::String typeText(uint8_t status, uint8_t data2);

private:
    struct Counters
    {
        int32_t inboundQueueFull = 0;
        int32_t tooManyEventsInBlock = 0;
        int32_t outboundQueueFull = 0;
        int32_t thruEchoesSkipped = 0;
        int32_t monitorSkipped = 0;

        bool operator==(const Counters& other) const noexcept;
    };
    Counters readCounters() const;
    int takeEvents();

    MidiRouter& mRouter;
    const MidiOutputPort* mOutputPort = nullptr;
    std::vector<Row> mRows;
    std::array<MidiRouter::MonitorEvent, MidiRouter::monitorCapacity> mEvents{};
    std::vector<Listener*> mListeners;
    bool mActive = false;
    bool mHoldsChannel = false;
    Counters mCounters;
};
} // namespace ovra::ui
