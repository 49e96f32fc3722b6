#include "project/ExportWavWriter.h"

#include "platform/AtomicFileWrite.h"
#include "project/AtomicReplace.h"
#include "project/ProjectFolders.h"
#include "project/WriteFailureCause.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace ovra::project
{
namespace
{
constexpr int wavStreamBufferBytes = 16384;

// The channel mask of the framework's layout for a channel count: none for mono, stereo and
// counts past 8 (discrete channels), else the speakers of its standard layout.
uint32_t wavChannelMask(int channels)
{
    juce::AudioChannelSet set;
    switch (channels)
    {
        case 3: set = juce::AudioChannelSet::createLCR(); break;
        case 4: set = juce::AudioChannelSet::quadraphonic(); break;
        case 5: set = juce::AudioChannelSet::create5point0(); break;
        case 6: set = juce::AudioChannelSet::create5point1(); break;
        case 7: set = juce::AudioChannelSet::create7point0SDDS(); break;
        case 8: set = juce::AudioChannelSet::create7point1SDDS(); break;
        default: return 0;
    }
    uint32_t mask = 0;
    for (const auto type : set.getChannelTypes())
        mask |= uint32_t{1} << (static_cast<int>(type) - 1);
    return mask;
}

// Little-endian fields appended to a header.
struct WavHeaderBytes
{
    std::vector<uint8_t> bytes;

    void tag(const char (&name)[5]) { bytes.insert(bytes.end(), name, name + 4); }
    void u16(uint32_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(v & 0xffffu);
        u16(v >> 16);
    }
    void u64(uint64_t v)
    {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void zeros(int n) { bytes.insert(bytes.end(), static_cast<size_t>(n), uint8_t{0}); }
};

// convertSample for a block, as plain loops the compiler vectorises: no call and no branch per
// sample, only arithmetic followed by selects, all in single precision.
//
// y = x * 2^(bits-1) is exact for every float (or an infinity where the double product would
// only be out of range). A sample is clipped exactly when nearbyint(y) is past a limit, that is
// when y >= highest + 1/2 or y < lowest - 1/2 (halves round to even: highest + 1/2 rounds up
// to an even value past highest, lowest - 1/2 up to lowest itself); a NaN compares false to
// both and becomes 0. Any other y is rounded exactly, halves to even: at 16 bits adding and
// taking away 1.5 x 2^23 rounds a |y| up to 2^22; at 24 bits the same with 1.5 x 2^24 first
// rounds y to an even integer e, and y = e + (y - e) rounds to e plus the rounding of the
// exact remainder (at most 1 in size), since moving by an even integer keeps where the halves
// go.
inline float wavPick(bool condition, float yes, float no) noexcept
{
    return condition ? yes : no;
}

inline int32_t wavInt16(float x, int& clipped) noexcept
{
    const float y = x * 32768.0f;
    const bool high = y >= 32767.5f;
    const bool low = y < -32768.5f;
    clipped += high | low;
    const float r = (y + 12582912.0f) - 12582912.0f;
    return static_cast<int32_t>(wavPick(high, 32767.0f, wavPick(low, -32768.0f, wavPick(r == r, r, 0.0f))));
}

inline int32_t wavInt24(float x, int& clipped) noexcept
{
    const float y = x * 8388608.0f;
    const bool high = y >= 8388607.5f;
    const bool low = y < -8388608.0f; // below -2^23 a float is at most -2^23 - 1
    clipped += high | low;
    const float even = (y + 25165824.0f) - 25165824.0f;
    const float r = even + (((y - even) + 12582912.0f) - 12582912.0f);
    return static_cast<int32_t>(
        wavPick(high, 8388607.0f, wavPick(low, -8388608.0f, wavPick(r == r, r, 0.0f))));
}

// A sample's bits in the file's byte order (little-endian).
inline uint16_t wavLittle(uint16_t v) noexcept
{
    if constexpr (std::endian::native == std::endian::little)
        return v;
    else
        return static_cast<uint16_t>((v >> 8) | (v << 8));
}

inline uint32_t wavLittle(uint32_t v) noexcept
{
    if constexpr (std::endian::native == std::endian::little)
        return v;
    else
        return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

#if defined(__SSE2__)
// The same conversion four samples at a time. Clamping y to [lowest, highest] before rounding
// gives the integer wavInt16 / wavInt24 give (a y between highest and highest + 1/2 rounds to
// highest either way, one between lowest - 1/2 and lowest to lowest); the processor's rounding
// of an integer-sized float is nearbyint's, halves to even. min(highest, y) and max(lowest, y)
// keep a NaN (the instructions give their second operand when one is NaN), and the rounding
// makes it 0x80000000, masked to 0. A clipped lane adds one to clips (its compare mask is -1).
template <int Bits>
inline __m128i wavIntegers4(__m128 x, __m128i& clips) noexcept
{
    constexpr float scale = Bits == 16 ? 32768.0f : 8388608.0f;
    constexpr float clipHigh = Bits == 16 ? 32767.5f : 8388607.5f;
    constexpr float clipLow = Bits == 16 ? -32768.5f : -8388608.0f;
    const __m128 y = _mm_mul_ps(x, _mm_set1_ps(scale));
    const __m128 clipped =
        _mm_or_ps(_mm_cmpge_ps(y, _mm_set1_ps(clipHigh)), _mm_cmplt_ps(y, _mm_set1_ps(clipLow)));
    clips = _mm_sub_epi32(clips, _mm_castps_si128(clipped));
    const __m128 held = _mm_max_ps(_mm_set1_ps(-scale), _mm_min_ps(_mm_set1_ps(scale - 1.0f), y));
    return _mm_and_si128(_mm_cvtps_epi32(held), _mm_castps_si128(_mm_cmpord_ps(y, y)));
}

inline int wavLaneSum(__m128i clips) noexcept
{
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), clips);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

// The conversion of a block's lanes, exact for every sample.
template <int Bits>
struct WavExactLanes
{
    __m128i clips = _mm_setzero_si128();

    __m128i operator()(__m128 x) noexcept { return wavIntegers4<Bits>(x, clips); }
    int clipped() const noexcept { return wavLaneSum(clips); }
};

// The conversion while every sample is in range, neither clipped nor NaN: rounding alone then
// gives the integers. A y is clipped exactly when its rounding lies outside [lowest, highest]
// (y >= highest + 1/2 rounds past highest, y < lowest - 1/2 below lowest, halves to even; at
// 24 bits no float lies between lowest - 1/2 and lowest), and a NaN or a y past 2^31 rounds to
// 0x80000000: a lane is in range when its integer plus 2^(bits-1) needs no more than `bits`
// bits. Whether a block's samples all were is known at its end; when not, the block is
// converted again by WavExactLanes.
template <int Bits>
struct WavInRangeLanes
{
    __m128i spread = _mm_setzero_si128(); // every lane's integer + 2^(bits-1), or-ed

    __m128i operator()(__m128 x) noexcept
    {
        constexpr float scale = Bits == 16 ? 32768.0f : 8388608.0f;
        const __m128i v = _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(scale)));
        spread = _mm_or_si128(spread, _mm_add_epi32(v, _mm_set1_epi32(1 << (Bits - 1))));
        return v;
    }
    bool allInRange() const noexcept
    {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(spread, Bits), _mm_setzero_si128())) ==
               0xffff;
    }
};

