/*
 * Turns a pad hit into a note on a hosted instrument or into a sample voice, and later ends what
 * the hit started. startVoice settles mute and solo, sends the pad event and picks the path;
 * startSampleVoice finds the sound and its settings, and setupVoice chokes the group, takes a slot
 * and starts it. resolvePadAlias makes a similar choice of source pad and instance for the
 * recorder without playing anything, so changes to that choice concern both. A multi-pitch note
 * sounds on another pad's instrument, so mMultiPitchNotes remembers it under the pad that was hit
 * until releaseHostedNotes ends it or hands it on.
 */
#include "engine/PadVoiceStarter.h"
#include "engine/PadVoiceSettings.h"
#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
using F = PadMirrorField;

// A multi mode whose instances are all there (the mode is on and its first instance is set).
bool hasInstances(const BankMultiMode* multi) noexcept
{
    return multi != nullptr && multi->getActiveMode() != 0 && multi->instance(0) != nullptr;
}

void copySettings(const VoiceRenderer::VoiceSettings& settings, float& pitch,
                  VoiceRenderer::EnvelopeSteps& envelope, VoiceRenderer::FilterSettings& filter,
                  VoiceRenderer::PlaybackSettings& playback) noexcept
{
    pitch = settings.pitch;
    envelope = settings.envelope;
    filter = settings.filter;
    playback = settings.playback;
}
} // namespace

// With an invalid pad number or no consistent copy of the mirror, the output arguments keep the
// values the caller gave them.
void PadVoiceStarter::readPadVoiceParams(int pad, float& pitch, VoiceRenderer::EnvelopeSteps& envelope,
                                         VoiceRenderer::FilterSettings& filter,
                                         VoiceRenderer::PlaybackSettings& playback) const noexcept
{
    if (!isValidPadNumber(pad))
        return;
    if (const auto settings = readPadVoiceSettings(mLinks.sound.pads.padParameters(pad)))
        copySettings(*settings, pitch, envelope, filter, playback);
}

int PadVoiceStarter::instrumentVelocity(const PadParameters& params, float velocity) const noexcept
{
    // A fixed velocity of 1 or more wins over the played one, capped at 127; 0 or less means the
    // played velocity counts.
    const int fixed = params.mirror().getInt(F::padMidiVelocityFixed);
    if (fixed >= 1)
        return std::min(fixed, 127);
    // A played velocity of 0.5 gives 63.5, rounded to 64. Zero, negative and non-finite values end
    // at 1, because a MIDI note-on with velocity 0 means note-off.
    const long scaled = std::lroundf((std::isfinite(velocity) ? velocity : 0.0f) * 127.0f);
    return static_cast<int>(std::clamp<long>(scaled, 1, 127));
}

int PadVoiceStarter::instrumentNoteLength(const PadParameters& params) const noexcept
{
    // A gate pad holds its note until the note-off; a one-shot pad plays one millisecond.
    return params.mirror().getInt(F::triggerMode) == 1 ? 0 : oneMillisecondOfSamples();
}

int PadVoiceStarter::oneMillisecondOfSamples() const noexcept
{
    const double rate = mLinks.engineRate.load(std::memory_order_acquire);
    // Before a usable engine rate is set, a fixed length of 26 samples stands in. Otherwise the
    // length is rounded and at least 1: 48000 Hz gives 48 samples, 44100 Hz gives 44.
    if (rate <= 0.0)
        return 26;
    return static_cast<int>(std::max<long long>(1, std::llround(rate * 0.001)));
}

