/*
 * Runs the image catalogue against real temporary folders: pictures are imported from streams, the
 * JSON index is written by the catalogue or by hand, and a second catalogue made on the same
 * folder stands for a restart. The fixture holds the folder and a stock picture and makes two
 * kinds of catalogue, one that stores look settings and one that does not. Helpers build PNG
 * bytes, streams of zeros and indexes with one unusual entry. The header reader and the limited
 * decoder are also called directly, because an import has to refuse the same pictures that they
 * refuse.
 */
#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/ImageDimensions.h"

#include "platform/Utf8Text.h"
#include "platform/WritableText.h"
#include "support/AllocationCounter.h"
#include "support/OddTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ovra::ui::appearance
{
namespace
{
// An index of three pictures a, b and c, as an earlier version wrote it, their files beside it;
// the middle entry's name member is given as written (with anything after it).
juce::String indexOfThreePictures(const juce::File& folder, const juce::String& middleName)
{
    juce::String text = "[";
    for (const char c : {'a', 'b', 'c'})
    {
        // The letters a, b and c are themselves hex digits, so 32 of one make an id the reader
        // takes.
        const auto digits = juce::String::repeatedString(juce::String::charToString(c), 32);
        // The picture need only exist to be listed; its content "x" is no image, and listing does
        // not decode it.
        folder.getChildFile(digits + ".jpg").replaceWithText("x");
        // The middle text goes in verbatim between two commas, so it must be one or more whole
        // members without a comma at either end, such as "name": "b", "n": 1.
        const auto name = c == 'b' ? middleName : "\"name\": \"" + juce::String::charToString(c) + "\"";
        text << (c == 'a' ? "" : ", ") << "{\"id\": \"custom-" << digits << "\", " << name << ", \"file\": \"" << digits
             << ".jpg\"}";
    }
    return text + "]";
}


// Encodes a picture of one colour in memory. ARGB keeps the colour's alpha, so transparentBlack
// gives a PNG that is transparent throughout.
juce::MemoryBlock pngBytes(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// A stream of zeros that never holds them all, with or without a known length.
class ZeroStream : public juce::InputStream
{
public:
    ZeroStream(juce::int64 length, bool lengthKnown) : mLength(length), mLengthKnown(lengthKnown) {}
    // A length of -1 is how a JUCE stream says it does not know its length; the importer then has
    // to count what it reads.
    juce::int64 getTotalLength() override { return mLengthKnown ? mLength : -1; }
    bool isExhausted() override { return mPosition >= mLength; }
    int read(void* dest, int bytes) override
    {
        // The smaller value is taken in 64 bits before the cast, so a long remainder cannot
        // overflow an int. After a seek past the end the difference is negative, and the max(0, n)
        // below turns it into an empty read.
        const auto n = static_cast<int>(std::min<juce::int64>(bytes, mLength - mPosition));
        std::memset(dest, 0, static_cast<size_t>(std::max(0, n)));
        mPosition += std::max(0, n);
        return std::max(0, n);
    }
    juce::int64 getPosition() override { return mPosition; }
    bool setPosition(juce::int64 p) override
    {
        // Any position is taken unchecked; one past the end makes isExhausted() true and read()
        // return 0.
        mPosition = p;
        return true;
    }

private:
    juce::int64 mLength;
    bool mLengthKnown;
    juce::int64 mPosition = 0;
};

// Gives each test its own folder and stock picture. The catalogues hold lambdas that capture the
// fixture, so they must not outlive it; in these tests they are locals of the test body.
class ImageCatalogueTest : public testing::Test
{
protected:
    ImageCatalogue textures()
    {
        // The single built-in entry lends its picture by pointer and has no loader. The final true
        // makes the index carry the look: fit, textured, brightness and blur.
        return ImageCatalogue(temp.file("Textures"), {{"stock", "Stock", [this] { return &stockImage; }, nullptr}},
                              "textures.json", "texture", true);
    }
    ImageCatalogue backgrounds()
    {
        // The two built-in entries differ on purpose: "wood" lends a picture by pointer, while
        // "stone" has only a loader that makes a new 8 x 8 one. The first entry is also the one
        // shown when an id cannot be resolved.
        return ImageCatalogue(temp.file("Backgrounds"),
                              {{"wood", "Wooden Table", [this] { return &stockImage; }, nullptr},
                               {"stone", "Stone", nullptr, [] { return juce::Image(juce::Image::RGB, 8, 8, true); }}},
                              "backgrounds.json", "background", false);
    }
    ImportResult importPng(ImageCatalogue& catalogue, int w, int h, juce::Colour colour = juce::Colours::red,
                           const juce::String& name = "Mine")
    {
        const auto bytes = pngBytes(w, h, colour);
        // With false the stream reads from bytes without copying them, so bytes has to live until
        // importImage() returns.
        juce::MemoryInputStream in(bytes, false);
        return catalogue.importImage(in, name);
    }

    test::TempFolder temp;
    // Tests compare the address of this object to tell a borrowed or fallback picture from a
    // loaded one, so it must stay a member and not be returned by value.
    juce::Image stockImage{juce::Image::RGB, 40, 20, true};
};

// Imports wide, thin and small pictures and reads each back from the folder, checking the entry,
// the scaled size and the flattened colour.
TEST_F(ImageCatalogueTest, ImportStoresAnOpaqueJpegWithinTheSizeLimit)
{
    auto catalogue = textures();
    struct Case
    {
        int w, h, storedW, storedH;
    };
    // The longer side is brought down to 3840 and the other follows: 7680 x 40 is halved to 3840 x
    // 20. For 16384 x 2 the factor is about 0.23, which would round the height to 0, so it is held
    // at 1. A picture already within the limit, 30 x 20, is not enlarged.
    for (const Case c : {Case{7680, 40, 3840, 20}, Case{4000, 1, 3840, 1}, Case{16384, 2, 3840, 1}, Case{30, 20, 30, 20}})
    {
        const auto result = importPng(catalogue, c.w, c.h, juce::Colours::transparentBlack, "  Mine  ");
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.id.startsWith("custom-"));
        // The 7 is the length of "custom-"; 32 hex digits follow and also name the file.
        EXPECT_EQ(result.id.length(), 7 + 32);
        // A new import goes to the end of the list. The reference is fetched again on each round
        // because the next import may move the entries.
        const auto& entry = catalogue.customEntries().back();
        EXPECT_EQ(entry.name, "Mine");
        EXPECT_EQ(entry.file, result.id.substring(7) + ".jpg");
        const auto stored = catalogue.loadImage(result.id);
        ASSERT_TRUE(stored.isValid());
        EXPECT_EQ(stored.getWidth(), c.storedW);
        EXPECT_EQ(stored.getHeight(), c.storedH);
        // Transparent input is flattened on black.
        const auto pixel = stored.getPixelAt(0, 0);
        EXPECT_EQ(pixel.getAlpha(), 255);
        // JPEG is lossy, so black is tested with a small margin instead of an exact value.
        EXPECT_LT(pixel.getBrightness(), 0.05f);
    }
    // Another catalogue on the same folder reads the index.
    EXPECT_EQ(textures().customEntries().size(), 4u);

    // A name beyond the 16-bit characters comes back as it was written.
    const auto drumName = juce::String::charToString(static_cast<juce::juce_wchar>(0x1F941)) + " Kit";
    // 0x1F941 takes two UTF-16 units, 0xD83E and 0xDD41, so an index that kept only one of them
    // could not give this name back.
    ASSERT_TRUE(importPng(catalogue, 30, 20, juce::Colours::red, drumName).ok);
    EXPECT_EQ(textures().customEntries().back().name, drumName);
}

// Goes through the refusals of an import and checks the exact message of each, then that none of
// them left anything behind.
TEST_F(ImageCatalogueTest, RefusesWhatItCannotOrShouldNotDecode)
{
    auto catalogue = textures();
    const juce::String unreadable = "That file could not be read as an image.";
    // Larger than 16384 pixels a side: refused from the header, before any decoding.
    EXPECT_EQ(importPng(catalogue, 16385, 1).error, unreadable);
    EXPECT_EQ(importPng(catalogue, 1, 16385).error, unreadable);

    const char text[] = "not an image at all";
    // sizeof counts the closing zero as well, so the stream holds 20 bytes, none of which start
    // like an image.
    juce::MemoryInputStream textStream(text, sizeof(text), false);
    EXPECT_EQ(catalogue.importImage(textStream, "x").error, unreadable);

    const juce::String tooLarge = "That image is too large (64 MB max).";
    // One byte over the limit, with the length announced in advance.
    ZeroStream known(ImageCatalogue::maximumImportBytes + 1, true);
    EXPECT_EQ(catalogue.importImage(known, "x").error, tooLarge);
    // The same size with a length of -1: only the count of bytes read can show that it is too
    // large.
    ZeroStream unknown(ImageCatalogue::maximumImportBytes + 1, false);
    EXPECT_EQ(catalogue.importImage(unknown, "x").error, tooLarge);
    // Exactly at the limit the size is accepted, and the zeros then fail as an image. The
    // different message shows that the limit itself is still allowed.
    ZeroStream exactly(ImageCatalogue::maximumImportBytes, false);
    EXPECT_EQ(catalogue.importImage(exactly, "x").error, unreadable);

    EXPECT_TRUE(catalogue.customEntries().empty());
    // Not even an empty index may be created by an import that failed.
    EXPECT_FALSE(temp.file("Textures/textures.json").exists());
}

// Reads sizes from the first bytes of PNG, JPEG and GIF data. Width and height differ in the
// encoded samples, so swapping them would show.
TEST(ImageDimensions, ReadsHeadersWithoutDecoding)
{
    const auto png = pngBytes(33, 7, juce::Colours::white);
    const auto fromPng = readImageDimensions(png.getData(), png.getSize());
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->width, 33);
    EXPECT_EQ(fromPng->height, 7);

    juce::Image image(juce::Image::RGB, 21, 13, true);
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat().writeImageToStream(image, jpeg);
    const auto fromJpeg = readImageDimensions(jpeg.getData(), jpeg.getDataSize());
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->width, 21);
    EXPECT_EQ(fromJpeg->height, 13);

    // A JPEG frame header declaring 20000 x 20000, and a GIF declaring 300 x 2.
    const unsigned char hugeJpeg[] = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x4e, 0x20, 0x4e, 0x20, 0x03};
    // The frame header holds the height before the width, high byte first: 0x4e20 is 78 x 256 + 32
    // = 20000. The data ends right after it, so the size can come from nothing else.
    const auto huge = readImageDimensions(hugeJpeg, sizeof(hugeJpeg));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->width, 20000);
    EXPECT_FALSE(decodeImageWithinLimits(hugeJpeg, sizeof(hugeJpeg)).isValid());
    // GIF stores its size low byte first: 0x2c, 0x01 is 44 + 256 = 300.
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 0x2c, 0x01, 0x02, 0x00};
    const auto fromGif = readImageDimensions(gif, sizeof(gif));
    ASSERT_TRUE(fromGif);
    EXPECT_EQ(fromGif->width, 300);
    EXPECT_EQ(fromGif->height, 2);

    // The cuts leave nothing, part of the 8-byte signature, and a header whose width (bytes 16 to
    // 19) is complete but whose height is not. Each must give no value instead of reading past the
    // end.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{20}})
        EXPECT_FALSE(readImageDimensions(png.getData(), cut)) << cut;
}

