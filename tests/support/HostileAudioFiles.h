#pragma once

// Sound files built byte by byte, so that their headers can say anything: thousands of
// channels, a rate of 1 Hz, lengths the data does not hold. For tests of every reader that
// must not trust what a file says about itself.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ovra::test
{
namespace hostile
{
inline void putLittle(juce::MemoryOutputStream& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.writeByte(static_cast<char>((value >> (8 * i)) & 0xff));
}

inline void putBig(juce::MemoryOutputStream& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.writeByte(static_cast<char>((value >> (8 * i)) & 0xff));
}

// An integer rate as AIFF stores it: an 80-bit extended float, its exponent, then the
// normalised mantissa.
inline void putExtendedRate(juce::MemoryOutputStream& out, uint32_t rate)
{
    int exponent = 0;
    uint64_t mantissa = rate;
    if (mantissa != 0)
    {
        exponent = 16383 + 63;
        while ((mantissa & (1ull << 63)) == 0)
        {
            mantissa <<= 1;
            --exponent;
        }
    }
    putBig(out, static_cast<uint64_t>(exponent), 2);
    putBig(out, mantissa, 8);
}

// presentBytes of a quiet saw, so that the sound is not silence.
inline void putData(juce::MemoryOutputStream& out, size_t presentBytes)
{
    for (size_t i = 0; i < presentBytes; ++i)
        out.writeByte(static_cast<char>((i * 7) & 0x3f));
}
} // namespace hostile

// A PCM WAV whose fmt chunk says channels, rate and bits, whose data chunk claims
// declaredDataBytes and really holds presentDataBytes.
inline juce::MemoryBlock craftWav(int channels, uint32_t rate, int bits, uint32_t declaredDataBytes,
                                  size_t presentDataBytes)
{
    using namespace hostile;
    juce::MemoryOutputStream out;
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    out.write("RIFF", 4);
    putLittle(out, 36 + static_cast<uint64_t>(declaredDataBytes), 4);
    out.write("WAVEfmt ", 8);
    putLittle(out, 16, 4);
    putLittle(out, 1, 2); // PCM
    putLittle(out, static_cast<uint64_t>(channels), 2);
    putLittle(out, rate, 4);
    putLittle(out, static_cast<uint64_t>(rate) * blockAlign, 4);
    putLittle(out, blockAlign, 2);
    putLittle(out, static_cast<uint64_t>(bits), 2);
    out.write("data", 4);
    putLittle(out, declaredDataBytes, 4);
    putData(out, presentDataBytes);
    return out.getMemoryBlock();
}

// A big-endian PCM AIFF whose COMM chunk says channels, frames, bits and an integer rate, with
// presentDataBytes of sample data.
inline juce::MemoryBlock craftAiff(int channels, uint32_t rate, int bits, uint32_t declaredFrames,
                                   size_t presentDataBytes)
{
    using namespace hostile;
    juce::MemoryOutputStream out;
    out.write("FORM", 4);
    putBig(out, 4 + 26 + 16 + presentDataBytes, 4);
    out.write("AIFFCOMM", 8);
    putBig(out, 18, 4);
    putBig(out, static_cast<uint64_t>(channels), 2);
    putBig(out, declaredFrames, 4);
    putBig(out, static_cast<uint64_t>(bits), 2);
    putExtendedRate(out, rate);
    out.write("SSND", 4);
    putBig(out, 8 + presentDataBytes, 4);
    putBig(out, 0, 4); // offset
    putBig(out, 0, 4); // block size
    putData(out, presentDataBytes);
    return out.getMemoryBlock();
}

// Chunks of a RIFF file (sizes little-endian) or an IFF file (big-endian), in order, whose
// sizes may say anything: for shapes of files that real programs write and that no program
// should read as they say.
class ChunkBytes
{
public:
    explicit ChunkBytes(bool bigEndian = false)
        : mBigEndian(bigEndian)
    {
    }

    // A chunk whose size is that of its body, padded to an even length.
    ChunkBytes& chunk(const char* tag, const juce::MemoryBlock& body)
    {
        claiming(tag, body.getSize(), body);
        if ((body.getSize() & 1) != 0)
            number(0, 1);
        return *this;
    }

    // A chunk whose size field says size, followed by body and no pad.
    ChunkBytes& claiming(const char* tag, uint64_t size, const juce::MemoryBlock& body = {})
    {
        mBytes.insert(mBytes.end(), tag, tag + 4);
        number(size, 4);
        return raw(body);
    }

    // count chunks "JUNK" of bytesEach bytes (of zeros) each.
    ChunkBytes& junk(int count, int bytesEach = 2)
    {
        const juce::MemoryBlock zeros(static_cast<size_t>(bytesEach), true);
        for (int i = 0; i < count; ++i)
            chunk("JUNK", zeros);
        return *this;
    }

    ChunkBytes& number(uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
        {
            const int shift = 8 * (mBigEndian ? bytes - 1 - i : i);
            mBytes.push_back(static_cast<char>((value >> shift) & 0xff));
        }
        return *this;
    }

    ChunkBytes& raw(const juce::MemoryBlock& bytes)
    {
        const auto* data = static_cast<const char*>(bytes.getData());
        mBytes.insert(mBytes.end(), data, data + bytes.getSize());
        return *this;
    }

    juce::MemoryBlock bytes() const { return {mBytes.data(), mBytes.size()}; }

private:
    std::vector<char> mBytes; // (a block that grows by a byte at a time would copy itself each time)
    bool mBigEndian;
};

// Bytes made of numbers (little-endian unless bigEndian) and texts, for chunk bodies.
class BodyBytes
{
public:
    explicit BodyBytes(bool bigEndian = false)
        : mChunks(bigEndian)
    {
    }
    BodyBytes& number(uint64_t value, int bytes)
    {
        mChunks.number(value, bytes);
        return *this;
    }
    // The bytes of text (not necessarily UTF-8), without its terminating zero.
    BodyBytes& text(const char* text)
    {
        mChunks.raw(juce::MemoryBlock(text, std::strlen(text)));
        return *this;
    }
    BodyBytes& zeros(size_t count)
    {
        mChunks.raw(juce::MemoryBlock(count, true));
        return *this;
    }
    operator juce::MemoryBlock() const { return mChunks.bytes(); }
    juce::MemoryBlock bytes() const { return mChunks.bytes(); }

private:
    ChunkBytes mChunks;
};

// The 16 bytes of a PCM format chunk.
inline juce::MemoryBlock pcmFormatBody(int channels, uint32_t rate, int bits)
{
    const auto blockAlign = static_cast<uint64_t>(channels * bits / 8);
    return BodyBytes()
        .number(1, 2)
        .number(static_cast<uint64_t>(channels), 2)
        .number(rate, 4)
        .number(rate * blockAlign, 4)
        .number(blockAlign, 2)
        .number(static_cast<uint64_t>(bits), 2);
}

// presentBytes of sample data (a quiet saw).
inline juce::MemoryBlock sawBody(size_t presentBytes)
{
    juce::MemoryOutputStream out;
    hostile::putData(out, presentBytes);
    return out.getMemoryBlock();
}

// "RIFF", the size of what follows, "WAVE" and the chunks.
inline juce::MemoryBlock riffWave(const ChunkBytes& chunks)
{
    const auto body = chunks.bytes();
    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    hostile::putLittle(out, 4 + body.getSize(), 4);
    out.write("WAVE", 4);
    out << body;
    return out.getMemoryBlock();
}

// An RF64 file as the framework's writer lays it out: "RF64", a size of 0xFFFFFFFF, "WAVE", a
// ds64 chunk of 28 bytes with the real sizes of the RIFF and of the data (and no table), then
// the chunks (whose data chunk says 0xFFFFFFFF).
inline juce::MemoryBlock rf64Wave(const ChunkBytes& chunks, uint64_t dataBytes)
{
    const auto body = chunks.bytes();
    juce::MemoryOutputStream out;
    out.write("RF64", 4);
    hostile::putLittle(out, 0xffffffffu, 4);
    out.write("WAVE", 4);
    out.write("ds64", 4);
    hostile::putLittle(out, 28, 4);
    hostile::putLittle(out, 4 + 36 + body.getSize(), 8); // the RIFF size
    hostile::putLittle(out, dataBytes, 8);
    hostile::putLittle(out, 0, 8); // sample count
    hostile::putLittle(out, 0, 4); // table length
    out << body;
    return out.getMemoryBlock();
}

// The 18 bytes of an AIFF COMM chunk (an AIFC one when compression is given: 22 and no name).
inline juce::MemoryBlock aiffCommonBody(int channels, uint32_t frames, int bits, uint32_t rate,
                                        const char* compression = nullptr)
{
    juce::MemoryOutputStream out;
    hostile::putBig(out, static_cast<uint64_t>(channels), 2);
    hostile::putBig(out, frames, 4);
    hostile::putBig(out, static_cast<uint64_t>(bits), 2);
    hostile::putExtendedRate(out, rate);
    if (compression != nullptr)
        out.write(compression, 4);
    return out.getMemoryBlock();
}

// The body of an SSND chunk: offset and block size 0, then the sample data.
inline juce::MemoryBlock aiffSoundBody(size_t presentBytes)
{
    juce::MemoryOutputStream out;
    hostile::putBig(out, 0, 8);
    hostile::putData(out, presentBytes);
    return out.getMemoryBlock();
}

// "FORM", the size of what follows, the form type ("AIFF" or "AIFC") and the chunks.
inline juce::MemoryBlock formAiff(const ChunkBytes& chunks, const char* form = "AIFF")
{
    const auto body = chunks.bytes();
    juce::MemoryOutputStream out;
    out.write("FORM", 4);
    hostile::putBig(out, 4 + body.getSize(), 4);
    out.write(form, 4);
    out << body;
    return out.getMemoryBlock();
}

// XML of depth elements nested in each other, unclosed.
inline juce::MemoryBlock nestedXml(int depth)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < depth; ++i)
        out.write("<a>", 3);
    return out.getMemoryBlock();
}

