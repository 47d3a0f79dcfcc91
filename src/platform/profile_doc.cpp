/*
 * Holds a profile as its parsed lines, and ToText writes each line's text back as read, joined by
 * CRLF. Blocks finds each header whose name matches through SameProfileName, together with the
 * lines up to the next header. Lookups, key lists and edits all go through these blocks, so a
 * section that appears twice acts as one, and the first matching key wins.
 */
#include "platform/profile_doc.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

bool IsSection(const RProfileLine& line) { return line.meKind == EProfileLineKind::Section; }
bool IsEntry(const RProfileLine& line) { return line.meKind == EProfileLineKind::Entry; }

// Keeps the first spelling met for names that SameProfileName treats as equal.
void AppendDistinct(QStringList& names, const QString& name) {
  auto same = [&](const QString& n) { return SameProfileName(n, name); };
  if (std::none_of(names.begin(), names.end(), same)) names.append(name);
}

}  // namespace

// Splits on CRLF, CR or LF. The empty piece after a final line break is dropped, so "a\r\nb\r\n"
// gives two lines and ToText writes back the same text.
TProfileDoc TProfileDoc::FromText(const QString& text) {
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
  TProfileDoc doc;
  QStringList lines = text.split(kLineEnd);
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  doc.lines_.reserve(lines.size());
  for (const QString& line : lines) doc.lines_.push_back(ParseProfileLine(line));
  return doc;
}

QString TProfileDoc::ToText() const {
  QString text;
  for (const RProfileLine& line : lines_) text += line.msText + QStringLiteral("\r\n");
  return text;
}

// Each block runs from its header's index to the next header, exclusive, or to the end.
std::vector<TProfileDoc::RBlock> TProfileDoc::Blocks(const QString& section) const {
  std::vector<RBlock> blocks;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!IsSection(lines_[i]) || !SameProfileName(lines_[i].msName, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !IsSection(lines_[end])) ++end;
    blocks.push_back({i, end});
    i = end - 1;
  }
  return blocks;
}

std::optional<size_t> TProfileDoc::FindEntry(const QString& section, const QString& key) const {
  for (const RBlock& block : Blocks(section)) {
    for (size_t i = block.begin + 1; i < block.end; ++i) {
      if (IsEntry(lines_[i]) && SameProfileName(lines_[i].msName, key)) return i;
    }
  }
  return std::nullopt;
}

std::optional<QString> TProfileDoc::Value(const QString& section, const QString& key) const {
  std::optional<size_t> at = FindEntry(section, key);
  if (!at) return std::nullopt;
  return lines_[*at].msValue;
}

bool TProfileDoc::HasSection(const QString& section) const { return !Blocks(section).empty(); }

QStringList TProfileDoc::Sections() const {
  QStringList names;
  for (const RProfileLine& line : lines_) {
    if (IsSection(line)) AppendDistinct(names, line.msName);
  }
  return names;
}

QStringList TProfileDoc::Keys(const QString& section) const {
  QStringList keys;
  for (const RBlock& block : Blocks(section)) {
    for (size_t i = block.begin + 1; i < block.end; ++i) {
      if (IsEntry(lines_[i])) AppendDistinct(keys, lines_[i].msName);
    }
  }
  return keys;
}

// For example, with the lines header, "k=1", blank, blank, the position returned is that of the
// first blank line.
size_t TProfileDoc::InsertPosition(const RBlock& block) const {
  // Blank lines at the end of a section usually separate it from the next
  // one; the new key goes before them.
  size_t at = block.end;
  while (at > block.begin + 1 && TrimBlanks(lines_[at - 1].msText).isEmpty()) --at;
  return at;
}

// Returns false when the rewritten line equals the old one. A missing section is appended at the
// end; a new key goes into the first matching block.
bool TProfileDoc::SetValue(const QString& section, const QString& key, const QString& value) {
  if (std::optional<size_t> at = FindEntry(section, key)) {
    // Keep the key as spelled in the file.
    RProfileLine line = MakeEntryLine(lines_[*at].msName, value);
    if (line.msText == lines_[*at].msText) return false;
    lines_[*at] = line;
    return true;
  }
  std::vector<RBlock> blocks = Blocks(section);
  if (blocks.empty()) {
    lines_.push_back(MakeSectionLine(section));
    lines_.push_back(MakeEntryLine(key, value));
    return true;
  }
  size_t at = InsertPosition(blocks.front());
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), MakeEntryLine(key, value));
  return true;
}

// Removes every matching entry in every block, searching again after each removal because the
// indices shift.
bool TProfileDoc::EraseKey(const QString& section, const QString& key) {
  bool changed = false;
  while (std::optional<size_t> at = FindEntry(section, key)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
    changed = true;
  }
  return changed;
}

bool TProfileDoc::EraseSection(const QString& section) {
  std::vector<RBlock> blocks = Blocks(section);
  // From the back, so the earlier blocks' positions stay valid.
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(it->begin),
                 lines_.begin() + static_cast<std::ptrdiff_t>(it->end));
  }
  return !blocks.empty();
}