// Feeds the reader an index of fourteen elements, of which three are good enough to list, and
// checks that a bad element neither appears nor takes its neighbours with it.
TEST_F(ImageCatalogueTest, IndexElementsAreCheckedOneByOne)
{
    const auto folder = temp.file("Textures");
    ASSERT_TRUE(folder.createDirectory());
    // An entry's id is "custom-" and 32 hex digits; its picture those digits and ".jpg".
    const auto digits = [](char c) { return juce::String::repeatedString(juce::String::charToString(c), 32); };
    const auto id = [&](char c) { return "custom-" + digits(c); };
    const auto file = [&](char c) { return digits(c) + ".jpg"; };
    for (const char c : {'a', 'b', 'c', 'd', 'e'})
        folder.getChildFile(file(c)).replaceWithText("x");
    // A folder with the name an entry gives as its file: existing is not enough to be a picture.
    folder.getChildFile("sub").createDirectory();
    // Listed are the first "@a", "@b" and "@e". The second "@a" is a duplicate, "stock2" and
    // "custom-a" are not well-formed ids, and the rest name something other than their own
    // picture. "@c" for instance names the picture of d, which does exist.
    const auto index = juce::String(R"([
        {"id": "@a", "name": "A", "file": "#a", "fit": "tile", "textured": 0, "brightness": 2.5, "blur": -1},
        {"id": "@b", "file": "#b", "fit": "stretch", "brightness": "0.5", "blur": 0.25},
        {"id": "@a", "name": "again", "file": "#a"},
        {"id": "stock2", "name": "not custom", "file": "#c"},
        {"id": "@s", "file": "../#a"}, {"id": "@t", "file": "x\#a"},
        {"id": "@u", "file": "c:#a"}, {"id": "@v", "file": ".."},
        {"id": "@w", "file": "sub"}, {"id": "@x", "file": "#x"},
        {"id": "custom-a", "file": "a.jpg"},
        {"id": "@c", "file": "#d"},
        {"id": "@f", "file": "textures.json"},
        {"id": "@e", "name": "E", "file": "#e", "textured": true}
    ])");
    // Expands the shorthand: "@a" in quotes becomes "custom-" and 32 times a, and #a becomes 32
    // times a and ".jpg", also inside a longer path such as ../#a.
    auto text = index;
    for (const char c : {'a', 'b', 'c', 'd', 'e', 'f', 's', 't', 'u', 'v', 'w', 'x'})
        text = text.replace("\"@" + juce::String::charToString(c) + "\"", "\"" + id(c) + "\"")
                   .replace("#" + juce::String::charToString(c), file(c));
    // With this file present, "custom-a" can only be refused for its short id, not for a missing
    // picture.
    folder.getChildFile("a.jpg").replaceWithText("x");
    folder.getChildFile("textures.json").replaceWithText(text);

    auto catalogue = textures();
    const auto& entries = catalogue.customEntries();
    // The checks below index into the list, so the test has to stop here if the size is wrong.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, id('a'));
    EXPECT_EQ(entries[0].fit, ImageFit::Tile);
    EXPECT_FALSE(entries[0].textured);
    // Values out of range do not cost the entry: 2.5 comes back as 1 and a blur of -1 as 0.
    EXPECT_EQ(entries[0].brightness, 1.0f);
    EXPECT_EQ(entries[0].blur, 0.0f);
    // An entry without a name is listed under this one, and the unknown fit "stretch" reads as
    // Cover.
    EXPECT_EQ(entries[1].name, "Custom");
    EXPECT_EQ(entries[1].fit, ImageFit::Cover);
    // The index has the string "0.5" here; text is not taken for a number, so the brightness is 1.
    EXPECT_EQ(entries[1].brightness, 1.0f);
    EXPECT_EQ(entries[1].blur, 0.25f);
    EXPECT_EQ(entries[2].id, id('e'));

    const auto list = catalogue.listEntries();
    // The built-in entry comes first, then the three custom ones in the order of the index.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].id, "stock");
    EXPECT_FALSE(list[0].isCustom);
    EXPECT_TRUE(list[3].isCustom);

    // Not JSON, or not an array: no custom entries.
    for (const char* text : {"{\"id\": \"custom-a\"}", "[{", ""})
    {
        // The catalogue still lists three entries at the first reload, so this also shows that a
        // failed read clears the old list.
        folder.getChildFile("textures.json").replaceWithText(text);
        catalogue.reload();
        EXPECT_TRUE(catalogue.customEntries().empty()) << text;
    }

    // Text the framework's readers would run past or overflow on: refused as a whole.
    const auto notUtf8 = "[{\"id\": \"" + id('a') + "\", \"name\": \"\xff\", \"file\": \"" + file('a') + "\"}]";
    // Twenty nines are about 1e20, more than the 9.2e18 a signed 64-bit integer can hold. The id
    // and file are good, so the refusal comes from the number alone.
    const auto overflow =
        "[{\"id\": \"" + id('a') + "\", \"file\": \"" + file('a') + "\", \"blur\": -\"99999999999999999999\"}]";
    for (const auto& bytes : {notUtf8.toStdString(), overflow.toStdString()})
    {
        // Written as raw bytes, so that no text conversion changes them on the way to the disk.
        folder.getChildFile("textures.json").replaceWithData(bytes.data(), bytes.size());
        catalogue.reload();
        EXPECT_TRUE(catalogue.customEntries().empty()) << bytes;
    }
}

