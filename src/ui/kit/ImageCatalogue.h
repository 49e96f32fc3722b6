#pragma once

#include "platform/WritableJson.h"
#include "ui/kit/PictureDecoding.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ovra::ui::appearance
{
// A compiled-in entry: either an image owned elsewhere (null while that image is not
// loaded) or a function that decodes the entry's image.
struct BuiltInImage
{
    juce::String id;
    juce::String name;
    std::function<const juce::Image*()> sharedImage;
    std::function<juce::Image()> loader;
};

enum class ImageFit : std::int32_t
{
    Cover = 0,
    Tile = 1,
};

// An image the user imported, kept as a JPEG in the catalogue folder.
struct CustomImageEntry
{
    juce::String id; // "custom-" + 32 hex digits
    juce::String name;
    juce::String file; // inside the catalogue folder
    ImageFit fit = ImageFit::Cover;
    bool textured = true;
    float brightness = 1.0f;
    float blur = 0.0f;
};

struct CatalogueEntry
{
    juce::String id;
    juce::String name;
    bool isCustom = false;
};

struct ImportResult
{
    bool ok = false;
    juce::String error;
    juce::String id;
};

// A picture made ready to be added to a catalogue (prepareImageForImport).
struct PreparedImage
{
    bool ok = false;
    juce::String error; // why not, for the user
    juce::MemoryBlock jpeg; // the picture as it is to be stored
};

struct RemoveResult
{
    bool ok = false;
    juce::String error;
};

// A catalogue of built-in images and of images the user imported into a folder of its own,
// listed in a JSON index beside them. Another process may change the folder at any time; the
// catalogue notices through the index file's time and size. The index is read entry by entry: one
// entry that cannot be read is left out (and logged), and the index as it was kept beside it.
// Message thread only.
class ImageCatalogue
{
public:
    // Larger images are refused before they are decoded: a side beyond 16384 pixels, or more
    // than 100 megapixels in all (a 16384 x 16384 picture would take a gigabyte to decode).
    static constexpr std::int64_t maximumImageSide = 16384;
    static constexpr std::int64_t maximumImagePixels = 100000000;
    static constexpr std::int64_t maximumImportBytes = 64 * 1024 * 1024;
    static constexpr int maximumStoredSide = 3840;
    static constexpr int thumbnailWidth = 96;
    static constexpr int thumbnailHeight = 52;

    ImageCatalogue(juce::File folder, std::vector<BuiltInImage> builtIns, juce::String indexFileName,
                   juce::String kindWord, bool hasLook);

    void reload();
    void refreshIfChanged();
    bool writeIndex(const std::vector<CustomImageEntry>& entries);

    std::vector<CatalogueEntry> listEntries() const;
    // The first built-in's id: what an id that names nothing stands for.
    juce::String defaultId() const;
    // Prepares the picture and adds it (both at once, on the message thread).
    ImportResult importImage(juce::InputStream& stream, const juce::String& name);
    // Adds a picture prepareImageForImport made ready: its JPEG stored and listed as name.
    ImportResult addPreparedImage(const PreparedImage& prepared, const juce::String& name);
    RemoveResult removeCustomEntry(const juce::String& id);

    juce::Image loadImage(const juce::String& id) const;
    const juce::Image& imageForId(const juce::String& id);
    juce::String effectiveId(const juce::String& id);
    juce::Image thumbnailForId(const juce::String& id);

    // The owner may change the look fields in place and then writeIndex(customEntries()).
    std::vector<CustomImageEntry>& customEntries() { return mCustomEntries; }
    const juce::File& folder() const { return mFolder; }
    bool hasLook() const { return mHasLook; }

private:
    bool isListed(const juce::String& id) const;
    const CustomImageEntry* findCustom(const juce::String& id) const;
    const juce::Image& fallbackImage() const;
    juce::File indexFile() const { return mFolder.getChildFile(mIndexFileName); }
    void recordIndexState();
    void prune();
    // Keeps the index as it was beside it ("<index>.unreadable") and logs what was left out.
    void keepUnreadIndex(const std::vector<platform::LeftOutJson>& leftOut);

    juce::File mFolder;
    std::vector<BuiltInImage> mBuiltIns;
    juce::String mIndexFileName;
    juce::String mKindWord;
    bool mHasLook = false;
    std::vector<CustomImageEntry> mCustomEntries;
    std::int64_t mIndexModifiedMs = 0;
    std::int64_t mIndexSize = -1;
    juce::String mCurrentId;
    juce::Image mCurrentImage;
    std::map<juce::String, juce::Image> mThumbnails;
};

// The backgrounds catalogue ("wood", "stone", "marble" built in; no look fields) and the
// textures catalogue ("stock" built in; with look fields) over their folders beside the
// settings file (platform::backgroundsFolderName, platform::texturesFolderName).
ImageCatalogue makeBackgroundsCatalogue(const juce::File& folder);
std::unique_ptr<ImageCatalogue> makeTexturesCatalogue(const juce::File& folder);

// Decodes PNG or JPEG bytes after checking the size their header declares: nothing for data
// that is neither, declares a side larger than ImageCatalogue::maximumImageSide or more than
// ImageCatalogue::maximumImagePixels in all, or does not decode.
// problem, when given, says why there is none.
juce::Image decodeImageWithinLimits(const void* data, size_t size, PictureProblem* problem = nullptr);

// Reads at most ImageCatalogue::maximumImportBytes of the stream, decodes them within the
// limits, scales the picture down to ImageCatalogue::maximumStoredSide, makes it opaque and
// encodes it as the JPEG to store. Touches no catalogue, so that it may run on any thread: a
// large picture takes a few seconds.
PreparedImage prepareImageForImport(juce::InputStream& stream);

} // namespace ovra::ui::appearance
