#include "platform/SettingsFileAccess.h"

#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"
#include "platform/Utf8Text.h"
#include "platform/XmlText.h"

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
        if (auto child = util::parseXmlText(all.getAllValues()[i]))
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

std::unique_ptr<juce::PropertiesFile> openPropertiesFile(const juce::File& file,
                                                         const juce::PropertiesFile::Options& options,
                                                         const char* logArea)
{
    if (file.existsAsFile())
    {
        // The framework's reader runs past the end of text that is not UTF-8 and never returns
        // from some instructions: such a file is set aside whole, never read.
        const auto text = util::utf8TextOfFile(file);
        if (!text || !util::xmlTextIsSafeToParse(*text))
        {
            auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
            if (aside.exists())
                aside = aside.getNonexistentSibling(false);
            if (file.moveFileTo(aside))
                util::logLine(logArea, "The settings file " + file.getFullPathName() +
                                           " could not be read; it was set aside in " + aside.getFullPathName() +
                                           " and the settings start from their defaults");
            else
            {
                util::logLine(logArea, "The settings file " + file.getFullPathName() +
                                           " could not be read nor set aside; the settings start from their "
                                           "defaults and the file is left as it is");
                return std::make_unique<juce::PropertiesFile>(options);
            }
        }
    }
    return std::make_unique<juce::PropertiesFile>(file, options);
}
} // namespace ovra::platform