// The index once took any file name without separators: an entry could name the index itself,
// another entry's picture or any file of the folder, and removing the entry deleted that file.
TEST_F(ImageCatalogueTest, RemovingAnEntryDeletesOnlyItsOwnPicture)
{
    const auto folder = temp.file("Textures");
    ASSERT_TRUE(folder.createDirectory());
    // Thirty-two different hex digits, a well-formed name that the entries below try to borrow.
    const juce::String own = "0123456789abcdef0123456789abcdef";
    folder.getChildFile(own + ".jpg").replaceWithText("a picture");
    folder.getChildFile("keep.txt").replaceWithText("someone else's");
    const auto other = "custom-" + juce::String::repeatedString("b", 32);
    const auto shared = "custom-" + juce::String::repeatedString("c", 32);
    // The four entries name the index itself, the picture of another id, an unrelated file, and a
    // picture whose digits are one character too long. All four are refused when the index is
    // read.
    folder.getChildFile("textures.json").replaceWithText("[{\"id\": \"" + other + "\", \"file\": \"textures.json\"},"
                                                         "{\"id\": \"" + shared + "\", \"file\": \"" + own + ".jpg\"},"
                                                         "{\"id\": \"custom-" + own + "\", \"file\": \"keep.txt\"},"
                                                         "{\"id\": \"custom-" + own + "x\", \"file\": \"" + own + "x.jpg\"}]");
    auto catalogue = textures();
    EXPECT_TRUE(catalogue.customEntries().empty());
    // An id that is not listed cannot be removed, so no file name from the index ever reaches the
    // deletion.
    for (const auto& id : {other, shared, "custom-" + own})
        EXPECT_FALSE(catalogue.removeCustomEntry(id).ok) << id;
    EXPECT_TRUE(folder.getChildFile("textures.json").existsAsFile());
    EXPECT_TRUE(folder.getChildFile("keep.txt").existsAsFile());
    EXPECT_TRUE(folder.getChildFile(own + ".jpg").existsAsFile());
}