// Runs a block's vector loop (convert: a callable taking the lanes' conversion and returning
// the frames it covered) with the in-range conversion and, when a sample was not, again with
// the exact one. Gives the frames covered and adds the clipped samples.
template <int Bits, typename Convert>
int wavVectorBlock(Convert convert, int& clipped) noexcept
{
    WavInRangeLanes<Bits> fast;
    const int done = convert(fast);
    if (fast.allInRange())
        return done;
    WavExactLanes<Bits> exact;
    convert(exact);
    clipped += exact.clipped();
    return done;
}

// Four integers' low three bytes at out (the first two) and out + 6 (the last two); each store
// writes two bytes of zeros past its six, which the next frames' bytes overwrite.
inline void wavStore24Pairs(uint8_t* out, __m128i v) noexcept
{
    // In each half: the first integer's three bytes, then the second's.
    const __m128i halves = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi64x(0xffffff)),
                                        _mm_and_si128(_mm_srli_epi64(v, 8), _mm_set1_epi64x(0xffffff000000)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), halves);
    _mm_storeh_pi(reinterpret_cast<__m64*>(out + 6), _mm_castsi128_ps(halves));
}

// Four stereo frames' bytes at out, six a frame; the last store writes two bytes past them,
// which the next frames' bytes overwrite.
inline void wavStore24Stereo(uint8_t* out, __m128i left, __m128i right) noexcept
{
    // A frame's first four bytes (the left sample's three and the right's lowest) and the
    // right sample's two others (and two bytes that the next frame overwrites).
    const __m128i head =
        _mm_or_si128(_mm_and_si128(left, _mm_set1_epi32(0xffffff)), _mm_slli_epi32(right, 24));
    const __m128i tail = _mm_srli_epi32(right, 8);
    const __m128i first = _mm_unpacklo_epi32(head, tail);
    const __m128i second = _mm_unpackhi_epi32(head, tail);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), first);
    _mm_storeh_pi(reinterpret_cast<__m64*>(out + 6), _mm_castsi128_ps(first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), second);
    _mm_storeh_pi(reinterpret_cast<__m64*>(out + 18), _mm_castsi128_ps(second));
}
#endif