void PadVoiceStarter::startVoice(int pad, int sampleOffset, bool direct, float velocity,
                                 float pitchOffset) noexcept
{
    if (!isValidPadNumber(pad))
        return;
    // Eight pads share a multi mode: pad 11 uses bank 1, and its instance there is 11 % 8 = 3.
    const BankMultiMode* multi = mLinks.sound.pads.bankMultiMode(pad / 8);
    const int mode = multi != nullptr ? multi->getActiveMode() : 0;
    const bool instances = hasInstances(multi);
    const int sourcePad = multi != nullptr ? multi->getSourcePadNumber() : pad;
    PadInstrumentHost& host = mLinks.sound.renderer.instrumentHost();
    const bool padHostsInstrument = host.hostsInstrument(pad);
    // The source pad number is checked before the host is asked about it; an invalid one counts as
    // hosting nothing.
    const bool sourceHostsInstrument = isValidPadNumber(sourcePad) && host.hostsInstrument(sourcePad);

    // 1. Mute and solo: a hit that plays the source pad's instrument follows the source pad.
    if (mode != 0 && (padHostsInstrument || (mode == 1 && instances && sourceHostsInstrument)))
    {
        // Either pad being muted stops the hit, but for solo only the source pad counts: soloing
        // just the hit pad does not let it through.
        if (mLinks.sound.performance.isMuted(pad) || mLinks.sound.performance.isMuted(sourcePad) ||
            (mLinks.sound.performance.soloCount() > 0 && !mLinks.sound.performance.isSoloed(sourcePad)))
            return;
    }
    else if (mLinks.sound.performance.isSilenced(pad))
        return;

    // 2. The MIDI output.
    sendPadEvent(sampleOffset, pad, velocity, true, padHostsInstrument ? pitchOffset : 0.0f);

    // 3. Multi pitch on an instrument: the hit plays a note on the source pad's instrument.
    if (!direct && mode == 1 && instances && sourceHostsInstrument)
    {
        // The pad's earlier note must end before its record is overwritten below, or nothing would
        // remember which note to end.
        releaseHostedNotes(pad);
        // A pad without an instance of its own still plays, with an instance pitch of 0.
        const PadParameters* instance = multi->instance(pad % 8);
        const float pitch =
            pitchOffset + (instance != nullptr ? instance->mirror().getFloat(F::pitch) : 0.0f);
        const PadParameters& source = mLinks.sound.pads.padParameters(sourcePad);
        // The source pad is spared because its instrument is about to play this note; other
        // instruments of its group are silenced.
        chokeGroup(source.mirror().getInt(F::channelAssignment), sourcePad);
        const int noteVelocity = instrumentVelocity(source, velocity);
        const int length = instrumentNoteLength(source);
        // The pitch is rounded to whole semitones and the note kept in the MIDI range: root 60
        // with a pitch of 2.6 gives 63, root 120 with 12 gives 127.
        const int note = std::clamp(host.rootNote(sourcePad) + static_cast<int>(std::lroundf(pitch)), 0, 127);
        host.noteOn(sourcePad, note, noteVelocity, length, false);
        // Stored under the hit pad, not the source pad, since it is the hit pad's release that has
        // to find the note.
        mMultiPitchNotes[static_cast<size_t>(pad)] = {sourcePad, note, 0};
        return;
    }

    // 4. A pad with its own instrument plays a note and no sample.
    if (padHostsInstrument)
    {
        const PadParameters& params = mLinks.sound.pads.padParameters(pad);
        chokeGroup(params.mirror().getInt(F::channelAssignment), pad);
        const int note = std::clamp(host.rootNote(pad) + static_cast<int>(std::lroundf(pitchOffset)), 0, 127);
        host.noteOn(pad, note, instrumentVelocity(params, velocity), instrumentNoteLength(params), true);
        return;
    }

    // 5. A sample voice.
    startSampleVoice(pad, mode != 0 ? multi : nullptr, velocity, pitchOffset);
}

