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

juce::String documentFromCommandLine(const juce::String& commandLine)
{
    // The framework builds the command line, and a second launch's message, from bytes it
    // does not check: a line that is not UTF-8 text names no document.
    const auto text = util::checkedText(commandLine);
    if (!text.has_value())
        return {};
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
        const juce::File file(token);
        const auto extension = file.getFileExtension().toLowerCase();
        if ((extension == ".ovra" || extension == ".sp12" || extension == ".hfe") && isRegularFile(file))
            return file.getFullPathName();
    }
    return {};
}
} // namespace ovra::app