// Converts n frames: the vector loop as far as it goes (SSE2 on a little-endian machine;
// vector: a callable taking the lanes' conversion and giving the frames it covered, as
// wavVectorBlock runs it), then the rest one frame at a time (scalar: the frame's index and the
// clipped count). Gives the clipped samples.
template <int Bits, typename Vector, typename Scalar>
int wavFrames(int n, [[maybe_unused]] Vector vector, Scalar scalar) noexcept
{
    int clipped = 0;
    int i = 0;
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little)
        i = wavVectorBlock<Bits>(vector, clipped);
#endif
    for (; i < n; ++i)
        scalar(i, clipped);
    return clipped;
}

// 16 bits, one or two channels: straight from the floats to the frames' bytes.
int wavMono16(const float* __restrict in, int n, uint8_t* __restrict out) noexcept
{
    return wavFrames<16>(
        n,
        [&]([[maybe_unused]] auto& lanes)
        {
            int k = 0;
#if defined(__SSE2__)
            for (; k + 8 <= n; k += 8)
            {
                const __m128i a = lanes(_mm_loadu_ps(in + k));
                const __m128i b = lanes(_mm_loadu_ps(in + k + 4));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * static_cast<ptrdiff_t>(k)),
                                 _mm_packs_epi32(a, b));
            }
#endif
            return k;
        },
        [&](int i, int& clipped)
        {
            const auto v = wavLittle(static_cast<uint16_t>(wavInt16(in[i], clipped)));
            std::memcpy(out + 2 * static_cast<ptrdiff_t>(i), &v, 2);
        });
}

int wavStereo16(const float* __restrict left, const float* __restrict right, int n,
                uint8_t* __restrict out) noexcept
{
    return wavFrames<16>(
        n,
        [&]([[maybe_unused]] auto& lanes)
        {
            int k = 0;
#if defined(__SSE2__)
            for (; k + 8 <= n; k += 8)
            {
                const __m128i l0 = lanes(_mm_loadu_ps(left + k));
                const __m128i r0 = lanes(_mm_loadu_ps(right + k));
                const __m128i l1 = lanes(_mm_loadu_ps(left + k + 4));
                const __m128i r1 = lanes(_mm_loadu_ps(right + k + 4));
                const __m128i l = _mm_packs_epi32(l0, l1);
                const __m128i r = _mm_packs_epi32(r0, r1);
                auto* frame = out + 4 * static_cast<ptrdiff_t>(k);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(frame), _mm_unpacklo_epi16(l, r));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + 16), _mm_unpackhi_epi16(l, r));
            }
#endif
            return k;
        },
        [&](int i, int& clipped)
        {
            const auto l = wavLittle(static_cast<uint16_t>(wavInt16(left[i], clipped)));
            const auto r = wavLittle(static_cast<uint16_t>(wavInt16(right[i], clipped)));
            std::memcpy(out + 4 * static_cast<ptrdiff_t>(i), &l, 2);
            std::memcpy(out + 4 * static_cast<ptrdiff_t>(i) + 2, &r, 2);
        });
}

