#include "engine/PadPressInterception.h"

namespace ovra
{
void PadPressInterception::setInterceptors(std::function<bool(int)> press, std::function<void(int)> release)
{
    if (!press)
    {
        mSwitch.store(false, std::memory_order_relaxed);
        mActivity.skipAll();
        for (int pad = 0; pad < numPads; ++pad)
        {
            const auto index = static_cast<size_t>(pad);
            if (mTaken[index] && mReleaseInterceptor)
                mReleaseInterceptor(pad);
            if (mPlayed[index] && mPath.releaseVoices)
                mPath.releaseVoices(pad);
            mTaken[index] = false;
            mPlayed[index] = false;
        }
    }
    mPressInterceptor = std::move(press);
    mReleaseInterceptor = std::move(release);
}

bool PadPressInterception::takePress(int pad)
{
    if (!isValidPadNumber(pad) || !mPressInterceptor || !mPressInterceptor(pad))
        return false;
    mTaken[static_cast<size_t>(pad)] = true;
    return true;
}

bool PadPressInterception::takeRelease(int pad)
{
    if (!isValidPadNumber(pad) || !mTaken[static_cast<size_t>(pad)])
        return false;
    mTaken[static_cast<size_t>(pad)] = false;
    if (mReleaseInterceptor)
        mReleaseInterceptor(pad);
    return true;
}

void PadPressInterception::pollActivity()
{
    mActivity.drain(
        [this](const ActivityRecord& record)
        {
            const int pad = record.pad;
            if (!isValidPadNumber(pad))
                return;
            const auto index = static_cast<size_t>(pad);
            if (record.press)
            {
                if (mPressInterceptor && mPressInterceptor(pad))
                    mTaken[index] = true;
                else
                {
                    mPlayed[index] = true;
                    if (mPath.press)
                        mPath.press(pad, record.velocity);
                }
            }
            else if (mTaken[index])
            {
                mTaken[index] = false;
                if (mReleaseInterceptor)
                    mReleaseInterceptor(pad);
            }
            else if (mPlayed[index])
            {
                mPlayed[index] = false;
                if (mPath.release)
                    mPath.release(pad);
            }
        });
}

bool PadPressInterception::divertPress(int pad, float velocity) noexcept
{
    if (!isValidPadNumber(pad) || !mSwitch.load(std::memory_order_relaxed) || !mActivity.push({pad, velocity, true}))
        return false;
    mIntercepted[static_cast<size_t>(pad)] = true;
    return true;
}

bool PadPressInterception::divertRelease(int pad) noexcept
{
    if (!isValidPadNumber(pad))
        return false;
    auto& intercepted = mIntercepted[static_cast<size_t>(pad)];
    if (!intercepted)
        return false;
    // The press went to the machine face: so does its release.
    intercepted = false;
    return mActivity.push({pad, 0.0f, false});
}
} // namespace ovra
