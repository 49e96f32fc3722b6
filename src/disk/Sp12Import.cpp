/*
 * Reading a disk runs in stages: the file is loaded whole, an HFE image is first decoded to a
 * payload, and both routes then meet in importSp12Image. That function reads the sound directory
 * and the sequence region, then fills a state tree (pads, sequencer, songs, mixes) and a list of
 * pad audio entries side by side. One note list is passed through the stages, so its lines follow
 * the order of the work; a private list stands in when the caller gives none. Everything is
 * gathered in a local bundle that replaces the caller's as the last step.
 */
#include "disk/Sp12Import.h"

#include "disk/HfeCodec.h"
#include "disk/SequenceRegion.h"
#include "disk/Sp12Image.h"
#include "disk/Sp12SequenceImport.h"
#include "disk/Sp12Slots.h"
#include "model/EmptyPadsTree.h"
#include "model/Identifiers.h"

#include <algorithm>

namespace ovra::disk
{
namespace
{
constexpr juce::int64 hfeFileSize = 2'540'544;

bool isPlainFile(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

// Loads into a local block and hands it over only once complete, so a failure leaves the caller's
// bytes as they were.
DiskResult readWholeFile(const juce::File& file, juce::MemoryBlock& bytes)
{
    if (!isPlainFile(file))
        return DiskResult::failure("File not found:\n" + file.getFileName());
    juce::MemoryBlock data;
    // Comparing the loaded size with the file's size catches a read that stopped early.
    if (!file.loadFileAsData(data) || static_cast<juce::int64>(data.getSize()) != file.getSize())
        return DiskResult::failure("Cannot read " + file.getFileName());
    bytes = std::move(data);
    return DiskResult::success();
}

// The first entry whose index is 0..99, else 1.
template <typename Records>
int firstValidIndex(const Records& records)
{
    // The cast to unsigned turns a negative index into a huge value, so one comparison rejects
    // both -1 and 100.
    for (const auto& record : records)
        if (static_cast<unsigned>(record.index) <= 99u)
            return record.index;
    return 1;
}

// Tempo text as the program prints numbers: no trailing zeros.
juce::String tempoText(double tempo)
{
    // Six decimals first, then the cut: 90.5 goes "90.500000" to "90.5", and 90 goes "90.000000"
    // to "90." to "90". Without the test for a point, a plain "90" would lose its own zero.
    juce::String text(tempo, 6);
    if (text.containsChar('.'))
        text = text.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return text;
}

// Fills one pad's properties and adds the matching audio entry to the bundle. Both use the same
// bank and pad numbers, which ties them together. A sound without samples changes neither, so its
// pad stays as makeEmptyPadsTree built it.
void importSound(const Sp12Sound& sound, juce::ValueTree& pads, project::ProjectBundle& bundle, juce::StringArray& notes)
{
    if (sound.samples == nullptr || sound.samples->empty())
        return;
    const int n = sound.sampleCount();
    const int padIndex = padIndexForSlot(sound.slot);
    const juce::String label = sp12SlotLabel(sound.slot);
    // Eight pads to a bank: pad index 13 is bank 1, pad 5. A ValueTree is a handle to shared data,
    // so setting properties here changes the tree held by the caller.
    auto pad = pads.getChild(padIndex / 8).getChild(padIndex % 8);

    juce::String name = decodeSoundName(sound.rawName).trim();
    if (name.isEmpty())
        name = label;
    pad.setProperty(ids::padName, name, nullptr);
    // tuneDecay has two meanings. In decay mode it is a decay time from 0 to 31; otherwise it is a
    // pitch offset by 16, so 16 gives 0 semitones, 0 gives -16 and 31 gives +15.
    if (sound.decayMode)
    {
        pad.setProperty(ids::decayTime, std::clamp(sound.tuneDecay, 0, 31), nullptr);
        pad.setProperty(ids::pitch, 0.0, nullptr);
        notes.add("Pad " + label + ": decay-mode -> envelope decay, pitch 0");
    }
    else
    {
        pad.setProperty(ids::pitch, static_cast<double>(sound.tuneDecay - 16), nullptr);
    }
    // The gain index counts half steps, two per mix level, so levels 0 to 15 use the even indices
    // 0 to 30.
    pad.setProperty(ids::volume, static_cast<double>(sp12LevelGain(2 * std::clamp(sound.mixLevel, 0, 15))), nullptr);
    const int output = std::clamp(sound.channel, 0, 31) + 1;
    pad.setProperty(ids::channelAssignment, output, nullptr);
    pad.setProperty(ids::mixGroup, output, nullptr);
    pad.setProperty(ids::startPoint, 0.0, nullptr);
    pad.setProperty(ids::endPoint, 1.0, nullptr);
    // Only a loop start is written to the pad, with no end, so a loop is kept only if it ends
    // within the last two samples. With n = 1000, loopEnd may be 998, 999 or 1000.
    if (sound.hasLoop && sound.loopStart >= 0 && sound.loopStart < n && sound.loopEnd >= n - 2 && sound.loopEnd <= n)
    {
        // A loop that starts on the first sample would give exactly 0, so it is moved to half a
        // sample (0.0005 for n = 1000) and a kept loop always has a loopPoint above 0.
        float point = static_cast<float>(sound.loopStart) / static_cast<float>(n);
        if (point == 0.0f)
            point = 0.5f / static_cast<float>(n);
        pad.setProperty(ids::loopPoint, static_cast<double>(point), nullptr);
    }
    else if (sound.hasLoop)
    {
        notes.add("Pad " + label + ": loop not representable - dropped");
    }

    auto audio = std::make_shared<project::AudioBufferF>(1, n);
    float* out = audio->getWritePointer(0);
    // The mask drops the four bits below the 12-bit code. 0x8000 becomes 0.0, 0x0000 becomes -1.0
    // and 0xFFF0 becomes 32752 / 32768, just under 1.0.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float>(static_cast<int>((*sound.samples)[static_cast<size_t>(i)] & 0xFFF0) - 32'768)
                 / 32'768.0f;

    project::PadAudioEntry entry;
    entry.bank = padIndex / 8;
    entry.pad = padIndex % 8;
    entry.ownedAudio = std::move(audio);
    entry.engineRate = sp12MachineRate;
    entry.sourceRate = sp12MachineRate;
    entry.channels = 1;
    entry.lengthSamples = n;
    entry.crc32 = 0;
    entry.gainShift = 0;
    entry.source = name + ".wav";
    entry.liveSampled = false;
    bundle.pads.push_back(std::move(entry));
}
} // namespace

bool isSp12PayloadFile(const juce::File& file)
{
    return isPlainFile(file) && file.getSize() == static_cast<juce::int64>(sp12PayloadSize);
}

bool isHfeImageFile(const juce::File& file)
{
    // The size test comes first, so files of another length are turned down without being opened.
    if (!isPlainFile(file) || file.getSize() != hfeFileSize)
        return false;
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return false;
    char signature[8] = {};
    // The signature buffer has no terminating zero, hence the comparison over a fixed 8 bytes.
    return stream.read(signature, 8) == 8 && std::memcmp(signature, "HXCPICFE", 8) == 0;
}

DiskResult importSp12Disk(const juce::File& file, project::ProjectBundle& bundle, juce::StringArray* notes, int fromSp12File)
{
    juce::MemoryBlock bytes;
    if (auto read = readWholeFile(file, bytes); !read.ok)
        return read;
    return importSp12Image(bytes, bundle, notes, fromSp12File);
}

DiskResult importHfeDisk(const juce::File& file, project::ProjectBundle& bundle, juce::StringArray* notes)
{
    juce::MemoryBlock image;
    if (auto read = readWholeFile(file, image); !read.ok)
        return read;
    juce::StringArray privateNotes;
    juce::StringArray& list = notes != nullptr ? *notes : privateNotes;
    juce::MemoryBlock payload;
    if (auto decoded = decodeHfe(image, payload, &list); !decoded.ok)
        return decoded;
    // Passing 0 leaves the originals flag off, since the payload was decoded from an HFE image.
    auto result = importSp12Image(payload, bundle, &list, 0);
    // This has to follow the import, which replaces the whole bundle and would wipe an hfeOriginal
    // set earlier.
    if (result.ok)
        bundle.hfeOriginal = std::move(image);
    return result;
}

DiskResult importSp12Image(const juce::MemoryBlock& payload, project::ProjectBundle& bundle, juce::StringArray* notesOut,
                           int fromSp12File)
{
    juce::StringArray privateNotes;
    juce::StringArray& notes = notesOut != nullptr ? *notesOut : privateNotes;

    Sp12Image image;
    // An unreadable sound directory ends the import, whereas an unreadable sequence region below
    // only costs the sequencer, songs and mixes.
    if (auto read = readSoundDirectory(payload, image, &notes); !read.ok)
        return read;

    SequenceRegion region;
    if (!readSequenceRegion(image.sequenceRegion, region, &notes).ok)
    {
        notes.add("Sequence region undecodable - sounds imported, sequencer empty");
        // Discards whatever the failed read may already have put in the region, so the steps below
        // see an empty one.
        region = SequenceRegion{};
    }

    project::ProjectBundle result;
    auto state = makeImportedProjectState("Imported Project", 90.0);
    auto metadata = state.getChildWithName(ids::metadata);

    auto pads = makeEmptyPadsTree();
    for (const auto& sound : image.sounds)
        importSound(sound, pads, result, notes);
    // The value is only reported; no pad takes its decay from it.
    if (image.globalDefaultDecay != 31)
        notes.add("Global default decay " + juce::String(image.globalDefaultDecay) + " noted");
    state.appendChild(pads, nullptr);

    juce::ValueTree sequencer(ids::sequencer);
    sequencer.setProperty(ids::ppqResolution, 960, nullptr);
    sequencer.setProperty(ids::sequencerGridPpq, 24, nullptr);
    sequencer.setProperty(ids::activeSegment, firstValidIndex(region.segments), nullptr);
    importSp12Segments(region, sequencer, notes, &image.sounds);
    state.appendChild(sequencer, nullptr);

    juce::ValueTree songs(ids::songs);
    songs.setProperty(ids::activeSong, firstValidIndex(region.songs), nullptr);
    const auto tempo = importSp12Songs(region, songs, notes);
    state.appendChild(songs, nullptr);
    // The metadata handle still points into state, so setting the tempo here reaches the finished
    // project. Without a song tempo, the 90.0 given to makeImportedProjectState stands.
    if (tempo)
    {
        metadata.setProperty(ids::bpm, *tempo, nullptr);
        notes.add("Project BPM " + tempoText(*tempo) + " from first song");
    }
    else if (!region.segments.empty())
    {
        notes.add("No song - tempo default " + juce::String(90));
    }

    juce::ValueTree mixes(ids::mixes);
    importSp12Mixes(region, mixes, notes, &image.sounds);
    state.appendChild(mixes, nullptr);

    result.format = "ovra-project";
    result.formatVersion = 4;
    result.minReaderVersion = 4;
    result.name = metadata.getProperty(ids::name).toString();
    result.engineRate = sp12MachineRate;
    result.embedSettings = false;
    result.state = state;
    result.sp12Original = payload;
    result.originalsFlag = fromSp12File == 1;
    // The only write to the caller's bundle, made after the last step that can fail.
    bundle = std::move(result);
    return DiskResult::success();
}
} // namespace ovra::disk