// A null multi means the bank's mode is off and the pad plays its own sound. With a multi but no
// instance for this pad, the sound still comes from the source pad while the settings come from
// the hit pad.
void PadVoiceStarter::startSampleVoice(int pad, const BankMultiMode* multi, float velocity,
                                       float pitchOffset) noexcept
{
    // In a multi mode the hit plays the source pad's sound with its own instance of values.
    const int soundPad = multi != nullptr ? multi->getSourcePadNumber() : pad;
    const PadParameters* instance = multi != nullptr ? multi->instance(pad % 8) : nullptr;
    const PadParameters& soundParams = mLinks.sound.pads.padParameters(soundPad);

    SampleCache::Lookup found;
    const AuditionRecord* audition = mLinks.sound.audition.live();
    // Compared with the pad whose sound is played, so multi-mode hits on other pads of the bank
    // hear the source pad's audition too.
    const bool auditioned = audition != nullptr && audition->pad == soundPad;
    if (auditioned && audition->buffer != nullptr)
        found = {audition->buffer, audition->rate};
    if (found.buffer == nullptr)
    {
        PadSampleIdBlock::Copy& id = mSampleIdCopies[static_cast<size_t>(soundPad)];
        soundParams.sampleIdBlock().read(id);
        if (id.isEmpty())
        {
            // An empty pad still silences its choke group.
            const PadParameters& group =
                instance != nullptr ? *instance : mLinks.sound.pads.padParameters(pad);
            // With -1 no pad is spared, so the pad's own instrument is not exempt either.
            chokeGroup(group.mirror().getInt(F::channelAssignment), -1);
            return;
        }
        found = mLinks.sound.cache.find(id.text());
        if (found.buffer == nullptr || found.buffer->getNumSamples() == 0)
            return; // still loading, or failed: nothing plays, nothing is choked
    }

    // If a read below yields nothing, the voice still starts, with these defaults.
    VoiceRenderer::VoiceSettings settings;
    if (instance == nullptr)
    {
        if (const auto read = readPadVoiceSettings(mLinks.sound.pads.padParameters(pad)))
            settings = *read;
    }
    else
    {
        // Envelope, filters and mix group from the source pad; the rest from the instance.
        if (const auto read = readPadVoiceSettings(soundParams))
            settings = *read;
        // If the instance cannot be read, the source pad's pitch and playback settings stay in
        // force.
        if (const auto own = readPadVoiceSettings(*instance))
        {
            settings.pitch = own->pitch;
            // The next assignment replaces the playback settings as a whole, so the source pad's
            // mix group is set aside and put back.
            const int32_t mixGroup = settings.playback.mixGroup;
            settings.playback = own->playback;
            settings.playback.mixGroup = mixGroup;
        }
    }
    float pitch = settings.pitch;
    auto& envelope = settings.envelope;
    auto& filter = settings.filter;
    auto& playback = settings.playback;

    // A non-finite part counts as 0, so a bad offset does not spoil the pad's pitch. The sum is
    // limited, not its parts: 40 + 12 becomes 48, while 60 - 20 stays 40.
    const float total =
        (std::isfinite(pitch) ? pitch : 0.0f) + (std::isfinite(pitchOffset) ? pitchOffset : 0.0f);
    pitch = std::clamp(total, -39.0f, 48.0f);

    // An audition plays its whole sound; until that sound is decoded the pad's own sample
    // plays, also whole.
    if (auditioned)
    {
        playback.startPoint = 0.0f;
        playback.endPoint = 1.0f;
        playback.loopPoint = 0.0f;
    }

    // The voice keeps this pointer to the values it plays from; endPadVoices later reads the
    // trigger mode through it, so a multi-mode voice follows its instance.
    const PadParameters* live = instance != nullptr ? instance : &mLinks.sound.pads.padParameters(pad);
    setupVoice(pad, found, envelope, filter, playback, velocity, pitch, live, false,
               instance != nullptr ? soundPad : -1);
}

void PadVoiceStarter::setupVoice(int pad, const SampleCache::Lookup& sound,
                                 const VoiceRenderer::EnvelopeSteps& envelope,
                                 const VoiceRenderer::FilterSettings& filter,
                                 const VoiceRenderer::PlaybackSettings& playback, float velocity, float pitch,
                                 const PadParameters* liveParameters, bool fixedParameters,
                                 int parameterPad) noexcept
{
    // Leaving before the choke means a missing sound does not silence the group.
    if (sound.buffer == nullptr)
        return;
    // The group falls silent, the pad's own earlier voices included (they fade over the gate).
    chokeGroup(playback.channelAssignment, -1);

    const int slot = allocateVoice();
    auto& v = mLinks.sound.renderer.voice(slot);
    // The slot may still hold a sounding voice that allocateVoice chose to steal, so its state is
    // cleared before the new start.
    v.reset();
    v.setLoopLimit(std::clamp(mLinks.sound.renderer.getLoopLimit(), 1, 16));
    v.start({.sound = sound.buffer,
             .envelope = envelope,
             .filter = filter,
             .playback = playback,
             .velocity = velocity,
             .pitch = pitch,
             .soundRate = sound.rate,
             .pad = pad,
             .liveParameters = liveParameters,
             .fixedParameters = fixedParameters,
             .parameterPad = parameterPad,
             .sevenBitPitch = mLinks.sound.renderer.getSevenBitPitch(),
             .convertedSound = sound.converted});
    // Renews the slot's start stamp. allocateVoice and newestVoicePosition compare these stamps,
    // so without it the new voice would be ranked by the slot's earlier start.
    mLinks.sound.renderer.markStarted(slot);
}