// The header check let 16384 x 16384 through: a gigabyte decoded on the message thread.
TEST_F(ImageCatalogueTest, PicturesOfMoreThanAHundredMegapixelsAreRefusedFromTheirHeader)
{
    // Builds just the first 29 bytes of a PNG, up to the end of the header fields, with no pixel
    // data behind them.
    const auto header = [](std::uint32_t w, std::uint32_t h)
    {
        juce::MemoryOutputStream out;
        // The 8-byte signature, then the chunk length 13 and its type. The 13 bytes are the two
        // 4-byte sizes and the five single bytes written below.
        const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        out.write(signature, sizeof(signature));
        out.writeIntBigEndian(static_cast<int>(w));
        out.writeIntBigEndian(static_cast<int>(h));
        // Eight bits per channel and colour type 2, which is RGB; the remaining three fields are
        // 0.
        out.writeByte(8);
        out.writeByte(2);
        out.writeByte(0);
        out.writeByte(0);
        out.writeByte(0);
        return out.getMemoryBlock();
    };
    // No side is over 16384, so the pixel count has to decide: 268,435,456, then 100,010,000, just
    // over the limit, then 108,000,000.
    for (const auto& [w, h] : {std::pair<std::uint32_t, std::uint32_t>{16384, 16384}, {10001, 10000}, {12000, 9000}})
    {
        const auto bytes = header(w, h);
        // The size itself can be read, which rules out a malformed header as the reason for the
        // refusal below.
        ASSERT_TRUE(readImageDimensions(bytes.getData(), bytes.getSize()).has_value());
        // Refused before any decoder runs: no decoder state, no pixels.
        juce::Image decoded;
        juce::int64 allocations = 0;
        {
            // These bytes hold no pixels, so an invalid image alone would not show where it was
            // refused; the count of zero does. The counter has its own scope so that the messages
            // and the import below are not counted.
            test::AllocationCounter counter;
            decoded = decodeImageWithinLimits(bytes.getData(), bytes.getSize());
            allocations = counter.count();
        }
        EXPECT_FALSE(decoded.isValid()) << w << " x " << h;
        EXPECT_EQ(allocations, 0) << w << " x " << h;
        auto catalogue = textures();
        juce::MemoryInputStream in(bytes, false);
        EXPECT_EQ(catalogue.importImage(in, "huge").error, "That file could not be read as an image.");
    }
    EXPECT_EQ(ImageCatalogue::maximumImagePixels, 100000000);
}

