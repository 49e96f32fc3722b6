#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace ovra::ui::waveform
{
// The question the waveform editor's confirmation asks while it is open: deleting a pad, or
// exporting the shown pad's chops to a bank (with whether each chop takes the pad's channel),
// and which of its answers lights up under the pointer. Message thread.
class WaveformConfirmation
{
public:
    // The answers that light up under the pointer.
    enum class Hover : int
    {
        confirmYes,
        confirmNo,
        sameChannel,
        count
    };
    using HoverFlags = std::array<bool, static_cast<size_t>(Hover::count)>;

    // Opens it for a deletion of `pad` or an export of its chops to `bank` (-1 for a deletion);
    // an export starts with the channel box clear.
    void open(bool isDelete, int pad, int bank) noexcept
    {
        mOpen = true;
        mDelete = isDelete;
        mPad = pad;
        mBank = bank;
        mSameChannel = false;
    }
    // Closes it; the channel box keeps its state until the next one opens.
    void close() noexcept
    {
        mOpen = false;
        mDelete = false;
        mPad = -1;
        mBank = -1;
    }
    void toggleSameChannel() noexcept { mSameChannel = !mSameChannel; }

    bool isOpen() const noexcept { return mOpen; }
    bool isDelete() const noexcept { return mDelete; }
    int pad() const noexcept { return mPad; }
    int bank() const noexcept { return mBank; }
    bool sameChannel() const noexcept { return mSameChannel; }

    // The answers under the pointer: true when they changed.
    bool setHover(const HoverFlags& flags) noexcept
    {
        if (flags == mHover)
            return false;
        mHover = flags;
        return true;
    }
    // None lit any longer: true when one was.
    bool clearHover() noexcept
    {
        const bool any = anyHovered();
        mHover.fill(false);
        return any;
    }
    void unhover(Hover answer) noexcept { mHover[static_cast<size_t>(answer)] = false; }
    bool isHovered(Hover answer) const noexcept { return mHover[static_cast<size_t>(answer)]; }
    bool anyHovered() const noexcept
    {
        return std::any_of(mHover.begin(), mHover.end(), [](bool on) { return on; });
    }

private:
    bool mOpen = false;
    bool mDelete = false;
    int mPad = -1;
    int mBank = -1;
    bool mSameChannel = false;
    HoverFlags mHover{};
};
} // namespace ovra::ui::waveform