int PadVoiceStarter::allocateVoice() const noexcept
{
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
        if (!mLinks.sound.renderer.voice(slot).isActive())
            return slot;
    // All busy: the oldest start is stolen; ties go to the lower slot.
    int oldest = 0;
    // The strict comparison keeps the lower slot on a tie: stamps 5, 3, 3 give slot 1.
    for (int slot = 1; slot < PadRenderer::numVoices; ++slot)
        if (mLinks.sound.renderer.getStartStamp(slot) < mLinks.sound.renderer.getStartStamp(oldest))
            oldest = slot;
    return oldest;
}

// exceptPad spares only that pad's hosted instrument; active sample voices of the group fade
// whichever pad started them. A value of -1 spares no instrument.
void PadVoiceStarter::chokeGroup(int group, int exceptPad) noexcept
{
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        auto& v = mLinks.sound.renderer.voice(slot);
        if (v.isActive() && v.getChannelAssignment() == group)
            v.fadeOut();
    }
    // Instruments of the group that still sound fall silent too.
    PadInstrumentHost& host = mLinks.sound.renderer.instrumentHost();
    for (int pad = 0; pad < numPads; ++pad)
    {
        if (pad == exceptPad)
            continue;
        const auto* instrument = host.liveInstrument(pad);
        // The group sits in bits 8 to 15 of the routing word: 0x0302 gives group 3.
        if (instrument == nullptr || static_cast<int>((host.routingWord(pad) >> 8) & 0xffu) != group)
            continue;
        // An instrument may still ring after its notes have ended, so its output level is checked
        // as well as its held notes; one at -90 dB or below with no held notes is left alone.
        if (host.holdsNotes(pad) || instrument->getOutputLevelDb() > -90.0f)
            silencePadInstrument(pad);
    }
}

void PadVoiceStarter::silencePadInstrument(int pad) noexcept
{
    PadInstrumentHost& host = mLinks.sound.renderer.instrumentHost();
    if (auto* instrument = host.liveInstrument(pad); instrument != nullptr && instrument->isLoaded())
        instrument->requestAllNotesOff();
    // The bookkeeping is cleared even when no loaded instrument is there to be told, so no held
    // notes remain listed for the pad.
    host.clearPadNotes(pad);
}

void PadVoiceStarter::endPadVoices(int pad, bool gateOnly) noexcept
{
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        auto& v = mLinks.sound.renderer.voice(slot);
        if (!v.isActive() || v.getPad() != pad)
            continue;
        if (gateOnly)
        {
            // The trigger mode of the parameters the voice plays from, or its own.
            const PadParameters* live = v.getLiveParameters();
            // Reading the live value means a trigger mode changed while the voice sounds decides
            // whether this release ends it.
            const int mode = live != nullptr ? live->mirror().getInt(F::triggerMode) : v.getTriggerMode();
            if (mode != 1)
                continue;
        }
        v.releaseGate();
    }
}

void PadVoiceStarter::releaseHostedNotes(int pad) noexcept
{
    if (!isValidPadNumber(pad))
        return;
    MultiPitchNote& record = mMultiPitchNotes[static_cast<size_t>(pad)];
    // A negative pad or note marks an empty record, so releasing a pad twice sends no second
    // note-off.
    if (record.instrumentPad < 0 || record.note < 0)
    {
        record = {};
        return;
    }
    // Another pad that holds the same note on the same instrument ends it when it is released.
    for (int other = 0; other < numPads; ++other)
    {
        auto& holder = mMultiPitchNotes[static_cast<size_t>(other)];
        if (other != pad && holder.instrumentPad == record.instrumentPad && holder.note == record.note)
        {
            // The new holder takes over this pad's note-on and those it had already inherited. If
            // pads 1 and 2 hold the same note, releasing pad 1 gives pad 2 one extra press, and
            // releasing pad 2 then sends two note-offs.
            holder.extraPresses += record.extraPresses + 1;
            record = {};
            return;
        }
    }
    auto& host = mLinks.sound.renderer.instrumentHost();
    for (int i = 0; i <= record.extraPresses; ++i)
        host.noteOff(record.instrumentPad, record.note);
    record = {};
}

PadVoiceStarter::MultiPitchNote PadVoiceStarter::getMultiPitchNote(int pad) const noexcept
{
    return isValidPadNumber(pad) ? mMultiPitchNotes[static_cast<size_t>(pad)] : MultiPitchNote{};
}

