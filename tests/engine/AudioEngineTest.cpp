/*
 * Checks the master output gain: which values the setter stores and whom it tells about a change.
 * The document callback runs inside the setter, while change listeners hear of it only once
 * pending messages are dispatched.
 */
#include "engine/AudioEngine.h"

#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using AudioEngineMasterGain = ovra::test::EngineTestRig;

struct CountingListener : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++messages; }
    int messages = 0;
};
} // namespace

TEST_F(AudioEngineMasterGain, StartsAtUnity)
{
    EXPECT_EQ(engine.getMasterOutputGain(), 1.0f);
}

TEST_F(AudioEngineMasterGain, FloorsAtZeroWithoutUpperBound)
{
    const struct
    {
        float value;
        float stored;
    } cases[] = {
        {0.5f, 0.5f},
        {-2.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {7.0f, 7.0f},
    };
    for (const auto& c : cases)
    {
            engine.setMasterOutputGain(c.value);
        // The exact comparison also proves that NaN was replaced, since a stored NaN would not
        // equal anything.
        EXPECT_EQ(engine.getMasterOutputGain(), c.stored) << c.value;
    }
}

TEST_F(AudioEngineMasterGain, AnnouncesOnlyRealChanges)
{
    CountingListener listener;
    engine.addChangeListener(&listener);
    int documentChanges = 0;
    engine.setDocumentChangeCallback([&documentChanges] { ++documentChanges; });

    engine.setMasterOutputGain(1.0f); // unchanged
    // Delivers any message already queued; without this the listener's zero would prove nothing.
    engine.dispatchPendingMessages();
    EXPECT_EQ(documentChanges, 0);
    EXPECT_EQ(listener.messages, 0);

    engine.setMasterOutputGain(0.5f);
    EXPECT_EQ(documentChanges, 1);
    EXPECT_EQ(listener.messages, 0) << "the change message is asynchronous";
    engine.dispatchPendingMessages();
    EXPECT_EQ(listener.messages, 1);

    // Stored as 0, a change from 0.5, so this call brings the count to 2.
    engine.setMasterOutputGain(-1.0f);
    engine.setMasterOutputGain(std::numeric_limits<float>::quiet_NaN()); // also 0: no change
    EXPECT_EQ(documentChanges, 2);

    // The listener lives on this function's stack and the engine outlives it, so it must be
    // unregistered here.
    engine.removeChangeListener(&listener);
}

TEST_F(AudioEngineMasterGain, WorksWithoutCallbackOrListeners)
{
    engine.setMasterOutputGain(0.3f);
    engine.setDocumentChangeCallback({});
    engine.setMasterOutputGain(0.4f);
    EXPECT_EQ(engine.getMasterOutputGain(), 0.4f);
}
