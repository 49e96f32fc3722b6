#pragma once

#include <cstdint>
#include <vector>

namespace ovra::hosted
{
// Tells the plug-in editors on screen that a hosted plug-in instance is about to be destroyed
// (or given up after it threw), while it still exists: an editor window or overlay that shows
// that instance closes its editor at once, so no editor ever outlives its plug-in. Instances are
// named by a serial number that is never reused in the process (an address can be).
//
// Message thread only: a notice off the message thread reaches nobody.
class InstanceEndNotice
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pluginInstanceEnding(uint64_t instanceSerial) = 0;
    };

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Tells every listener, in the order added (one that leaves meanwhile is not told).
    void instanceEnding(uint64_t instanceSerial);

    // A serial for a new instance: 1, 2, 3 ... for the life of the process.
    static uint64_t nextInstanceSerial() noexcept;

private:
    std::vector<Listener*> mListeners;
};
} // namespace ovra::hosted
