#include "workbook/xlsx_formula.h"

#include <optional>

namespace {

constexpr int kLetters = 26;

// One side of a reference: an absolute number, a relative offset, or the
// current row or column (an offset of 0).
struct RRefPart {
  bool present = false;
  bool absolute = false;
  int value = 0;  // 1-based when absolute, else the offset
};

struct RRef {
  RRefPart row;
  RRefPart col;
  int end = 0;  // index just after the reference
  bool WholeRow() const { return row.present && !col.present; }
  bool WholeCol() const { return col.present && !row.present; }
};

bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('\\');
}

// Reads the number after "R" or "C" at i: digits (absolute), "[n]"
// (relative) or nothing (the current row or column).
RRefPart ReadPart(const QString& f, int& i) {
  RRefPart p;
  p.present = true;
  if (i < f.size() && f[i] == QLatin1Char('[')) {
    const int close = f.indexOf(QLatin1Char(']'), i);
    if (close < 0) return {};
    bool ok = false;
    p.value = f.mid(i + 1, close - i - 1).toInt(&ok);
    if (!ok) return {};
    i = close + 1;
    return p;
  }
  int j = i;
  while (j < f.size() && f[j].isDigit()) ++j;
  if (j > i) {
    p.absolute = true;
    p.value = f.mid(i, j - i).toInt();
    if (p.value < 1) return {};
    i = j;
  }
  return p;
}

// A reference starting at i, when one stands there as a whole name (not a
// part of a longer name or a function name).
std::optional<RRef> ReadRef(const QString& f, int i) {
  RRef r;
  int j = i;
  if (j < f.size() && f[j].toUpper() == QLatin1Char('R')) {
    ++j;
    r.row = ReadPart(f, j);
    if (!r.row.present) return std::nullopt;
  }
  if (j < f.size() && f[j].toUpper() == QLatin1Char('C')) {
    ++j;
    r.col = ReadPart(f, j);
    if (!r.col.present) return std::nullopt;
  }
  if (j == i) return std::nullopt;
  if (j < f.size() && (IsNameChar(f[j]) || f[j] == QLatin1Char('(') || f[j] == QLatin1Char('!'))) return std::nullopt;
  r.end = j;
  return r;
}

QString RowText(const RRefPart& p, int row) {
  return p.absolute ? QLatin1Char('$') + QString::number(p.value) : QString::number(row + p.value + 1);
}

QString ColText(const RRefPart& p, int col) {
  return p.absolute ? QLatin1Char('$') + XlsxColumnName(p.value - 1) : XlsxColumnName(col + p.value);
}

QString CellText(const RRef& r, int row, int col) { return ColText(r.col, col) + RowText(r.row, row); }

}  // namespace

QString XlsxColumnName(int col) {
  QString name;
  for (int n = col + 1; n > 0; n = (n - 1) / kLetters) {
    name.prepend(QChar(QLatin1Char('A').unicode() + (n - 1) % kLetters));
  }
  return name;
}

QString R1C1ToA1(const QString& f, int row, int col) {
  QString out;
  out.reserve(f.size() + 8);
  int i = 0;
  while (i < f.size()) {
    const QChar c = f[i];
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      // A text or a quoted sheet name, with its doubled quotes.
      int j = i + 1;
      while (j < f.size()) {
        if (f[j] == c) {
          if (j + 1 < f.size() && f[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out += f.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (!IsNameChar(c)) {
      out += c;
      ++i;
      continue;
    }
    const std::optional<RRef> first = ReadRef(f, i);
    if (!first) {
      // Some other name: copied whole, so that no reference is looked for
      // inside it.
      int j = i;
      while (j < f.size() && IsNameChar(f[j])) ++j;
      out += f.mid(i, j - i);
      i = j;
      continue;
    }
    std::optional<RRef> second;
    if (first->end < f.size() && f[first->end] == QLatin1Char(':')) second = ReadRef(f, first->end + 1);
    if (first->WholeCol()) {
      const QString a = ColText(first->col, col);
      const QString b = second && second->WholeCol() ? ColText(second->col, col) : a;
      out += a + QLatin1Char(':') + b;
      i = second && second->WholeCol() ? second->end : first->end;
    } else if (first->WholeRow()) {
      const QString a = RowText(first->row, row);
      const QString b = second && second->WholeRow() ? RowText(second->row, row) : a;
      out += a + QLatin1Char(':') + b;
      i = second && second->WholeRow() ? second->end : first->end;
    } else {
      out += CellText(*first, row, col);
      i = first->end;
    }
  }
  return out;
}
