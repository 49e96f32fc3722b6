/*
 * Answers scan and trial requests from the coordinator inside a child process. A request is first
 * tried on the thread that delivers it; when handle() refuses that thread, the request is queued
 * and an async update finishes it on the message thread. One mutex covers both paths, so two
 * requests never run at once. A trial reports by its text, where empty means success. The process
 * ends through _Exit on a fatal signal, a lost connection or a vanished parent.
 */
#include "app/PluginScannerSubprocess.h"

#include "hosting/GuardedCreation.h"
#include "hosting/HostedBusLayout.h"
#include "hosting/RunCheck.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace ovra::app
{
namespace
{
// _Exit runs no destructors or exit handlers, which might touch state that the crash left broken.
extern "C" void endOnFatalSignal(int)
{
    std::_Exit(PluginScannerSubprocess::fatalSignalExitStatus);
}

void installFatalSignalHandlers()
{
    // A plug-in that calls abort() therefore ends this process with exit status 70 instead of
    // death by signal.
    for (int signalNumber : {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE})
        std::signal(signalNumber, endOnFatalSignal);
}
} // namespace

// Ends the child when its parent has died and the system adopted it.
class PluginScannerSubprocess::OrphanWatchdog : public juce::Thread
{
public:
    explicit OrphanWatchdog(pid_t parent) : juce::Thread("ovra-scan-orphan-watchdog"), mParent(parent) {}

    void run() override
    {
        while (!threadShouldExit())
        {
            if (::getppid() != mParent)
                std::_Exit(0);
            // stopThread() wakes this wait early, so shutting down need not last the full half
            // second.
            wait(500);
        }
    }

private:
    const pid_t mParent;
};

PluginScannerSubprocess::PluginScannerSubprocess()
{
    // The parent's id is read here, before the thread starts: a parent that dies in between is
    // still noticed at the first check.
    mWatchdog = std::make_unique<OrphanWatchdog>(::getppid());
    installFatalSignalHandlers();
    // There are no Audio Units here: requests for them get an empty answer.
    mFormats.addFormat(new juce::VST3PluginFormat());
}

PluginScannerSubprocess::~PluginScannerSubprocess()
{
    // An update still pending would otherwise reach an object that is being destroyed.
    cancelPendingUpdate();
    mWatchdog->stopThread(2000);
}

juce::String PluginScannerSubprocess::runTrial(juce::AudioPluginFormat& format,
                                               const scanprotocol::TrialSettings& trial)
{
    try
    {
        juce::String error;
        auto instance =
            format.createInstanceFromDescription(trial.description, trial.sampleRate, trial.blockSize, error);
        // A blank error needs the substitute text, because an empty result would be read as a
        // pass.
        if (instance == nullptr)
            return error.trim().isNotEmpty() ? error.trim()
                                             : juce::String("the plugin could not be instantiated");
        // However the trial ends, the instance goes as the program lets go of its own.
        struct LetGo
        {
            std::unique_ptr<juce::AudioPluginInstance>& instance;
            // Declared after the instance, so it runs before the unique_ptr's own destructor, on
            // each return below and when the plug-in throws.
            ~LetGo() { hosted::letGoOfInstance(instance, true, nullptr); }
        } letGo{instance};
        if (trial.instrument)
            hosted::applyInstrumentBusLayout(*instance);
        else
            hosted::applyEffectBusLayout(*instance);
        if (!hosted::hasUsableOutput(*instance))
            return {}; // the host side reports this itself
        instance->setRateAndBufferSizeDetails(trial.sampleRate, trial.blockSize);
        instance->prepareToPlay(trial.sampleRate, trial.blockSize);
        if (trial.state.getSize() > 0)
            instance->setStateInformation(trial.state.getData(), (int)trial.state.getSize());
        // The program prepares again whenever the device changes: the restored state must
        // survive that too.
        instance->releaseResources();
        instance->prepareToPlay(trial.sampleRate, trial.blockSize);

        // One buffer carries input and output, so it takes the larger count and at least two: 1 in
        // and 6 out gives 6 channels.
        const int channels =
            std::max({2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()});
        juce::AudioBuffer<float> buffer(channels, trial.blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        // Without a note an instrument would have nothing to play in the single block rendered.
        if (trial.instrument)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
        instance->processBlock(buffer, midi);
        if (!trial.instrument && !trial.editor)
        {
            // A plug-in that cannot start at the program's rate or block size plays its input
            // through: it is not created, and its slot says why.
            const auto makeInstance = [&format, &trial](double rate, int block)
            {
                juce::String ignored;
                auto probe = format.createInstanceFromDescription(trial.description, rate, block, ignored);
                if (probe == nullptr)
                    return probe;
                hosted::applyEffectBusLayout(*probe);
                probe->setRateAndBufferSizeDetails(rate, block);
                probe->prepareToPlay(rate, block);
                if (trial.state.getSize() > 0)
                    probe->setStateInformation(trial.state.getData(), (int)trial.state.getSize());
                // Repeats the prepare, restore, release and prepare sequence of the instance
                // above, so that a probe is judged in the same condition.
                probe->releaseResources();
                probe->prepareToPlay(rate, block);
                return probe;
            };
            const auto reason =
                hosted::cannotRunReason(*instance, trial.sampleRate, trial.blockSize, makeInstance);
            if (reason.isNotEmpty())
                return reason;
        }
        if (trial.editor && instance->hasEditor())
        {
            // The editor the program is about to open: made and closed once here first.
            if (auto* editor = instance->createEditorIfNeeded())
            {
                // The processor must forget its active editor before the editor is deleted, or it
                // would keep a dangling pointer.
                instance->editorBeingDeleted(editor);
                delete editor;
            }
        }
        return {};
    }
    catch (const std::exception& e)
    {
        return juce::String("the plugin threw: ") + e.what();
    }
    catch (...)
    {
        return "the plugin threw";
    }
}

// False leaves the reply unset and is possible only off the message thread; a second call there
// always produces a reply.
bool PluginScannerSubprocess::handle(const juce::MemoryBlock& message, juce::String& reply)
{
    const auto request = parseRequest(message);
    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    juce::AudioPluginFormat* format = nullptr;
    // An empty or unknown name leaves the format null: a trial then fails with a message, and a
    // scan answers with an empty list.
    if (request.formatName.isNotEmpty())
        for (auto* candidate : mFormats.getFormats())
            if (candidate->getName() == request.formatName)
            {
                format = candidate;
                break;
            }

    if (request.isTrial)
    {
        if (format == nullptr || !request.trial)
        {
            reply = scanprotocol::makeTrialReply(false, "the trial request could not be read");
            return true;
        }
        // Instances are made, prepared and run where a host would: on the message thread.
        if (!onMessageThread)
            return false;
        const auto error = runTrial(*format, *request.trial);
        reply = scanprotocol::makeTrialReply(error.isEmpty(), error);
        return true;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    if (format != nullptr)
    {
        juce::PluginDescription description;
        description.fileOrIdentifier = request.fileOrIdentifier;
        if (!onMessageThread && format->requiresUnblockedMessageThreadDuringCreation(description))
            return false;
        try
        {
            format->findAllTypesForFile(found, request.fileOrIdentifier);
        }
        catch (...)
        {
            found.clear(); // a plug-in that throws while examined offers nothing
        }
    }
    reply = makeReply(found);
    return true;
}

void PluginScannerSubprocess::handleMessageFromCoordinator(const juce::MemoryBlock& message)
{
    if (message.getSize() == 0)
        return;
    // Held while the plug-in is examined, so a request arriving during queued work waits here.
    const std::lock_guard<std::mutex> lock(mMutex);
    juce::String reply;
    if (handle(message, reply))
    {
        const auto text = reply.toStdString();
        sendMessageToCoordinator(juce::MemoryBlock(text.data(), text.size()));
        return;
    }
    mQueue.push_back(message);
    // Triggers that come before the callback runs merge into one, which is why the callback drains
    // the whole queue.
    triggerAsyncUpdate();
}

void PluginScannerSubprocess::handleAsyncUpdate()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mQueue.empty())
    {
        juce::String reply;
        // The result can be ignored: on the message thread handle() never refuses.
        handle(mQueue.front(), reply);
        const auto text = reply.toStdString();
        sendMessageToCoordinator(juce::MemoryBlock(text.data(), text.size()));
        mQueue.pop_front();
        // Letting go between requests gives the delivering thread a chance to take the mutex
        // before the queue is empty.
        lock.unlock();
        lock.lock();
    }
}

void PluginScannerSubprocess::handleConnectionMade()
{
    sendMessageToCoordinator(makeProcessIdMessage((juce::int64) ::getpid()));
    // Started only once connected, so the main application, which also builds this object, is not
    // ended when its launcher exits.
    mWatchdog->startThread(juce::Thread::Priority::low);
}

void PluginScannerSubprocess::handleConnectionLost()
{
    // Leaves at once, without destructors that would have to wait for a plug-in still busy on
    // another thread.
    std::_Exit(0);
}
} // namespace ovra::app
