#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra::library
{
// The checks every sound file passes before a framework reader reads a single frame of it.
//
// A file's header is outside input: it can name thousands of channels (the framework's PCM
// readers then loop forever on frames wider than their scratch), a rate of 1 Hz or a billion,
// or a length the file does not hold. The guard reads the header of WAV and AIFF files itself,
// refuses what no reader should see, and bounds the frames worth reading by the bytes the file
// really holds. MP3 data never goes to the framework's MP3 reader: callers hand it to the
// media decoder instead.
//
// The guard walks the chunks of a WAV (RIFF or RF64) or AIFF file to the last one the
// framework's reader would reach, stepping exactly as that reader steps (see AudioChunkWalk.h),
// so that no chunk reaches it unseen. The readers parse metadata chunks (iXML, axml, bext,
// LIST, cue, smpl, inst, acid, Trkn in WAV; MARK, COMT, INST, basc, cate in AIFF) without
// checking them: text that is not UTF-8, XML nested thousands deep, counts and sub-chunk
// lengths that run past their chunk. Ovra reads no metadata, so the readers never see those
// chunks; one whose counts or sub-chunks do not fit it is refused as damaged.

// Most channels a file may declare; at most two of them are ever read.
inline constexpr int kMaxAudioFileChannels = 64;
// Compressed formats are bounded by their size too: no real encoding holds more frames per byte.
inline constexpr int64_t kMaxFramesPerCompressedByte = 1024;

// What the first bytes of a file say about it, read without a framework reader.
struct AudioHeaderFacts
{
    enum class Kind
    {
        other, // nothing the guard reads itself
        wav,   // RIFF or RF64 "WAVE"
        aiff,  // FORM "AIFF" or "AIFC"
        mp3,   // an ID3 tag or an MPEG audio frame header at the start
        flac,  // "fLaC"
        ogg,   // "OggS"
    };

    Kind kind = Kind::other;
    int channels = 0;
    int bitsPerSample = 0;
    // The WAV format chunk's encoding (1 PCM, 3 float, 0xFFFE extensible, 7 u-law ...); 0 when
    // none was read.
    int wavFormatTag = 0;
    double sampleRate = 0.0;
    int64_t frameBytes = 0;         // bytes of one frame of the sample data
    int64_t dataStart = -1;         // offset of the sample data; -1 when no data chunk was found
    int64_t declaredDataBytes = -1; // what the data chunk claims to hold
    int64_t totalBytes = -1;        // the stream's length; -1 when unknown
    // A metadata chunk the framework readers allocate by its declared size claims more bytes
    // than the stream holds.
    bool oversizedMetadata = false;
    // A metadata chunk of any kind runs past the end of the stream (a cut file: the readers
    // step past it and stop).
    bool metadataPastTheEnd = false;
    // A metadata chunk's counts or sub-chunks do not fit it: a cue or smpl chunk counting more
    // points or loops than it holds, a LIST adtl sub-chunk longer than what is left of its list
    // (or shorter than its fixed fields), AIFF markers or comments running past their chunk.
    bool damagedMetadata = false;
    // The format chunk (WAV "fmt ", AIFF "COMM") is shorter than the fields the framework reads
    // from it, or the file ends inside them (a WAVE_FORMAT_EXTENSIBLE channel mask included);
    // an AIFF sound data offset is negative; an RF64 data length is negative or runs past what
    // a position can hold.
    bool damagedFormat = false;
    // The WAV format chunk names Ogg Vorbis: the WAV reader would hand the whole stream, from
    // its start, to the Ogg reader.
    bool oggVorbisInWav = false;
    // The chunks could not be walked to their end: the stream's length is unknown, or a read
    // of it failed.
    bool unfinishedWalk = false;
    // Why the guard refuses a format chunk before the last one (WAV "fmt ", AIFF "COMM"); empty
    // when it refuses none. The reader keeps the last one's fields but acts on each one it
    // reads (the WAV reader builds a channel layout of each one's channels).
    juce::String refusedEarlierFormat;
    // Where the tags of the metadata chunks lie; the readers see "JUNK" there instead.
    std::vector<int64_t> metadataChunkTags;

    // Frames whose bytes are really in the stream (WAV and AIFF with a data chunk); -1 when
    // the header does not tell.
    int64_t framesPresent() const;
};

// Reads the header through the stream and leaves it at the position it had.
AudioHeaderFacts sniffAudioHeader(juce::InputStream& stream);

// The most frames a FLAC stream can decode to: the block sizes of every frame header in it
// added up (a frame sync code followed by a header whose checksum holds, at any offset, the
// metadata included). A decoder finds frames only at such headers, and none holds more than
// its header's block size. Reads the stream from its position to its end and leaves it where
// it was.
int64_t flacFramesInFrameHeaders(juce::InputStream& stream);

// The reason a header must not reach a framework reader; empty when it may.
juce::String checkAudioHeader(const AudioHeaderFacts& facts);

// True when a file is handled as MP3: its name ends in .mp3 or its bytes start like MP3.
bool isMp3Audio(const AudioHeaderFacts& facts, const juce::String& nameHint);

// A framework reader opened over a checked stream, with what is worth reading of it.
struct CheckedReader
{
    enum class Status
    {
        opened,       // reader set
        unrecognised, // no framework reader takes the stream (MP3 data included)
        refused,      // the header is unusable; error says why
    };

    Status status = Status::unrecognised;
    std::unique_ptr<juce::AudioFormatReader> reader;
    AudioHeaderFacts facts;
    int channels = 0;          // channels to read: at most the caller's maximum
    double sampleRate = 0.0;   // the reader's rate, inside the usable range
    int64_t declaredFrames = 0; // the length the header declares (for the callers' limits)
    int64_t frames = 0;         // the declared length bounded by the bytes present (for FLAC,
                                // also by the frames its frame headers hold)
    juce::String error;
};

// Sniffs and checks the stream's header, then offers it to the formats in their registration
// order (never to an MP3 format). A format the guard knows gets only a stream that starts with
// its signature, so that no reader scans a large file of something else for a sync word. An
// opened reader owns the stream; its channel count and rate are checked again as the reader
// sees them.
CheckedReader openCheckedReader(const juce::AudioFormatManager& formats,
                                std::unique_ptr<juce::InputStream> stream, int maxChannels);

// The same for WAV bytes in memory (an entry of a project file), offered to the WAV format
// alone. The bytes must outlive the reader.
CheckedReader openCheckedWavReader(const void* data, size_t size, int maxChannels);
} // namespace ovra::library
