#include "app/CommandLineDocument.h"

#include "platform/Utf8Text.h"

#include <sys/stat.h>

namespace ovra::app
{
bool isRegularFile(const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace
{
bool isDocumentExtension(const juce::String& extension)
{
    return extension == ".ovra" || extension == ".sp12" || extension == ".hfe";
}

// The files a command line names, in order: tokens that begin with "/" or "~" (after trimming
// and one pair of enclosing quotes), "~" made the home folder. None for a line that is not
// UTF-8 text: the framework builds the command line, and a second launch's message, from
// bytes it does not check.
juce::Array<juce::File> filesNamedOn(const juce::String& commandLine)
{
    juce::Array<juce::File> files;
    const auto text = platform::checkedText(commandLine);
    if (!text.has_value())
        return files;
    juce::StringArray tokens;
    tokens.addTokens(*text, " \n\r\t", "\"");
    for (auto token : tokens)
    {
        token = token.trim();
        if (token.startsWithChar('"') || token.startsWithChar('\''))
        {
            const auto quote = token[0];
            token = token.substring(1);
            if (token.endsWithChar(quote))
                token = token.dropLastCharacters(1);
        }
        if (!token.startsWithChar('/') && !token.startsWithChar('~'))
            continue;
        if (token.startsWithChar('~'))
            token = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName() + token.substring(1);
        files.add(juce::File(token));
    }
    return files;
}
} // namespace

juce::String documentFromCommandLine(const juce::String& commandLine)
{
    for (const auto& file : filesNamedOn(commandLine))
        if (isDocumentExtension(file.getFileExtension().toLowerCase()) && isRegularFile(file))
            return file.getFullPathName();
    return {};
}

juce::String commandLineRefusal(const juce::String& commandLine)
{
    if (documentFromCommandLine(commandLine).isNotEmpty())
        return {};
    const auto files = filesNamedOn(commandLine);
    if (files.isEmpty())
        return {};
    const auto& file = files.getReference(0);
    const auto named = "\"" + file.getFullPathName() + "\" was not opened: ";
    if (file.isDirectory())
        return named + "it is a folder. Name a project file (.ovra) or an SP-1200 disk (.sp12, .hfe).";
    if (!file.exists())
        return named + "there is no such file.";
    if (!isRegularFile(file))
        return named + "it is not a regular file.";
    return named + "Ovra opens project files (.ovra) and SP-1200 disks (.sp12, .hfe). To play a sound, drop it "
                   "onto a pad.";
}
} // namespace ovra::app