// 24 bits, one or two channels, straight to the bytes. A sample's scalar store writes four
// bytes and the next sample overwrites the fourth: the last one needs one byte of room past it.
// The vector loops leave at least one frame to the scalar rest, which overwrites their last
// two bytes of zeros.
int wavMono24(const float* __restrict in, int n, uint8_t* __restrict out) noexcept
{
    return wavFrames<24>(
        n,
        [&]([[maybe_unused]] auto& lanes)
        {
            int k = 0;
#if defined(__SSE2__)
            for (; k + 4 < n; k += 4)
                wavStore24Pairs(out + 3 * static_cast<ptrdiff_t>(k), lanes(_mm_loadu_ps(in + k)));
#endif
            return k;
        },
        [&](int i, int& clipped)
        {
            const auto v = wavLittle(static_cast<uint32_t>(wavInt24(in[i], clipped)));
            std::memcpy(out + 3 * static_cast<ptrdiff_t>(i), &v, 4);
        });
}

int wavStereo24(const float* __restrict left, const float* __restrict right, int n,
                uint8_t* __restrict out) noexcept
{
    return wavFrames<24>(
        n,
        [&]([[maybe_unused]] auto& lanes)
        {
            int k = 0;
#if defined(__SSE2__)
            for (; k + 4 < n; k += 4)
            {
                const __m128i l = lanes(_mm_loadu_ps(left + k));
                const __m128i r = lanes(_mm_loadu_ps(right + k));
                wavStore24Stereo(out + 6 * static_cast<ptrdiff_t>(k), l, r);
            }
#endif
            return k;
        },
        [&](int i, int& clipped)
        {
            const auto l = wavLittle(static_cast<uint32_t>(wavInt24(left[i], clipped)));
            const auto r = wavLittle(static_cast<uint32_t>(wavInt24(right[i], clipped)));
            std::memcpy(out + 6 * static_cast<ptrdiff_t>(i), &l, 4);
            std::memcpy(out + 6 * static_cast<ptrdiff_t>(i) + 3, &r, 4);
        });
}

// Any depth and channel count: a channel's integers, then placed into the frames.
int wavIntegers(const float* __restrict in, int n, int bitDepth, int32_t* __restrict out) noexcept
{
    int clipped = 0;
    int i = 0;
#if defined(__SSE2__)
    __m128i clips = _mm_setzero_si128();
    if (bitDepth == 16)
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             wavIntegers4<16>(_mm_loadu_ps(in + i), clips));
    else
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             wavIntegers4<24>(_mm_loadu_ps(in + i), clips));
    clipped = wavLaneSum(clips);
#endif
    if (bitDepth == 16)
        for (; i < n; ++i)
            out[i] = wavInt16(in[i], clipped);
    else
        for (; i < n; ++i)
            out[i] = wavInt24(in[i], clipped);
    return clipped;
}

// The integers of every channel (channel c's n of them at values + c x n) into the frames, in
// file order, each sample's four-byte store overwritten in its fourth byte by the next.
template <int Bytes>
void wavPlace(const int32_t* __restrict values, int n, int channels, uint8_t* __restrict out) noexcept
{
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c, out += Bytes)
        {
            const auto v = static_cast<uint32_t>(values[static_cast<ptrdiff_t>(c) * n + i]);
            if constexpr (Bytes == 2)
            {
                const auto bits = wavLittle(static_cast<uint16_t>(v));
                std::memcpy(out, &bits, 2);
            }
            else
            {
                const auto bits = wavLittle(v);
                std::memcpy(out, &bits, 4);
            }
        }
}
} // namespace

ExportWavWriter::~ExportWavWriter()
{
    discard();
}

juce::String ExportWavWriter::failureText() const
{
    // A write the system cuts short (a full disk, a quota) sets no error on the stream.
    const auto cause = mFailureCause.isEmpty() ? juce::String("the disk is full (only part of the file was written)")
                                               : plainWriteCause(mFailureCause);
    return "Could not write " + mTarget.getFileName() + ": " + cause;
}

void ExportWavWriter::dropStream()
{
    mStream.reset(); // flushes and closes
}

void ExportWavWriter::deleteStaging()
{
    if (mStaging != juce::File())
        mStaging.deleteFile();
    mStaging = juce::File();
    mClaim.reset();
    mNoted.reset();
}

void ExportWavWriter::discard()
{
    dropStream();
    deleteStaging();
}

int32_t ExportWavWriter::convertSample(float sample, int bitDepth, bool& clipped) noexcept
{
    const double scale = bitDepth == 16 ? 32768.0 : 8388608.0;
    const double lowest = -scale;
    const double highest = scale - 1.0;
    clipped = false;
    // A NaN has no integer value; silence is the only harmless one.
    if (std::isnan(sample))
        return 0;
    double v = std::nearbyint(static_cast<double>(sample) * scale); // halves to even
    if (v > highest)
    {
        v = highest;
        clipped = true;
    }
    else if (v < lowest)
    {
        v = lowest;
        clipped = true;
    }
    return static_cast<int32_t>(v);
}