// The framework's GIF reader reads before the start of its code buffer on its first code (found
// by the fuzzer on a plain 3 x 2 picture): GIF is not decoded at all.
TEST_F(ImageCatalogueTest, AGifIsNotDecoded)
{
    // Bytes 6 to 9 give a width of 3 and a height of 2, low byte first.
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0, 3, 0,
                                 2, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
    // The header reader still knows GIF; only the decoder turns it down, so a size from the one
    // does not promise a picture from the other.
    ASSERT_TRUE(readImageDimensions(gif, sizeof(gif)).has_value());
    EXPECT_FALSE(decodeImageWithinLimits(gif, sizeof(gif)).isValid());
    auto catalogue = textures();
    juce::MemoryInputStream in(gif, sizeof(gif), false);
    EXPECT_EQ(catalogue.importImage(in, "gif").error, "That file could not be read as an image.");
    // PNG and JPEG still decode.
    const auto png = pngBytes(3, 2, juce::Colours::red);
    // Pictures just as small in the other two formats do decode, so the refusal above is about the
    // format and not the size.
    EXPECT_TRUE(decodeImageWithinLimits(png.getData(), png.getSize()).isValid());
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat().writeImageToStream(juce::Image(juce::Image::RGB, 4, 4, true), jpeg);
    EXPECT_TRUE(decodeImageWithinLimits(jpeg.getData(), jpeg.getDataSize()).isValid());
}

