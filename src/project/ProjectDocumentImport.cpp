/*
 * Turns files of foreign formats into an untitled project. Each import first checks that no
 * export, save or load is running, then reads the file into a local bundle, so a failed read
 * leaves the open project as it was. Both imports end in applyImportedBundle, which puts the
 * bundle into the live state.
 */
#include "project/ProjectDocument.h"

#include "model/Identifiers.h"
#include "project/FileNames.h"
#include "project/IDiskInterchange.h"
#include "project/IProjectProcessor.h"
#include "project/LegacyImport.h"
#include "project/ProjectFolders.h"

namespace ovra::project
{
LoadResult ProjectDocument::applyImportedBundle(ProjectBundle& bundle, const juce::File& file,
                                                const juce::StringArray& collected, juce::StringArray* notes)
{
    auto scope = beginApply(bundle, &mReadReport);
    if (!scope.applied)
    {
        // A failed apply needs this too: it takes back the depth counts raised by beginApply and
        // reports the failure.
        finishLoad(scope);
        return scope.result;
    }
    finishLoad(scope);
    holdFile({}, false, {});
    mRecordedModifiedAt = {};
    mUntitledName = makeUntitledName();

    auto metadata = mProcessor.getProjectState().getChildWithName(ids::metadata);
    if (metadata.isValid())
    {
        auto name = metadata.getProperty(ids::name).toString().trim();
        // A placeholder name gives way to the file's: "Untitled Project" read from kick.hfe
        // becomes "kick".
        if (name.isEmpty() || name == "Untitled Project" || name == "Imported Project")
            name = file.getFileNameWithoutExtension();
        ++mInternalEditDepth;
        metadata.setProperty(ids::name, sanitiseFileName(name), nullptr);
        --mInternalEditDepth;
    }

    // Must follow finishLoad, which clears mDirty: no project file holds the imported work yet.
    countChange();
    notifyDocumentStateChanged();
    if (notes != nullptr)
        *notes = collected;
    return LoadResult::success();
}

LoadResult ProjectDocument::importLegacy(const juce::File& file, juce::StringArray* notes)
{
    if (auto refusal = loadRefusal(false); !refusal.ok)
        return refusal;
    ProjectBundle bundle;
    juce::StringArray collected;
    if (auto read = importLegacyFile(file, bundle, &collected); !read.ok)
        return read;
    return applyImportedBundle(bundle, file, collected, notes);
}

LoadResult ProjectDocument::importSamplerFile(const juce::File& file, juce::StringArray* notes)
{
    if (auto refusal = loadRefusal(false); !refusal.ok)
        return refusal;
    ProjectBundle bundle;
    juce::StringArray collected;
    // This failure stands when mDisks is null or neither check knows the file.
    LoadResult read = LoadResult::failure("Unrecognized sampler\nfile format");
    if (mDisks != nullptr && mDisks->isSp12PayloadFile(file))
        read = mDisks->importSp12Disk(file, bundle, &collected);
    else if (mDisks != nullptr && mDisks->isHfeImageFile(file))
        read = mDisks->importHfeDisk(file, bundle, &collected);
    if (!read.ok)
        return read;
    return applyImportedBundle(bundle, file, collected, notes);
}
} // namespace ovra::project
