#pragma once

namespace ovra::ui
{
// The question the waveform editor's confirmation asks while it is open: deleting a pad, or
// exporting the shown pad's chops to a bank (with whether each chop takes the pad's channel).
// Message thread.
class WaveformConfirmation
{
public:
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

private:
    bool mOpen = false;
    bool mDelete = false;
    int mPad = -1;
    int mBank = -1;
    bool mSameChannel = false;
};
} // namespace ovra::ui
