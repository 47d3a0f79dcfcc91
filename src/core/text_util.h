// Splitting, quoting and escaping texts; character-class conversions.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>

#include "core/types.h"

// Returns the text before the first delimiter and removes it and the
// delimiter from text; without a delimiter returns all and empties text.
QString SplitHead(QString& text, QChar delimiter);
QString SplitHeadStr(QString& text, const QString& delimiter);
// As SplitHead, but a delimiter inside double quotes does not count; a field
// holding a double quote loses its first and last characters and has its
// doubled double quotes undone.
QString SplitCsvField(QString& text, QChar delimiter);
// Every double quote doubled, the whole wrapped in double quotes.
QString QuoteCsvText(const QString& text);

// "\" -> "\\", TAB -> "\t", CR LF -> "\n"; and back.
QString EscapeFieldText(const QString& text);
QString UnescapeFieldText(const QString& text);
// TAB -> "\t", CR -> "\a", LF -> "\n"; backslashes are not doubled.
QString EscapeCtlText(const QString& text);
// "\" -> "\\", "," -> "\s"; and back.
QString EscapeCommaText(const QString& text);
QString UnescapeCommaText(const QString& text);

// Characters a file name cannot hold, replaced by their full-width forms.
QString SafeFileName(const QString& text);
// Text read from a file, fit to be shown in a message or on a terminal:
// control characters (TAB, CR and LF included), DEL and the C1 controls
// become U+FFFD, so that a damaged file can neither break a line nor send
// the terminal a command; past maxChars the rest becomes "…".
QString SafeText(QStringView text, qsizetype maxChars = 80);
int CountOccurrences(const QString& part, const QString& text);
// CR removed; LF, TAB and U+3000 become spaces; trimmed.
QString NormalizeSpaces(const QString& text);
// Every space, CR and LF removed.
QString RemoveBlanks(const QString& text);
// ASCII, Roman, circled and full-width numerals and 〇一二…十 removed.
QString RemoveNumerals(const QString& text);
// Half-width characters of the given classes to their full-width forms.
QString ToFullWidth(const QString& text, SE全半検 classes);

// Bracket groups "[]", "{}", "<>", "《》": offset of the first group of the
// given opening bracket, or -1.
int FindBracketPos(QChar open, const QString& text);
// The group's inside split into count + 1 parameters by separator, and the
// text after the closing bracket. Without a group everything is empty.
void GetBracketParams(QChar open, const QString& text, const QString& separator, int count, QStringList& params,
                      QString& rest);

// Digits of "0-9A-Z", most significant first; radix capped at 36.
QString IntToBaseText(int radix, std::uint64_t value);

// A field that goes into a line of TAB-separated fields: TAB, CR and LF
// become spaces so that the file keeps its line and field shape.
QString FlattenField(const QString& text);

// Calls f with each line of text (ended by CR LF, CR or LF) as a view,
// without copying the text; a final line break adds no empty line.
template <typename F>
void ForEachLine(QStringView text, F f) {
  // The breaks are found with the library's vector search, each kind once
  // over the whole text: the list file is megabytes.
  const qsizetype n = text.size();
  qsizetype start = 0;
  qsizetype lf = -2, cr = -2;  // the next of each at or after start; -1: none left
  auto next = [&](char16_t c, qsizetype& at) {
    if (at != -1 && at < start) at = text.indexOf(QChar(c), start);
    return at < 0 ? n : at;
  };
  while (start < n) {
    const qsizetype nextLf = next(u'\n', lf);
    const qsizetype nextCr = next(u'\r', cr);
    const qsizetype end = std::min(nextLf, nextCr);
    f(text.mid(start, end - start));
    start = (end == nextCr && end + 1 == nextLf) ? end + 2 : end + 1;
  }
}
