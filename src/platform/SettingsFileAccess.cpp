#include "platform/SettingsFileAccess.h"

#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"

#include <thread>

namespace ovra::platform
{
juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "daw-Ovra";
    options.filenameSuffix = ".settings";
    options.folderName = "daw-Ovra";
    options.osxLibrarySubFolder = "Application Support/daw-Ovra";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Never saved by the framework's timer (its save ignores a short write): every change is
    // saved by savePropertiesFile under the settings locks.
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = &settingsFileLock();
    return options;
}

juce::CriticalSection& settingsFileMutex()
{
    static juce::CriticalSection mutex;
    return mutex;
}

juce::InterProcessLock& settingsFileLock()
{
    static juce::InterProcessLock lock("daw-Ovra.settings");
    return lock;
}

juce::String propertiesFileText(juce::PropertiesFile& properties)
{
    juce::XmlElement doc("PROPERTIES");
    const auto& all = properties.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* element = doc.createNewChildElement("VALUE");
        element->setAttribute("name", all.getAllKeys()[i]);
        if (auto child = juce::parseXML(all.getAllValues()[i]))
            element->addChildElement(child.release());
        else
            element->setAttribute("val", all.getAllValues()[i]);
    }
    return doc.toString();
}

bool savePropertiesFile(juce::PropertiesFile& properties, const juce::File& file, const char* logArea)
{
    constexpr int attempts = 3;
    const auto text = propertiesFileText(properties).toStdString();
    juce::String error;
    bool saved = false;
    for (int attempt = 0; attempt < attempts && !saved; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        saved = writeFileAtomically(file, text.data(), text.size(), &error);
    }
    if (!saved)
        util::logLine(logArea, "Could not save the settings file " + file.getFullPathName() + " (" + error +
                                   "); the file keeps what it held");
    properties.setNeedsToBeSaved(false);
    return saved;
}
} // namespace ovra::platform