// Shapes of file that take the framework's WAV and AIFF readers by their metadata chunks, each
// at a small size, around a mono 16-bit sound of soundBytes at rate. The chunks of tail come
// after junkChunks two-byte "JUNK" chunks.
namespace shapes
{
inline ChunkBytes monoSound(uint32_t rate, size_t soundBytes, bool bigEndian = false)
{
    ChunkBytes chunks(bigEndian);
    if (bigEndian)
        chunks.chunk("COMM", aiffCommonBody(1, static_cast<uint32_t>(soundBytes / 2), 16, rate))
            .chunk("SSND", aiffSoundBody(soundBytes));
    else
        chunks.chunk("fmt ", pcmFormatBody(1, rate, 16)).chunk("data", sawBody(soundBytes));
    return chunks;
}

inline juce::MemoryBlock wavWith(const ChunkBytes& tail, int junkChunks = 0, uint32_t rate = 44100,
                                 size_t soundBytes = 128)
{
    auto chunks = monoSound(rate, soundBytes);
    chunks.junk(junkChunks).raw(tail.bytes());
    return riffWave(chunks);
}

inline juce::MemoryBlock aiffWith(const ChunkBytes& tail, int junkChunks = 0, uint32_t rate = 44100,
                                  size_t soundBytes = 128)
{
    auto chunks = monoSound(rate, soundBytes, true);
    chunks.junk(junkChunks).raw(tail.bytes());
    return formAiff(chunks);
}

// An RF64 file whose data chunk says 0xFFFFFFFF (the ds64 chunk gives its length), then tail.
inline juce::MemoryBlock rf64With(const ChunkBytes& tail, uint32_t rate = 44100, size_t soundBytes = 128)
{
    ChunkBytes chunks;
    chunks.chunk("fmt ", pcmFormatBody(1, rate, 16)).claiming("data", 0xffffffffu, sawBody(soundBytes));
    chunks.raw(tail.bytes());
    return rf64Wave(chunks, soundBytes);
}

// An iXML text of depth nested elements.
inline ChunkBytes nestedIxml(int depth)
{
    return ChunkBytes().chunk("iXML", nestedXml(depth));
}

// An iXML text whose last entity is an open hexadecimal reference.
inline ChunkBytes openHexEntity()
{
    return ChunkBytes().chunk("iXML", BodyBytes().text("<S>&<d>&#x;"));
}

// A LIST adtl chunk that says 64 KB and holds one label: its list ends past the stream's end.
inline ChunkBytes labelListPastTheEnd()
{
    return ChunkBytes().claiming("LIST", 0x10000,
                                 BodyBytes().text("adtllabl").number(8, 4).number(1, 4).text("ab").zeros(2));
}

// An honestly sized LIST adtl chunk of labels whose lengths say 0xFFFFFFFF.
inline ChunkBytes labelsOfLength0xFFFFFFFF(int labels)
{
    BodyBytes list;
    list.text("adtl");
    for (int i = 0; i < labels; ++i)
        list.text("labl").number(0xffffffffu, 4);
    return ChunkBytes().chunk("LIST", list);
}

// A cue chunk counting count points; declaredBytes 0 for a size that holds one point.
inline ChunkBytes cuePoints(uint32_t count, uint32_t declaredBytes = 0)
{
    const juce::MemoryBlock body = BodyBytes().number(count, 4).zeros(24);
    return declaredBytes == 0 ? ChunkBytes().chunk("cue ", body) : ChunkBytes().claiming("cue ", declaredBytes, body);
}

// A smpl chunk counting count loops; declaredBytes 0 for a size that holds one loop.
inline ChunkBytes samplerLoops(uint32_t count, uint32_t declaredBytes = 0)
{
    const juce::MemoryBlock body = BodyBytes().zeros(28).number(count, 4).zeros(4 + 24);
    return declaredBytes == 0 ? ChunkBytes().chunk("smpl", body) : ChunkBytes().claiming("smpl", declaredBytes, body);
}

// AIFF MARK chunks of two bytes that count 65535 markers each.
inline ChunkBytes markersNotInTheirChunk(int chunks)
{
    ChunkBytes marks(true);
    for (int i = 0; i < chunks; ++i)
        marks.claiming("MARK", 2).number(0xffff, 2);
    return marks;
}
} // namespace shapes

// When OVRA_FUZZ_SEEDS names a folder, keeps the bytes there as a seed for the named fuzz target.
inline void keepFuzzSeed(const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes)
{
    const char* root = std::getenv("OVRA_FUZZ_SEEDS");
    if (root == nullptr || *root == 0)
        return;
    const auto folder = juce::File(juce::String::fromUTF8(root)).getChildFile(target);
    if (folder.createDirectory())
        folder.getChildFile(name).replaceWithData(bytes.getData(), bytes.getSize());
}
} // namespace ovra::test