RecorderPadEvent PadVoiceStarter::resolvePadAlias(int pad, float velocity) const noexcept
{
    // The event starts as a plain press of the pad itself; the branches below change only what
    // differs, and an invalid pad gets it unchanged.
    RecorderPadEvent event;
    event.pad = pad;
    event.targetPad = pad;
    event.velocity = velocity;
    event.press = true;
    if (!isValidPadNumber(pad))
        return event;

    const BankMultiMode* multi = mLinks.sound.pads.bankMultiMode(pad / 8);
    const int mode = multi != nullptr ? multi->getActiveMode() : 0;
    const bool instances = hasInstances(multi);
    const int sourcePad = multi != nullptr ? multi->getSourcePadNumber() : pad;
    const auto& host = mLinks.sound.renderer.instrumentHost();
    const PadParameters* instance = instances ? multi->instance(pad % 8) : nullptr;

    if (mode == 1 && instance != nullptr && host.hostsInstrument(sourcePad))
    {
        // A note on the source pad's instrument: the press carries the whole-semitone step.
        event.targetPad = sourcePad;
        event.pitch = std::round(instance->mirror().getFloat(F::pitch));
        event.hasPitch = true;
        event.tracked = true;
        return event;
    }
    // A pad with its own instrument is recorded as itself, without the source pad's values or the
    // pad pitch added further down.
    if (host.hostsInstrument(pad))
        return event;

    if (mode != 0 && instance != nullptr)
    {
        const auto& source = mLinks.sound.pads.padParameters(sourcePad).mirror();
        const auto& own = instance->mirror();
        event.targetPad = sourcePad;
        // The pitch is relative to the source pad: an instance at 5 with the source at 2 records
        // 3. The instance's volume is folded into the velocity, so 0.8 at volume 0.5 becomes 0.4.
        event.pitch = own.getFloat(F::pitch) - source.getFloat(F::pitch);
        event.velocity = velocity * own.getFloat(F::volume);
        const float start = own.getFloat(F::startPoint);
        const float end = own.getFloat(F::endPoint);
        // The region is recorded only when it differs from the source pad's, and then both ends
        // are given even if just one differs.
        if (start != source.getFloat(F::startPoint) || end != source.getFloat(F::endPoint))
        {
            event.hasStart = true;
            event.start = start;
            event.hasEnd = true;
            event.end = end;
        }
    }
    if (mLinks.machineMode.load(std::memory_order_relaxed) != 0 || mLinks.settings.lockPitchOnRecord)
    {
        event.hasPadPitch = true;
        // Read from the target pad, which is the source pad if the press was redirected above.
        event.padPitch = mLinks.sound.pads.padParameters(event.targetPad).mirror().getFloat(F::pitch);
    }
    return event;
}

void PadVoiceStarter::stopAllVoices() noexcept
{
    // Voices end as a choke ends them: the gate fades, the envelope releases.
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        auto& v = mLinks.sound.renderer.voice(slot);
        if (v.isActive())
            v.releaseGate();
    }
    mLinks.sound.renderer.instrumentHost().silenceAll();
    // Resets the activity display state along with the sound, so no pad stays held or lit after
    // the stop.
    mLinks.sound.activity.clearHeldAndLit();
}

int PadVoiceStarter::countActiveVoices() const noexcept
{
    int count = 0;
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
        count += mLinks.sound.renderer.voice(slot).isActive() ? 1 : 0;
    return count;
}

int64_t PadVoiceStarter::newestVoicePosition(int pad) const noexcept
{
    // The latest start wins; at equal stamps the first slot found.
    int64_t position = -1;
    // A separate flag lets a first match with stamp 0 count, which the comparison with the initial
    // 0 would pass over. With no active voice of the pad the result stays -1.
    bool found = false;
    uint64_t newest = 0;
    for (int slot = 0; slot < PadRenderer::numVoices; ++slot)
    {
        const auto& v = mLinks.sound.renderer.voice(slot);
        if (!v.isActive() || v.getPad() != pad)
            continue;
        const uint64_t stamp = mLinks.sound.renderer.getStartStamp(slot);
        if (!found || stamp > newest)
        {
            found = true;
            newest = stamp;
            position = v.getReportedPosition();
        }
    }
    return position;
}
} // namespace ovra