// Compares the index files of the two kinds of catalogue after the same import.
TEST_F(ImageCatalogueTest, BackgroundsCarryNoLook)
{
    auto catalogue = backgrounds();
    ASSERT_TRUE(importPng(catalogue, 4, 4).ok);
    const auto text = temp.file("Backgrounds/backgrounds.json").loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    // The name "Mine" and the hex digits of the ids cannot spell either word, so a plain search is
    // enough.
    EXPECT_FALSE(text.contains("brightness"));
    EXPECT_FALSE(text.contains("fit"));

    auto textureCatalogue = textures();
    ASSERT_TRUE(importPng(textureCatalogue, 4, 4).ok);
    const auto textureText = temp.file("Textures/textures.json").loadFileAsString();
    // The look is written even when it was never changed, with its defaults cover and 1.
    EXPECT_TRUE(textureText.contains("\"fit\": \"cover\""));
    EXPECT_TRUE(textureText.contains("\"brightness\": 1"));
}

// Follows two imported backgrounds through lookup, a picture lost from the folder and a proper
// removal.
TEST_F(ImageCatalogueTest, RemoveAndFallBack)
{
    auto catalogue = backgrounds();
    const auto first = importPng(catalogue, 8, 8);
    const auto second = importPng(catalogue, 8, 8);
    ASSERT_TRUE(first.ok && second.ok);

    // Built-in entries cannot be removed. The last word of the message is the noun given to the
    // constructor.
    EXPECT_EQ(catalogue.removeCustomEntry("wood").error, "No such custom background.");
    EXPECT_EQ(catalogue.removeCustomEntry("custom-nothing").error, "No such custom background.");

    EXPECT_EQ(catalogue.effectiveId(first.id), first.id);
    EXPECT_EQ(catalogue.imageForId(first.id).getWidth(), 8);
    // Comparing addresses shows that the built-in picture is lent, not copied, and that an unknown
    // id gets that same object.
    EXPECT_EQ(&catalogue.imageForId("wood"), &stockImage);
    EXPECT_EQ(&catalogue.imageForId("custom-unknown"), &stockImage);
    EXPECT_EQ(catalogue.loadImage("stone").getWidth(), 8);
    // "wood" has no loader, so loadImage() gives an invalid picture although imageForId() has one
    // to show.
    EXPECT_FALSE(catalogue.loadImage("wood").isValid());

    // A file deleted by hand: the default shows in its place.
    const auto& entry = catalogue.customEntries()[1];
    temp.file("Backgrounds").getChildFile(entry.file).deleteFile();
    // The missing file is noticed at the lookup itself, with no reload in between.
    EXPECT_EQ(catalogue.effectiveId(second.id), "wood");
    EXPECT_EQ(&catalogue.imageForId(second.id), &stockImage);

    // The path is built before the removal, because the entry that holds the file name is gone
    // afterwards.
    const auto file = temp.file("Backgrounds").getChildFile(catalogue.customEntries()[0].file);
    ASSERT_TRUE(catalogue.removeCustomEntry(first.id).ok);
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(backgrounds().customEntries().size(), 0u); // second's file is gone too
}

