#pragma once

namespace XmlLimits {
// Deeper nesting than any workbook part has: refused rather than followed.
constexpr int maxDepth = 256;
} // namespace XmlLimits
