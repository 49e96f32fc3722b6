#include "platform/JsonTextCheck.h"

#include "platform/JsonSurrogatePairs.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ovra::platform
{
JsonTextProblem checkJsonText(const juce::String& text, int maxNestingDepth)
{
    static const char* const int64Max = "9223372036854775807";
    int depth = 0;
    // The members counted so far of each open object, innermost last; -1 for an open array.
    std::vector<int> members;
    bool inString = false;
    char quote = '"';
    // The last string closed, and the member names met so far, as they are spelled.
    const char* stringStart = nullptr;
    std::string_view lastString;
    std::unordered_set<std::string_view> names;
    std::int64_t searches = 0;
    bool escaped = false;
    bool inNumber = false; // inside a number token, past its integer digits or not
    const char* p = text.toRawUTF8();
    for (; *p != 0; ++p)
    {
        const char c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
            {
                // A high half must be followed by the escape of a low one.
                const int unit = jsonEscapedUnitAt(p);
                if (isLowSurrogate(unit))
                    return JsonTextProblem::unpairedSurrogate;
                if (isHighSurrogate(unit))
                {
                    if (!isLowSurrogate(jsonEscapedUnitAt(p + 6)))
                        return JsonTextProblem::unpairedSurrogate;
                    p += 11; // onto the last digit of the low half
                }
                else
                    escaped = true;
            }
            else if (c == quote)
            {
                inString = false;
                lastString = std::string_view(stringStart, static_cast<size_t>(p - stringStart));
            }
            continue;
        }
        if (c >= '0' && c <= '9')
        {
            if (inNumber)
                continue;
            inNumber = true;
            // The integer digits of a number.
            const char* start = p;
            while (*start == '0' && start[1] >= '0' && start[1] <= '9')
                ++start;
            const char* end = start;
            while (*end >= '0' && *end <= '9')
                ++end;
            const auto length = static_cast<size_t>(end - start);
            if (length > 19 || (length == 19 && std::strncmp(start, int64Max, 19) > 0))
                return JsonTextProblem::numberOutOfRange;
            p = end - 1;
            continue;
        }
        if (inNumber && (c == 'e' || c == 'E'))
        {
            // The exponent's digits, past its sign and leading zeros.
            const char* digits = p + 1;
            if (*digits == '+' || *digits == '-')
                ++digits;
            while (*digits == '0')
                ++digits;
            const char* end = digits;
            while (*end >= '0' && *end <= '9')
                ++end;
            if (end - digits > 4)
                return JsonTextProblem::numberOutOfRange;
            p = end - 1;
            continue;
        }
        if (c == '-')
        {
            // The framework reads whatever follows a minus sign (after blanks) as the first
            // digit, so "-\"123...\"" would sum the digits of a string past the 64-bit range.
            const char* next = p + 1;
            while (*next == ' ' || *next == '\t' || *next == '\n' || *next == '\r')
                ++next;
            if (!(*next >= '0' && *next <= '9'))
                return JsonTextProblem::numberOutOfRange;
        }
        const bool numberPart = c == '.' || c == '+' || c == '-';
        if (!numberPart)
            inNumber = false;
        if (c == '"' || c == '\'')
        {
            inString = true;
            quote = c;
            stringStart = p + 1;
        }
        else if (c == '{' || c == '[')
        {
            if (++depth > maxNestingDepth)
                return JsonTextProblem::nestedTooDeep;
            members.push_back(c == '{' ? 0 : -1);
        }
        else if (c == '}' || c == ']')
        {
            --depth;
            if (!members.empty())
                members.pop_back();
        }
        else if (c == ':' && !members.empty() && members.back() >= 0)
        {
            // Every member of an object has one colon outside strings, after its name; the
            // reader searches the members before it.
            searches += members.back();
            if (++members.back() > maxJsonObjectMembers)
                return JsonTextProblem::tooManyMembers;
            if (searches > maxJsonMemberSearches)
                return JsonTextProblem::costlyMembers;
            names.insert(lastString);
            if (names.size() > static_cast<size_t>(maxJsonDistinctNames))
                return JsonTextProblem::tooManyNames;
        }
    }
    return JsonTextProblem::none;
}
} // namespace ovra::platform
