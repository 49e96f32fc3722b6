#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

namespace ovra
{
// Lays a file over a pad for a while: every hit of the pad plays the auditioned sound through
// the pad's voice settings until the audition stops. Message thread only.
class IPadAuditionOverlay
{
public:
    virtual ~IPadAuditionOverlay() = default;

    // token: the caller's identifier of the sound. The completion receives true once the
    // sound is on the pad, false when it cannot be (or a newer audition or a stop came first).
    virtual void auditionSampleOnPad(int pad, const juce::File& file, int64_t token,
                                     std::function<void(bool)> completion) = 0;
    virtual void stopAudition() = 0;
    virtual bool isAuditioning() const = 0;
    // The auditioned pad, -1 when none.
    virtual int32_t auditionPad() const = 0;
    // The token of the audition, -1 when none.
    virtual int64_t auditionToken() const = 0;
};
} // namespace ovra