// Checks the fixed thumbnail size for an imported and a built-in picture.
TEST_F(ImageCatalogueTest, ThumbnailsAreCroppedToTheirAspect)
{
    auto catalogue = textures();
    const auto imported = importPng(catalogue, 300, 100);
    ASSERT_TRUE(imported.ok);
    const auto thumbnail = catalogue.thumbnailForId(imported.id);
    // 300 x 100 is wider than 96 x 52, so keeping its proportions leaves room for about 185 of the
    // 300 columns (100 x 96 / 52).
    EXPECT_EQ(thumbnail.getWidth(), 96);
    EXPECT_EQ(thumbnail.getHeight(), 52);
    // The stock picture is only 40 wide, so small pictures are brought up to the full size.
    EXPECT_EQ(catalogue.thumbnailForId("stock").getWidth(), 96);
    EXPECT_FALSE(catalogue.thumbnailForId("custom-none").isValid());
}

// Uses one value that was written and one that was not to tell whether the catalogue read its
// index again.
TEST_F(ImageCatalogueTest, OwnWritesDoNotReloadButOtherWritesDo)
{
    auto catalogue = textures();
    const auto imported = importPng(catalogue, 8, 8);
    ASSERT_TRUE(imported.ok);

    catalogue.customEntries()[0].brightness = 0.5f;
    ASSERT_TRUE(catalogue.writeIndex(catalogue.customEntries()));
    catalogue.customEntries()[0].blur = 0.75f; // not written: a reload would lose it
    // The file did change since the import, but by this catalogue's own writeIndex(), which must
    // not count as a change from outside.
    catalogue.refreshIfChanged();
    EXPECT_EQ(catalogue.customEntries()[0].blur, 0.75f);

    // Another process imports: an unlisted custom id is found after a refresh.
    auto other = textures();
    const auto theirs = importPng(other, 8, 8);
    ASSERT_TRUE(theirs.ok);
    // No refresh is called here: effectiveId() looks at the index again by itself when it does not
    // know an id.
    EXPECT_EQ(catalogue.effectiveId(theirs.id), theirs.id);
    // The 0.5 went to the file, was read by the other catalogue and written again with its import,
    // so it survives the reload.
    EXPECT_EQ(catalogue.customEntries()[0].brightness, 0.5f);
}

// Checks the built-in entries of the two ready-made catalogues on folders that hold no index yet.
TEST_F(ImageCatalogueTest, TheTwoCataloguesOfTheMachine)
{
    const auto backgrounds = makeBackgroundsCatalogue(temp.file("Backgrounds"));
    const auto list = backgrounds.listEntries();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, "wood");
    EXPECT_EQ(list[0].name, "Wooden Table");
    EXPECT_EQ(list[2].name, "Marble");
    EXPECT_FALSE(backgrounds.hasLook());

    const auto textures = makeTexturesCatalogue(temp.file("Textures"));
    ASSERT_EQ(textures->listEntries().size(), 1u);
    EXPECT_EQ(textures->listEntries()[0].id, "stock");
    EXPECT_TRUE(textures->hasLook());
}

