// S(u"…"): a QString of a UTF-16 literal, for the Japanese texts of the
// tests (QStringLiteral does not take a char16_t pointer).
#pragma once

#include <QString>

inline QString S(const char16_t* s) { return QString::fromUtf16(s); }
