/*
 * Funnels tree changes, MIDI input and device changes into the wake's raise, which at most posts a
 * message, so no watcher runs inside the caller.
 */
#include "processor/ActivityRaisers.h"

#include "processor/ActivityWake.h"

namespace ovra
{
ActivityRaisers::ActivityRaisers(juce::ValueTree& project, ActivityWake& wake)
    : mProject(project)
    , mWake(wake)
{
    mProject.addListener(this);
}

ActivityRaisers::~ActivityRaisers()
{
    mProject.removeListener(this);
}

void ActivityRaisers::midiArrived() noexcept
{
    mWake.raise();
}

void ActivityRaisers::devicesChanged()
{
    mWake.raise();
}

void ActivityRaisers::raise()
{
    mWake.raise();
}
} // namespace ovra