// A picture named with any odd text, between plain ones, in each catalogue: at the next start
// every picture is listed, the odd one by its name as it could be written, and nothing is set
// aside. One such name ("\udcff" from the framework's writer) once emptied the list.
TEST_F(ImageCatalogueTest, APictureOfEveryOddNameIsListedAfterARestart)
{
    for (const bool withLook : {false, true})
    {
        int round = 0;
        for (const auto& odd : test::oddTexts())
        {
            SCOPED_TRACE(odd.what);
            // Each text gets a new folder, such as Round1b and Round1t, so that no round finds the
            // pictures of another.
            const auto folder = temp.file("Round" + juce::String(++round) + (withLook ? "t" : "b"));
            auto make = [&]
            {
                return ImageCatalogue(folder, {{"wood", "Wooden Table", [this] { return &stockImage; }, nullptr}},
                                      withLook ? "textures.json" : "backgrounds.json", "picture", withLook);
            };
            juce::StringArray names;
            {
                // The inner scope ends this catalogue before the next one is made, so the names
                // can come back only from the disk.
                auto catalogue = make();
                for (const auto& name : {juce::String("Before"), odd.given, juce::String("After")})
                {
                    const auto bytes = pngBytes(8, 8, juce::Colours::green);
                    juce::MemoryInputStream in(bytes, false);
                    ASSERT_TRUE(catalogue.importImage(in, name).ok);
                }
                for (const auto& entry : catalogue.customEntries())
                    names.add(entry.name);
            }
            const auto index = folder.getChildFile(withLook ? "textures.json" : "backgrounds.json");
            // The whole file has to be valid UTF-8, whatever the name contained.
            EXPECT_TRUE(platform::utf8TextOfFile(index).has_value());
            auto restarted = make();
            ASSERT_EQ(restarted.customEntries().size(), 3u);
            juce::StringArray back;
            for (const auto& entry : restarted.customEntries())
                back.add(entry.name);
            EXPECT_EQ(back, names);
            // The expected name is the writable form of the text, trimmed because an import trims
            // names.
            EXPECT_EQ(back[1], platform::writableText(odd.given).trim());
            EXPECT_FALSE(index.getSiblingFile(index.getFileName() + ".unreadable").exists());
        }
    }
}

// What an earlier version wrote: a name with the escape of half a character reads with U+FFFD,
// and every picture stays listed.
TEST_F(ImageCatalogueTest, AnIndexWithAnEscapeOfHalfACharacterKeepsEveryPicture)
{
    const auto folder = temp.file("Backgrounds");
    ASSERT_TRUE(folder.createDirectory());
    folder.getChildFile("backgrounds.json").replaceWithText(indexOfThreePictures(folder, "\"name\": \"scan\\udcff\""));
    auto catalogue = backgrounds();
    ASSERT_EQ(catalogue.customEntries().size(), 3u);
    EXPECT_EQ(catalogue.customEntries()[1].name, "scan" + juce::String::charToString(0xFFFD));
    EXPECT_FALSE(folder.getChildFile("backgrounds.json.unreadable").exists());
}

// One entry that is no JSON the reader takes costs that entry: the others stay listed, the index
// as it was is kept beside it (once), and the next import keeps what was listed.
TEST_F(ImageCatalogueTest, AnEntryThatCannotBeReadIsLeftOutAndTheIndexKept)
{
    const auto folder = temp.file("Backgrounds");
    ASSERT_TRUE(folder.createDirectory());
    // The number fits the JSON grammar but is far beyond the largest double, about 1.8e308.
    const auto text = indexOfThreePictures(folder, "\"name\": \"b\", \"n\": 1e99999");
    const auto index = folder.getChildFile("backgrounds.json");
    index.replaceWithText(text);
    auto catalogue = backgrounds();
    ASSERT_EQ(catalogue.customEntries().size(), 2u);
    EXPECT_EQ(catalogue.customEntries()[0].name, "a");
    EXPECT_EQ(catalogue.customEntries()[1].name, "c");
    const auto aside = folder.getChildFile("backgrounds.json.unreadable");
    EXPECT_EQ(aside.loadFileAsString(), text);
    // The damaged index is still in place, so this reads it a second time; the copy made before
    // must be recognised and not made again.
    catalogue.reload();
    EXPECT_FALSE(folder.getChildFile("backgrounds.json (2).unreadable").exists()) << "kept once";

    ASSERT_TRUE(importPng(catalogue, 8, 8).ok);
    auto restarted = backgrounds();
    // The import wrote a, c and the new picture to the index, and the copy set aside keeps the
    // text with b.
    EXPECT_EQ(restarted.customEntries().size(), 3u);
    EXPECT_EQ(aside.loadFileAsString(), text);
}
} // namespace
} // namespace ovra::ui::appearance
