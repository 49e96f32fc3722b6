#pragma once

#include <juce_core/juce_core.h>

#include <array>

#include <dirent.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra::test
{
// A folder nothing can be written into. Permissions stop an ordinary user; root passes them,
// so for root the folder is also mounted read-only onto itself. `usable()` is false when
// neither worked (a test then has no read-only folder to try).
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder(const juce::File& folder)
        : mFolder(folder)
    {
        mFolder.createDirectory();
        const auto path = mFolder.getFullPathName();
        ::chmod(path.toRawUTF8(), 0555);
        if (::geteuid() == 0 && ::mount(path.toRawUTF8(), path.toRawUTF8(), nullptr, MS_BIND, nullptr) == 0)
        {
            mMounted = true;
            ::mount(nullptr, path.toRawUTF8(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr);
        }
        const auto probe = mFolder.getChildFile("probe");
        mUsable = !probe.create().wasOk();
        probe.deleteFile();
    }
    ~ScopedReadOnlyFolder()
    {
        if (mMounted)
            ::umount2(mFolder.getFullPathName().toRawUTF8(), MNT_DETACH);
        ::chmod(mFolder.getFullPathName().toRawUTF8(), 0755);
    }
    ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
    ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;

    bool usable() const { return mUsable; }

private:
    juce::File mFolder;
    bool mMounted = false;
    bool mUsable = false;
};

// A small memory file system mounted on `folder` and filled up to `roomLeft` bytes (rounded to
// the system's 4 kB pages): a write beyond that fails as on a full disk ("No space left on
// device"). Only root can mount; `usable()` is false elsewhere.
class ScopedFullDisk
{
public:
    explicit ScopedFullDisk(const juce::File& folder, int roomLeft = 0)
        : mFolder(folder)
    {
        mFolder.createDirectory();
        mMounted = ::geteuid() == 0 &&
                   ::mount("tmpfs", mFolder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=256k") == 0;
        if (!mMounted)
            return;
        juce::FileOutputStream filler(mFolder.getChildFile("filler"));
        const juce::MemoryBlock block(4096, true);
        while (filler.write(block.getData(), block.getSize()))
        {
            filler.flush();
            if (filler.getStatus().failed())
                break;
        }
        if (roomLeft > 0)
        {
            filler.setPosition(juce::jmax(static_cast<juce::int64>(0), filler.getPosition() - roomLeft));
            filler.truncate();
        }
    }
    ~ScopedFullDisk()
    {
        if (mMounted)
            ::umount2(mFolder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }
    ScopedFullDisk(const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

    bool usable() const { return mMounted; }
    // The folder's contents besides the filler.
    int filesBesideFiller() const
    {
        return mFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories) - 1;
    }

private:
    juce::File mFolder;
    bool mMounted = false;
};
// A folder this thread cannot read: no permissions at all, and for root the capabilities that
// pass permissions (reading and searching any folder) are taken from the calling thread's
// effective set while it lives, and given back after. `usable()` is false when the folder can
// still be opened (a test then has no unreadable folder to try).
class ScopedUnreadableFolder
{
public:
    explicit ScopedUnreadableFolder(const juce::File& folder)
        : mFolder(folder)
    {
        mFolder.createDirectory();
        ::chmod(mFolder.getFullPathName().toRawUTF8(), 0);
        mCapsTaken = capabilities(mKept) && setEffective(withoutPermissionBypass(mKept));
        mUsable = !mFolder.getChildFile("probe").create().wasOk() && !canOpen();
    }
    ~ScopedUnreadableFolder()
    {
        if (mCapsTaken)
            setEffective(mKept);
        ::chmod(mFolder.getFullPathName().toRawUTF8(), 0755);
    }
    ScopedUnreadableFolder(const ScopedUnreadableFolder&) = delete;
    ScopedUnreadableFolder& operator=(const ScopedUnreadableFolder&) = delete;

    bool usable() const { return mUsable; }

private:
    using CapSets = std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3>;

    static bool capabilities(CapSets& sets)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, sets.data()) == 0;
    }
    static bool setEffective(const CapSets& sets)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        auto copy = sets;
        return ::syscall(SYS_capset, &header, copy.data()) == 0;
    }
    static CapSets withoutPermissionBypass(CapSets sets)
    {
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            sets[static_cast<size_t>(cap / 32)].effective &= ~(1u << (cap % 32));
        return sets;
    }
    bool canOpen() const
    {
        DIR* dir = ::opendir(mFolder.getFullPathName().toRawUTF8());
        if (dir != nullptr)
            ::closedir(dir);
        return dir != nullptr;
    }

    juce::File mFolder;
    CapSets mKept{};
    bool mCapsTaken = false;
    bool mUsable = false;
};
} // namespace ovra::test
