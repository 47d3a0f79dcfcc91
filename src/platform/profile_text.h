// One line of a profile (INI) file and the stored form of a value.
//
// Stored form of a value: the value is written after "=" exactly as it is,
// except that
//  - a value with a space or TAB at its start or end, or one that starts and
//    ends with the same quote character (' or "), is wrapped in double
//    quotes, so that it survives the reading rule below;
//  - CR and LF cannot be stored: each CR LF, CR or LF is written as one
//    space (a value is one line; the file must stay whole).
// Reading takes the text after the first "=", strips spaces and TABs at both
// ends (a hand-edited "KEY = value" gives "value"), and then removes one pair
// of matching quotes around the rest, as the platform's profile reader did
// for the files the older program wrote. Backslashes, commas, "=" and other
// quotes are kept verbatim; there are no escapes.
//
// Names: section and key names are trimmed of spaces and TABs and compared
// ignoring letter case (QString::compare with Qt::CaseInsensitive, which
// covers non-ASCII letters too).
#pragma once

#include <QString>

enum class EProfileLineKind {
  Other,    // comment, blank line, line without "=", key outside a section
  Section,  // "[name]"
  Entry,    // "key=value"
};

struct RProfileLine {
  EProfileLineKind meKind = EProfileLineKind::Other;
  QString msText;   // the line as it stands in the file (without line end)
  QString msName;   // section name or key, trimmed
  QString msValue;  // Entry: the value as read
};

// Classifies one line of the file; a key line is an Entry even outside a
// section (the caller decides whether it belongs to one).
RProfileLine ParseProfileLine(const QString& line);

// The line that stores key = value (see the stored form above).
RProfileLine MakeEntryLine(const QString& key, const QString& value);
RProfileLine MakeSectionLine(const QString& section);

// The value as a line holds it, and back.
QString EncodeProfileValue(const QString& value);
QString DecodeProfileValue(const QString& stored);

// Spaces and TABs removed at both ends (not the other Unicode spaces: a
// trailing ideographic space is part of a Japanese value).
QString TrimBlanks(const QString& text);
bool SameProfileName(const QString& a, const QString& b);

// Why the name cannot be used as a section or key; empty when it can.
QString InvalidSectionReason(const QString& section);
QString InvalidKeyReason(const QString& key);
