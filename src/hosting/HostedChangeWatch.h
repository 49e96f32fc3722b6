#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace ovra::hosted
{
// Tells the owner of a hosted plug-in, on the message thread, that the plug-in says its settings
// changed by themselves: a parameter moved in its own editor (one report when the gesture ends,
// however long the drag), a parameter it set without a gesture, a program or a state it changed.
// Reports are coalesced: whatever arrives before the message thread takes the report is one.
// What the host does to the plug-in itself (restoring a state, setting its parameters) is not
// reported: the owner holds the watch quiet around it. The owner checks a report against what it
// knows of the plug-in's settings before it calls it a change.
//
// Threads: the plug-in's callbacks come on the thread the plug-in calls from (its editor's as a
// rule, but the render's for the output parameters a plug-in reports while it processes); only
// those on the message thread are taken, since a report is posted. Reports, quiet and reset on
// the message thread.
class ChangeWatch final : private juce::AsyncUpdater
{
public:
    static constexpr int noParameter = -1;

    struct Report
    {
        // The plug-in's index of the one parameter that changed, or noParameter (a state or
        // program change, or several parameters).
        int parameterIndex = noParameter;
    };

    ChangeWatch() = default;
    ~ChangeWatch() override;

    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    // The owner's receiver of reports (message thread).
    std::function<void(const Report&)> onChange;

    // From the plug-in's listener callbacks.
    void parameterChanged(int parameterIndex) noexcept;
    void gestureBegan(int parameterIndex) noexcept;
    void gestureEnded(int parameterIndex) noexcept;
    void stateChanged() noexcept;

    // Around the host's own writes into the plug-in: nothing it says meanwhile is a change.
    void beginQuiet() noexcept { mQuiet.fetch_add(1); }
    void endQuiet() noexcept { mQuiet.fetch_sub(1); }
    // A new instance: open gestures and a waiting report are forgotten.
    void reset() noexcept;

    bool isGestureOpen() const noexcept { return mOpenGestures.load() > 0; }

    // A quiet stretch of the host's writes, for as long as the object lives.
    class QuietScope
    {
    public:
        explicit QuietScope(ChangeWatch& watch) noexcept : mWatch(watch) { mWatch.beginQuiet(); }
        ~QuietScope() { mWatch.endQuiet(); }
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;

    private:
        ChangeWatch& mWatch;
    };

private:
    static constexpr int nothingWaiting = -2;
    void note(int parameterIndex) noexcept;
    void handleAsyncUpdate() override;

    std::atomic<int> mQuiet{0};
    std::atomic<int> mOpenGestures{0};
    // The waiting report's parameter, noParameter for several or none, nothingWaiting.
    std::atomic<int> mWaiting{nothingWaiting};
};
} // namespace ovra::hosted