int ExportWavWriter::convertFrames(const float* const* channels, int channelCount, int frames, int bitDepth,
                                   uint8_t* out, int32_t* scratch) noexcept
{
    if (frames <= 0 || channelCount <= 0)
        return 0;
    if (bitDepth == 16 && channelCount == 1)
        return wavMono16(channels[0], frames, out);
    if (bitDepth == 16 && channelCount == 2)
        return wavStereo16(channels[0], channels[1], frames, out);
    if (bitDepth == 24 && channelCount == 1)
        return wavMono24(channels[0], frames, out);
    if (bitDepth == 24 && channelCount == 2)
        return wavStereo24(channels[0], channels[1], frames, out);
    int clipped = 0;
    for (int c = 0; c < channelCount; ++c)
        clipped += wavIntegers(channels[c], frames, bitDepth, scratch + static_cast<ptrdiff_t>(c) * frames);
    if (bitDepth == 16)
        wavPlace<2>(scratch, frames, channelCount, out);
    else
        wavPlace<3>(scratch, frames, channelCount, out);
    return clipped;
}

std::vector<uint8_t> ExportWavWriter::headerFor(int bitDepth, int channelCount, double sampleRate,
                                                uint64_t frames)
{
    const auto channels = static_cast<uint32_t>(channelCount);
    const auto bits = static_cast<uint32_t>(bitDepth);
    const uint64_t bytesPerFrame = channels * bits / 8;
    const uint64_t dataSize = bytesPerFrame * frames;
    const uint32_t mask = wavChannelMask(channelCount);
    const bool rf64 = dataSize >= 0x100000000ull;
    const bool extensible = rf64 || mask != 0;
    // RIFF tag, WAVE, a 40-byte format, the data chunk (padded to even) and the ds64 chunk.
    auto riffSize = static_cast<int64_t>(4 + 8 + 40 + 8 + dataSize + (dataSize & 1) + 8 + 28);
    riffSize += riffSize & 1;

    WavHeaderBytes h;
    h.bytes.reserve(headerSize);
    h.tag(rf64 ? "RF64" : "RIFF");
    h.u32(rf64 ? 0xffffffffu : static_cast<uint32_t>(riffSize));
    h.tag("WAVE");
    if (rf64)
    {
        h.tag("ds64");
        h.u32(28);
        h.u64(static_cast<uint64_t>(riffSize));
        h.u64(dataSize);
        h.zeros(12);
    }
    else
    {
        // The pad that keeps the header one size whether it ends up RIFF or RF64.
        const int pad = 28 + (extensible ? 0 : 24);
        h.tag("JUNK");
        h.u32(static_cast<uint32_t>(pad));
        h.zeros(pad);
    }
    h.tag("fmt ");
    h.u32(extensible ? 40 : 16);
    h.u16(extensible ? 0xfffe : 1);
    h.u16(channels);
    h.u32(static_cast<uint32_t>(static_cast<int>(sampleRate)));
    h.u32(static_cast<uint32_t>(static_cast<int>(static_cast<double>(bytesPerFrame) * sampleRate)));
    h.u16(static_cast<uint32_t>(bytesPerFrame));
    h.u16(bits);
    if (extensible)
    {
        h.u16(22);
        h.u16(bits);
        h.u32(mask);
        // KSDATAFORMAT_SUBTYPE_PCM
        h.u32(1);
        h.u16(0);
        h.u16(0x10);
        for (const uint8_t b : {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71})
            h.bytes.push_back(b);
    }
    h.tag("data");
    h.u32(rf64 ? 0xffffffffu : static_cast<uint32_t>(frames * bytesPerFrame));
    return h.bytes;
}

