/*
 * Rewords a reader's failure detail for the user. readFailureText asks damagedProjectText first,
 * which recognises damage by how the detail begins and takes a line number from it where there is
 * one. An empty answer means the detail is passed on unchanged and nothing is logged.
 */
#include "project/DamagedProjectText.h"

#include "platform/LogLine.h"

namespace ovra::project
{
namespace
{
// The line of the framework's JSON error ("<line>:<column>: error: ..."), 0 when it names none.
int lineOfJsonError(const juce::String& detail)
{
    // "project.json: 12:5: error: Expected" leaves "12:5: error: Expected", so the line is "12"
    // and the column "5".
    const auto rest = detail.fromFirstOccurrenceOf("project.json: ", false, false);
    const auto line = rest.upToFirstOccurrenceOf(":", false, false);
    const auto afterLine = rest.fromFirstOccurrenceOf(":", false, false);
    const auto column = afterLine.upToFirstOccurrenceOf(":", false, false);
    // At most nine digits, so the value fits an int.
    if (line.isEmpty() || line.length() > 9 || !line.containsOnly("0123456789") || column.isEmpty() ||
        !column.containsOnly("0123456789") || !afterLine.fromFirstOccurrenceOf(":", false, false).startsWith(" error:"))
        return 0;
    return line.getIntValue();
}
} // namespace

juce::String damagedProjectText(const juce::File& file, const juce::String& readerDetail)
{
    if (!readerDetail.startsWith("project.json: ") && !readerDetail.startsWith("Bad project.json"))
        return {};
    auto text = "\"" + file.getFileName() + "\" cannot be opened: its project data is damaged";
    if (const int line = lineOfJsonError(readerDetail); line > 0)
        text << " (at line " << line << ")";
    return text;
}

juce::String readFailureText(const juce::File& file, const juce::String& readerDetail)
{
    const auto told = damagedProjectText(file, readerDetail);
    if (told.isEmpty())
        return readerDetail;
    // Newlines become spaces so that the detail stays on one log line.
    platform::logLine("Project", "cannot open " + file.getFullPathName() + ": " + readerDetail.replace("\n", " "));
    return told;
}
} // namespace ovra::project
