#pragma once

#include <BinaryData.h>

// The framework's two embedded typefaces under the names its fonts look them up by: a regular
// and a bold condensed sans-serif (made by tools/faceart/collect_fonts.py).
namespace QoruKestrowUiData
{
using BinaryData::EuropaGroteskSHBolCon_ttf;
using BinaryData::EuropaGroteskSHBolCon_ttfSize;
using BinaryData::EuropaGroteskSHCon_ttf;
using BinaryData::EuropaGroteskSHCon_ttfSize;
} // namespace QoruKestrowUiData
