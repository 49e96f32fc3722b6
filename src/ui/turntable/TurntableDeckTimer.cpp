// The deck's 16 ms timer: the mixer's playhead, hot-cue holds, the jog's release, the hand's
// speed, the record's angle, the tonearm, the analysis requests and the read-outs. A deck at
// rest (stopped, nothing held, nothing turning or easing) stops its timer after half a second
// and takes it up again at the next gesture, key or change of its model.
#include "ui/turntable/TurntableComponent.h"

#include "model/PadParameters.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::turntable
{
namespace
{
namespace design = turntable::deckDesign;

constexpr double twoPi = 6.283185307179586;
constexpr float armEase = 0.14f;
} // namespace

void TurntableComponent::timerCallback()
{
    onTimer();
}

void TurntableComponent::onTimer()
{
    const double t = now();
    if (mLastTickTime > 0.0)
    {
        const double late = std::clamp(t - mLastTickTime - static_cast<double>(getTimerInterval()), 0.0, 8.0);
        mTickDelay += (late - mTickDelay) * 0.2;
        const int period =
            std::clamp(static_cast<int>(std::lround(timerMs - mTickDelay)), timerMs / 2, timerMs);
        if (period != getTimerInterval())
            startTimer(period);
    }
    mLastTickTime = t;
    tick();
}

void TurntableComponent::wake()
{
    mIdleTicks = 0;
    if (isVisible() && !isTimerRunning())
    {
        mLastTickTime = 0.0;
        startTimer(timerMs);
    }
}

bool TurntableComponent::hasMotion() const
{
    if (mPlatterSource >= 0 || mJogActive || mTouchHeld || !mCuePresses.empty())
        return true;
    if (mViewModel == nullptr)
        return false;
    if (mViewModel->isRunning())
        return true;
    const auto& services = mViewModel->services();
    if (services.isSpinning())
        return true;
    const int pad = mViewModel->selectedPad();
    const auto& hooks = mViewModel->analysisHooks();
    return pad >= 0 && hooks.isAnalysisPending && hooks.isAnalysisPending(pad);
}

void TurntableComponent::tick()
{
    if (mViewModel == nullptr)
        return;
    mMixer.followPlayhead();
    const double t = now();

    // Hot-cue keys held for half a second clear their cue.
    for (auto& [cue, press] : mCuePresses)
    {
        if (press.fired || t - press.time < static_cast<double>(cueHoldMs))
            continue;
        press.fired = true;
        if (auto* pad = mViewModel->deckPadParameters(); pad != nullptr && pad->effectiveCuePosition(cue))
        {
            pad->setCuePoint(cue, -1.0f);
            mViewModel->notifyListeners();
        }
    }

    if (mJogActive && mPlatterSource < 0 && !mTouchHeld &&
        t - mLastJogTime >= static_cast<double>(jogReleaseMs))
    {
        mJogActive = false;
        mViewModel->scratch(false, 0.0f);
        repaint(platterRepaintArea());
    }

    // The hand's speed over the time measured since the last tick, relative to 33 1/3 rpm: the
    // timer's 16 ms are only nominal, and a hand turning the record steadily must read steadily.
    if (mPlatterSource >= 0 || mJogActive)
    {
        const double d = mScratchTurns - mLastScratchTurns;
        mLastScratchTurns = mScratchTurns;
        const double elapsed = std::clamp(t - mLastHandTick, minTickMs, maxTickMs) / 1000.0;
        mLastHandTick = t;
        mViewModel->services().setTouch(true, static_cast<float>(d / elapsed / nominalTurnsPerSecond));
    }

    const auto& services = mViewModel->services();
    const float f = services.playFraction();
    const float previousAngle = mPlatterAngle;
    if (f >= 0.0f)
        mPlatterAngle = static_cast<float>(twoPi * static_cast<double>(f));

    const float target = mViewModel->isRunning() ? design::armPlayDegrees
                                                 : (f < 0.0f ? design::armRestDegrees : mTonearmAngle);
    mTonearmAngle += (target - mTonearmAngle) * armEase;
    const bool armMoving = std::abs(target - mTonearmAngle) > 0.01f;

    if (mTickCount % 30 == 0)
        if (const int pad = mViewModel->selectedPad();
            pad >= 0 && mViewModel->analysisHooks().requestAnalysis)
            mViewModel->analysisHooks().requestAnalysis(pad);
    ++mTickCount;

    const auto bpm = mViewModel->bpmText();
    const bool bpmChanged = bpm != mShownBpm;
    if (bpmChanged)
        mShownBpm = bpm;
    const auto key = mViewModel->keyText();
    if (key != mShownKey)
    {
        mShownKey = key;
        repaint();
        mIdleTicks = 0;
        return;
    }

    // The record, its label's read-outs and the arm lie in the motion area: only that repaints.
    const bool turned = std::abs(mPlatterAngle - previousAngle) > 0.0001f;
    if (bpmChanged || turned || armMoving)
    {
        repaint(mMotionArea);
        // Painted now, in step with the tick: the window's own repaint timer runs late under
        // load, and a record that turns at the tick's rate must be drawn at it.
        if (auto* peer = getPeer())
            peer->performAnyPendingRepaintsNow();
        mIdleTicks = 0;
        return;
    }

    if (hasMotion())
        mIdleTicks = 0;
    else if (++mIdleTicks >= restAfterIdleTicks)
    {
        stopTimer();
        mLastTickTime = 0.0;
    }
}
} // namespace ovra::ui::turntable
