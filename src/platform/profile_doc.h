// The lines of a profile (INI) file in memory, with the edits the settings
// layer makes. Every line the layer does not change keeps its text, so
// comments, blank lines and hand formatting survive a rewrite.
//
// A section name may occur more than once (hand edits, merges): look-ups
// search all blocks of that name in file order and the first key wins; new
// keys go into the first block; erasing removes from every block.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/profile_text.h"

class TProfileDoc {
 public:
  // Lines split at CR LF, CR or LF; a final line end does not add a line.
  static TProfileDoc FromText(const QString& text);
  // Every line followed by CR LF.
  QString ToText() const;

  std::optional<QString> Value(const QString& section, const QString& key) const;
  bool HasSection(const QString& section) const;
  // Distinct names in file order, spelled as first found.
  QStringList Sections() const;
  QStringList Keys(const QString& section) const;

  // Each returns whether the lines changed. A new key is added after the
  // last non-blank line of its section; a new section at the end.
  bool SetValue(const QString& section, const QString& key, const QString& value);
  bool EraseKey(const QString& section, const QString& key);
  bool EraseSection(const QString& section);

 private:
  struct RBlock {
    size_t begin;  // the section line
    size_t end;    // one past the block's last line
  };
  std::vector<RBlock> Blocks(const QString& section) const;
  std::optional<size_t> FindEntry(const QString& section, const QString& key) const;
  size_t InsertPosition(const RBlock& block) const;

  std::vector<RProfileLine> lines_;
};
