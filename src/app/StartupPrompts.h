#pragma once

#include "app/StandaloneWindow.h"
#include "project/AutosaveController.h"
#include "project/WritesInFlight.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <vector>

namespace ovra
{
class ScanController;
class SettingsStore;
} // namespace ovra

namespace ovra::app
{
// The chain of questions once the main window stands: recover an unsaved project, reopen the
// last project (a document from the command line or a second launch takes its place), import
// legacy projects. Each runs only when it applies; the steps marked posted run after the
// current event. The chain marks the application ready for documents and hands it the parked
// document. Every step checks its targets first and ends quietly when one is gone.
class StartupPrompts
{
public:
    struct Context
    {
        juce::Component::SafePointer<StandaloneWindow> window;
        // The processor's settings store; null once the processor is gone.
        std::function<SettingsStore*()> settings;
        std::function<void()> markReadyForDocuments;
        std::function<juce::String()> takePendingDocument;
        // The sample library's notice about its opening, given once (may be empty: none).
        std::function<juce::String()> takeLibraryNotice;
        // The processor's plug-in scans; null once the processor is gone.
        std::function<ScanController*()> scans;
        // The writes the last run did not finish (the start-up sweep took their notes and what
        // they had staged): an export among them is told once.
        std::vector<project::UnfinishedWrite> unfinishedWrites;
    };

    // Starts the chain: the sample library's notice when it has one, then the recovery
    // question when a snapshot was found, else the reopen step.
    static void start(Context context, std::optional<project::RecoverableSnapshot> snapshot);

    // What the user is told of exports the last run did not finish; empty when there were none.
    static juce::String unfinishedExportsText(const std::vector<project::UnfinishedWrite>& writes);

    // The legacy question's text for `count` projects.
    static juce::String legacyQuestionText(int count);

private:
    static void libraryNoticeStep(Context context, std::optional<project::RecoverableSnapshot> snapshot,
                                  juce::String notice);
    static void startQuestions(Context context, std::optional<project::RecoverableSnapshot> snapshot);
    static void recoverStep(Context context, project::RecoverableSnapshot snapshot);
    static void afterRecovery(Context context);
    static void reopenStep(Context context);
    static void reopenQuestionStep(Context context, juce::File candidate);
    static void lastProjectGoneStep(Context context, juce::File gone);
    static void legacyStep(Context context);
    static void legacyQuestionStep(Context context, int count);
    static void scanOfferStep(Context context);
    static bool targetsAlive(const Context& context);
};
} // namespace ovra::app
