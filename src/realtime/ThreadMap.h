#pragma once

// Thread map of the real-time layer: who may call what.
//
//   Audio thread (the device callback, or the thread that drives an offline render while it
//   does): AudioEngine::renderBlock and everything it calls; the consumer side of the pad
//   command ring; the producer side of the recorder's pad-event ring and the pad-activity
//   ring; RenderCounters::enterRender/exitRender (through ScopedRenderPass); reads of
//   PublishedSnapshot::read. It takes no lock, allocates nothing and never waits.
//
//   Message thread (and jobs the message thread starts, never the audio thread): prepare,
//   release, housekeeping, every setter; the producer side of the pad command ring; the
//   consumer sides of the recorder and activity rings; PublishedSnapshot::publish; every
//   Retirer and RetirerSet operation (they lock).
//
// Anything the audio thread reads that the message thread replaces is published whole and the
// old object is retired (Retirer), never freed under a render.
//
// The entry points check their side with the two macros below. They stay on in every build
// (one thread-local read each); a violation goes to the installed handler (by default one line
// on stderr and a debug assertion).

namespace ovra::threads
{
// True on a thread that is inside a render (between ScopedAudioThread's construction and
// destruction).
bool isAudioThread() noexcept;
// True on a thread inside a render that keeps time with a device (the live callback): there a
// call that may block or allocate is never made, even where an offline render may make it.
bool isRealTimeRender() noexcept;

// Marks the calling thread as the audio thread for its lifetime (nests); an offline render
// (one that may take as long as it needs) says so.
class ScopedAudioThread
{
public:
    explicit ScopedAudioThread(bool realTime = true) noexcept;
    ~ScopedAudioThread();
    ScopedAudioThread(const ScopedAudioThread&) = delete;
    ScopedAudioThread& operator=(const ScopedAudioThread&) = delete;

private:
    bool mRealTime;
};

// Called with a description of the broken rule; null restores the default handler.
using ViolationHandler = void (*)(const char* what, const char* file, int line);
ViolationHandler setViolationHandler(ViolationHandler handler) noexcept;
void reportViolation(const char* what, const char* file, int line) noexcept;
} // namespace ovra::threads

// Entry points of the message side: never called from inside a render.
#define OVRA_ASSERT_MESSAGE_THREAD()                                                                  \
    do                                                                                                \
    {                                                                                                 \
        if (::ovra::threads::isAudioThread())                                                         \
            ::ovra::threads::reportViolation("message-thread call on the audio thread", __FILE__, __LINE__); \
    } while (false)

// Entry points of the render side: only called from inside a render.
#define OVRA_ASSERT_AUDIO_THREAD()                                                                    \
    do                                                                                                \
    {                                                                                                 \
        if (!::ovra::threads::isAudioThread())                                                        \
            ::ovra::threads::reportViolation("audio-thread call outside a render", __FILE__, __LINE__); \
    } while (false)
