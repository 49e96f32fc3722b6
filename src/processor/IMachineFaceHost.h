#pragma once

#include <functional>

namespace ovra
{
// What the drawn machine asks of the processor itself rather than of one of its services: the
// song-mode switch, the tempo it shows, the memory left for a machine sample, every pad falling
// silent, and the hooks through which remote control reaches the face's record and run/stop
// keys and its swing page. Message thread only.
class IMachineFaceHost
{
public:
    virtual ~IMachineFaceHost() = default;

    // The face's song-mode switch; publishing plays the active song while it is on.
    virtual bool isSongModeOn() const noexcept = 0;
    virtual void setSongModeOn(bool on) noexcept = 0;
    virtual void publishSequence() = 0;
    virtual double getProjectBpm() = 0;
    // Machine samples a new sound on the pad may still use: -1 when no machine mode is on,
    // 2147483647 when the kit cannot be measured yet.
    virtual int sp1200RegionAllowanceSpSamples(int pad) = 0;
    // Every pad falls silent.
    virtual void stopAllPads() = 0;

    // The lower face's record key for remote control; empty functions uninstall them.
    virtual void setFaceCallbacks(std::function<void()> recordToggle, std::function<bool()> recordQuery) = 0;
    // True while the face turns run/stop into "every pad falls silent"; empty uninstalls it.
    virtual void setFaceRunStopOverride(std::function<bool()> overrides) = 0;
    virtual bool faceOverridesRunStop() = 0;
    // Told when a remote control changed the swing; empty uninstalls it.
    virtual void setFaceSwingChanged(std::function<void()> changed) = 0;
    // Told when a remote control turned one of the face's knobs (mix volume, metronome volume,
    // sample gain), whose targets are the processor's; empty uninstalls it.
    virtual void setFaceKnobsChanged(std::function<void()> changed) = 0;
};
} // namespace ovra
