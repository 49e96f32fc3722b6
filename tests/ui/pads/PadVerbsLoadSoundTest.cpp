// The pad menu's Load Sound: the chooser it opens lists every kind of file a pad loads, and the
// file chosen lands on the pad.
#include "library/AudioFileTypes.h"
#include "padedit/PadEditRig.h"
#include "support/MessagePump.h"
#include "ui/pads/PadVerbs.h"
#include "ui/padservices/ISampleLoadUI.h"

#include <gtest/gtest.h>

#include <functional>

namespace ovra::test
{
namespace
{
// Keeps what the loader would tell the user, so that a load that never lands can print its
// reasons.
struct HeardMessages : ui::ISampleLoadUI
{
    void showMessage(const juce::String& text) override { messages.add(text); }
    juce::StringArray messages;
};

TEST(PadVerbsLoadSound, TheChooserListsEveryKindAPadLoadsAndTheChosenFileLands)
{
    PadEditRig rig;
    HeardMessages heard;
    ui::PadVerbs verbs(rig.services, rig.processor.getSampleLoader(), rig.processor.getSequencerState(), &heard);
    juce::String title, patterns;
    std::function<void(const juce::File&)> chosen;
    // Stands in for the file dialog: it keeps the callback instead of opening anything, and the
    // test makes the choice later by calling chosen.
    verbs.chooseAudioFile = [&](const juce::String& t, const juce::String& p, std::function<void(const juce::File&)> c)
    {
        title = t;
        patterns = p;
        chosen = std::move(c);
    };
    verbs.requestLoadSound(3);
    ASSERT_TRUE(chosen != nullptr);
    EXPECT_TRUE(title.startsWith("Load sample to pad "));

    // Split into whole patterns, so "*.aif" cannot pass merely because "*.aiff" is in the string.
    const auto listed = juce::StringArray::fromTokens(patterns, ";", {});
    for (const char* kind : {"wav", "aif", "aiff", "flac", "ogg", "mp3", "mp4", "mov", "m4a", "m4v", "mkv", "avi",
                             "webm", "ogv", "wmv"})
    {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(library::isSupportedSampleFile(juce::String("x.") + kind)) << "a kind the program loads";
        EXPECT_TRUE(listed.contains(juce::String("*.") + kind));
    }
    // The same check the other way round: "*.wav" becomes "x.wav", which the library has to
    // accept, so the chooser offers nothing a pad cannot load.
    for (const auto& pattern : listed)
        EXPECT_TRUE(library::isSupportedSampleFile("x" + pattern.fromFirstOccurrenceOf("*", false, false))) << pattern;

    const auto file = rig.writeWav("chosen.wav", 1, 2000, 26040.0, [](int, int i) { return 0.2f * std::sin(0.1f * i); });
    // The load may end after this call returns, so messages are pumped until pad 3 has a sample id
    // or the time limit runs out.
    chosen(file);
    EXPECT_TRUE(pumpMessagesUntil([&] { return rig.idOf(3).isNotEmpty(); }, 30.0)) << heard.messages.joinIntoString("\n");
}
} // namespace
} // namespace ovra::test