LoadResult ExportWavWriter::open(const juce::File& target, int bitDepth, int channelCount, double sampleRate)
{
    discard();
    if (target.getFullPathName().isEmpty())
        return LoadResult::failure("No file to export to");
    if (bitDepth != 16 && bitDepth != 24)
        return LoadResult::failure("Unsupported bit depth");
    if (!(sampleRate > 0.0) || channelCount <= 0)
        return LoadResult::failure("Invalid export format");
    const auto parent = target.getParentDirectory();
    if (const auto refused = refusedTargetName(target); refused.isNotEmpty())
        return LoadResult::failure(refused);
    if (const auto failed = createFolderForWriting(parent); failed.isNotEmpty())
        return LoadResult::failure(failed);
    // What an export killed half-way into this folder left goes before this one stages its own.
    deleteStaleTempFiles(parent, 600.0);

    mTarget = target;
    mBitDepth = bitDepth;
    mChannelCount = channelCount;
    mSampleRate = sampleRate;
    mFramesWritten = 0;
    mClippedSamples = 0;
    mFailed = false;
    mFailureCause = {};

    mStaging = stagingSiblingFor(target);
    mStream = std::make_unique<juce::FileOutputStream>(mStaging, wavStreamBufferBytes);
    if (mStream->openedOk())
    {
        mClaim = std::make_unique<StagingClaim>(mStaging);
        mNoted = std::make_unique<WriteInFlight>(target, WriteKind::audioExport);
    }
    const auto header = headerFor(bitDepth, channelCount, sampleRate, 0);
    if (!mStream->openedOk() || !mStream->write(header.data(), header.size()))
    {
        const auto reason = mStream->getStatus().getErrorMessage();
        dropStream();
        deleteStaging();
        return LoadResult::failure("Could not open " + target.getFileName() + " for writing: " +
                                   plainWriteCause(reason));
    }

    // A block of frames as the file stores them, and the byte a 24-bit sample spills over.
    const auto frameBytes = static_cast<size_t>(channelCount) * static_cast<size_t>(bitDepth / 8);
    mBytes.assign(frameBytes * blockFrames + 1, 0);
    mChannels.assign(static_cast<size_t>(channelCount), nullptr);
    mSilence.assign(blockFrames, 0.0f);
    mIntegers.assign(static_cast<size_t>(channelCount) * blockFrames, 0);
    return LoadResult::success();
}

bool ExportWavWriter::write(const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (mStream == nullptr || mFailed)
        return false;
    if (numSamples < 1)
        return true;
    const auto frameBytes = static_cast<size_t>(mChannelCount) * static_cast<size_t>(mBitDepth / 8);
    const int sourceChannels = buffer.getNumChannels();
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min(blockFrames, numSamples - done);
        // File channels the buffer lacks read the block of silence.
        for (int c = 0; c < mChannelCount; ++c)
            mChannels[static_cast<size_t>(c)] =
                c < sourceChannels ? buffer.getReadPointer(c, startSample + done) : mSilence.data();
        mClippedSamples +=
            convertFrames(mChannels.data(), mChannelCount, n, mBitDepth, mBytes.data(), mIntegers.data());
        if (!mStream->write(mBytes.data(), static_cast<size_t>(n) * frameBytes))
        {
            mFailed = true;
            mFailureCause = mStream->getStatus().getErrorMessage();
            return false;
        }
        mFramesWritten += n;
        done += n;
    }
    return true;
}

LoadResult ExportWavWriter::finish()
{
    if (mStream == nullptr)
        return LoadResult::failure("Export writer is not open");
    const auto name = mTarget.getFileName();
    if (!mFailed)
    {
        // The data padded to an even length, then the header with the sizes written.
        const auto frames = static_cast<uint64_t>(mFramesWritten);
        const uint64_t dataSize =
            frames * static_cast<uint64_t>(mChannelCount) * static_cast<uint64_t>(mBitDepth / 8);
        const auto header = headerFor(mBitDepth, mChannelCount, mSampleRate, frames);
        const bool padded = (dataSize & 1) == 0 || mStream->writeByte(0);
        mFailed = !padded || !mStream->setPosition(0) || !mStream->write(header.data(), header.size());
        mStream->flush();
        mFailed = mFailed || !mStream->getStatus().wasOk();
        if (mFailed)
            mFailureCause = mStream->getStatus().getErrorMessage();
    }
    if (mFailed)
    {
        const auto error = failureText();
        discard();
        return LoadResult::failure(error);
    }
    dropStream();
    const auto staging = mStaging;
    mStaging = juce::File();
    const bool replaced = platform::replaceWithSibling(staging, mTarget);
    if (!replaced)
        staging.deleteFile();
    mClaim.reset();
    mNoted.reset();
    if (!replaced)
        return LoadResult::failure("Could not replace " + name);
    return LoadResult::success();
}
} // namespace ovra::project
