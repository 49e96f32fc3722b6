#pragma once

#include "frontpanel/PageRows.h"

#include <string>
#include <vector>

namespace ovra::test
{
// The rows of a page as "C:text" (centred) or "L:text" (left), "" for a blank row.
inline std::vector<std::string> pageRowsText(const ovra::frontpanel::PageRows& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row.text.isEmpty() ? std::string()
                                         : (row.centred ? "C:" : "L:") + row.text.toStdString());
    return out;
}
} // namespace ovra::test
