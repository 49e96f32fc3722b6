#include "project/IncomingProjectRouter.h"

#include "platform/FolderListing.h"

#include <juce_events/juce_events.h>

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace ovra::project
{
namespace
{
struct RouterState
{
    IncomingProjectRouter::Receiver receiver;
    const void* receiverOwner = nullptr;
    juce::String pendingFile;
};

RouterState& state()
{
    static RouterState routerState;
    return routerState;
}

// The real path of an entry as the system's bytes (a link's target may be no text); empty when
// it cannot be resolved.
std::string realPathBytes(const juce::File& entry)
{
    char resolved[PATH_MAX];
    return ::realpath(entry.getFullPathName().toRawUTF8(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// True when `folder` lies inside the system's temporary folder (symbolic links resolved).
bool liesInSystemTemp(const juce::File& folder)
{
    const auto temp = juce::File::getSpecialLocation(juce::File::tempDirectory);
    const auto realTemp = realPathBytes(temp);
    const auto realParent = realPathBytes(folder.getParentDirectory());
    const auto parent = folder.getParentDirectory();
    return parent == temp || folder.isAChildOf(temp) ||
           (!realTemp.empty() && !realParent.empty() &&
            (realParent == realTemp || realParent.compare(0, realTemp.size() + 1, realTemp + "/") == 0));
}

bool isLinkEntry(const juce::File& entry)
{
    struct stat own
    {
    };
    return ::lstat(entry.getFullPathName().toRawUTF8(), &own) == 0 && S_ISLNK(own.st_mode);
}
} // namespace

void IncomingProjectRouter::setIncomingFileCallback(Receiver receiver, const void* owner)
{
    auto& s = state();
    s.receiver = std::move(receiver);
    s.receiverOwner = owner;
    if (!s.receiver || s.pendingFile.isEmpty())
        return;
    const auto path = s.pendingFile;
    s.pendingFile = {};
    juce::MessageManager::callAsync([path] {
        const juce::File file(path);
        if (state().receiver)
            state().receiver(file);
        else
            discardIncomingCopy(file);
    });
}

void IncomingProjectRouter::clearIncomingFileCallback(const void* owner)
{
    auto& s = state();
    if (s.receiverOwner == owner)
    {
        s.receiver = nullptr;
        s.receiverOwner = nullptr;
    }
}

void IncomingProjectRouter::setPendingFile(const juce::File& file)
{
    state().pendingFile = file.getFullPathName();
}

juce::String IncomingProjectRouter::pendingFile()
{
    return state().pendingFile;
}

void IncomingProjectRouter::discardIncomingCopy(const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return;
    const auto folder = file.getParentDirectory();
    if (folder.getFileName().startsWith("ovra-incoming-"))
    {
        // Only a hand-over folder of our own in the temporary folder is removed as a whole.
        if (!isLinkEntry(folder) && liesInSystemTemp(folder))
        {
            platform::removeFolderTree(folder);
            return;
        }
    }
    if (file.isDirectory())
    {
        // Entries of any name count, those whose names are not text too.
        if (platform::countEntries(file, platform::ListedKinds::filesAndFolders, false) == 0)
            file.deleteFile();
        return;
    }
    file.deleteFile();
}
} // namespace ovra::project
