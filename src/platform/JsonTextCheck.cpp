#include "platform/JsonTextCheck.h"

#include <cstring>

namespace ovra::platform
{
// Objects and arrays nest no deeper than the limit, no number's integer digits exceed the
// 64-bit range and no exponent has more than four digits (the parser would overflow an int
// while reading either).
JsonTextProblem checkJsonText(const juce::String& text, int maxDepth)
{
    static const char* const int64Max = "9223372036854775807";
    int depth = 0;
    bool inString = false;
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
                escaped = true;
            else if (c == '"')
                inString = false;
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
        const bool numberPart = c == '.' || c == '+' || c == '-';
        if (!numberPart)
            inNumber = false;
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > maxDepth)
                return JsonTextProblem::tooDeep;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return JsonTextProblem::none;
}
} // namespace ovra::platform
