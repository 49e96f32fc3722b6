#pragma once

#include "effects/EffectChain.h"
#include "model/PadNumbering.h"
#include "model/StripValues.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace ovra
{
// What one stored mix puts in place of the live mixer while a song step that names it
// plays: its own effect chains for the pads, groups and master that it has effect entries
// for, and strip values for every pad, group and the master. Built and prepared by the
// chain registry on the message thread; immutable once published, so the render reads it
// without a lock (the chains themselves process like any other chain).
class MixOverlay
{
public:
    // Index of a pad's strip (0..31) and of a group's (1..32 at 33..64); 32 stays neutral.
    static constexpr int firstGroupStrip = numPads + 1;
    static constexpr int masterStrip = firstGroupStrip + numGroups;
    static constexpr int numStrips = masterStrip + 1;
    static constexpr int padStrip(int pad) noexcept { return pad; }
    static constexpr int groupStrip(int group) noexcept { return firstGroupStrip + group - firstGroup; }

    // The serial is unique per overlay (the registry draws it from a process-wide counter).
    explicit MixOverlay(uint64_t serial);
    // Group chains go first, then pad chains, then the master chain.
    ~MixOverlay();

    MixOverlay(const MixOverlay&) = delete;
    MixOverlay& operator=(const MixOverlay&) = delete;

    //==============================================================================
    // Audio thread (also any other reader): lookups only, no allocation.

    // The mix's master chain, or null.
    EffectChain* getMasterChain() const noexcept { return mMasterChain.get(); }
    // The mix's own chain of a pad (0..31) or a group (1..32), or null when it has none.
    EffectChain* findPadChain(int pad) const noexcept;
    EffectChain* findGroupChain(int group) const noexcept;

    // Strip values by strip index (neutral outside 0..65) and whether the mix holds them.
    const StripValues& getStrip(int index) const noexcept;
    bool isPresent(int index) const noexcept;
    bool hasStripContent() const noexcept { return mHasStripContent; }
    // Differs between any two overlays: the renderer notices a switch of overlay by it.
    uint64_t getSerial() const noexcept { return mSerial; }
    // Bit p set for every pad the mix's mutes and solos leave open (all of them unless set).
    uint32_t getOpenPads() const noexcept { return mOpenPads; }

    //==============================================================================
    // Building (the registry, before publication).

    void setStrips(const std::array<StripValues, numStrips>& strips,
                   const std::array<bool, numStrips>& present);
    void setOpenPads(uint32_t openPads) noexcept { mOpenPads = openPads; }
    // Files the chain under scope 0 (pad index), 1 (group index) or 2 (master), replacing a
    // chain already filed there; a chain of any other scope is destroyed.
    void fileChain(int scope, int index, std::unique_ptr<EffectChain> chain);

    // Every chain: the master chain, then the pad chains and the group chains in ascending
    // order.
    template <typename Function>
    void forEachChain(Function&& function) const
    {
        if (mMasterChain != nullptr)
            function(*mMasterChain);
        for (const auto& [pad, chain] : mPadChains)
            function(*chain);
        for (const auto& [group, chain] : mGroupChains)
            function(*chain);
    }

private:
    std::unique_ptr<EffectChain> mMasterChain;
    std::map<int, std::unique_ptr<EffectChain>> mPadChains;
    std::map<int, std::unique_ptr<EffectChain>> mGroupChains;
    std::array<StripValues, numStrips> mStrips{};
    std::array<bool, numStrips> mPresent{};
    bool mHasStripContent = false;
    uint32_t mOpenPads = 0xffffffffu;
    uint64_t mSerial;
};
} // namespace ovra
