#include "support/ProgressiveJpeg.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace ovra::test
{
namespace
{
juce::MemoryBlock flatProgressiveJpeg(int side)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    jpeg_mem_dest(&info, &encoded, &encodedSize);
    info.image_width = static_cast<JDIMENSION>(side);
    info.image_height = static_cast<JDIMENSION>(side);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(side), 128);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    juce::MemoryBlock bytes(encoded, encodedSize);
    std::free(encoded);
    return bytes;
}

// The entropy-coded data of a scan in which each of `blocks` blocks is one code "0" (an end of
// band), padded with ones to a whole byte.
juce::MemoryBlock endsOfBand(int blocks)
{
    juce::MemoryBlock data(static_cast<size_t>((blocks + 7) / 8), true);
    if (const int used = blocks % 8; used != 0)
        static_cast<juce::uint8*>(data.getData())[data.getSize() - 1] = static_cast<juce::uint8>((1 << (8 - used)) - 1);
    return data;
}
} // namespace

ProgressiveJpeg progressiveJpegWithExtraScans(int side, int extraScans)
{
    const auto base = flatProgressiveJpeg(side);
    const auto* p = static_cast<const juce::uint8*>(base.getData());
    const auto size = base.getSize();
    // A table of one code of one bit, "0", standing for an end of band (AC table 3); a scan of
    // the grey component (id 1) over coefficients 1 to 63 coded with it.
    const juce::uint8 table[] = {0xff, 0xc4, 0, 20, 0x13, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
    const juce::uint8 scan[] = {0xff, 0xda, 0, 8, 1, 1, 0x03, 1, 63, 0x00};
    static_assert(sizeof(table) == 22 && sizeof(scan) == 10);
    const auto data = endsOfBand((side / 8) * (side / 8));

    ProgressiveJpeg made;
    juce::MemoryOutputStream out(made.bytes, false);
    out.write(p, size - 2); // all but the end-of-image marker
    for (int i = 0; i < extraScans; ++i)
    {
        out.write(table, sizeof(table));
        out.write(scan, sizeof(scan));
        out << data;
    }
    out.write(p + size - 2, 2);
    out.flush();
    // In entropy-coded data a 0xFF byte is followed by 0 or a restart marker: every 0xFF 0xDA is
    // a start of scan.
    const auto* q = static_cast<const juce::uint8*>(made.bytes.getData());
    for (size_t i = 0; i + 1 < made.bytes.getSize(); ++i)
        made.scans += q[i] == 0xff && q[i + 1] == 0xda ? 1 : 0;
    return made;
}
} // namespace ovra::test
