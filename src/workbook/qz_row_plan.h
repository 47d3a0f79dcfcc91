// A template section compiled once for the many rows written from it. The
// placeholder replacements a writer makes on every row (ReplaceFirst or
// ReplaceEvery, in their order) are resolved to positions in the section
// once; a row is then written by joining the literal pieces and the row's
// values as UTF-8 bytes, without searching the section for each value.
// The result is the text the replacements give, and a value that happens
// to hold a placeholder's name of its own is written as it is.
//
// Rows put aside (xlsx_aside_rows.h) are written as a shape and values: a
// value that is the whole text of a cell's <Data> goes into the row's
// values, and the row text gets a mark in its place ("\x1E", the value's
// number, "\x1F"), so that the rows of a sheet come in a few shapes.
// Immutable after construction; any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// The values of a row put aside, UTF-8, one after another.
struct RQZRowValues {
  QByteArray bytes;
  std::vector<qsizetype> ends;  // where each value ends in bytes
  void Clear() {
    bytes.resize(0);
    ends.clear();
  }
};

// The mark of value n in a shaped row's text: kValueMarkStart, n in
// decimal, kValueMarkEnd.
inline constexpr char kValueMarkStart = '\x1E';
inline constexpr char kValueMarkEnd = '\x1F';
void AppendValueMark(QByteArray& out, qsizetype n);
// Whether text is one mark and nothing else; n is then its value's number.
bool IsValueMark(QByteArrayView text, qsizetype& n);

class TQZRowPlan {
 public:
  enum class EReplace { First, Every };
  struct RStep {
    QString name;
    EReplace how = EReplace::First;
  };

  TQZRowPlan() = default;
  // chopLineBreaks: the trailing line breaks of the section are left off
  // (a piece of a row joined with others).
  TQZRowPlan(const QString& section, const std::vector<RStep>& steps, bool chopLineBreaks = false);

  // Appends the row to out: values[i] replaces steps[i] (given escaped as
  // the cell needs), and its "_Typ" placeholder receives CellTypeOf. With
  // shaped, a value that is a cell's whole data goes there instead, and
  // its mark into out.
  void AppendTo(QByteArray& out, const QString* values, RQZRowValues* shaped = nullptr) const;

 private:
  struct RPiece {
    QByteArray literal;
    int slot = -1;  // a value, or the cell type of a value; -1: literal
    bool type = false;
    bool data = false;  // a value that is the whole text of a <Data>
  };
  std::vector<RPiece> pieces_;
};

// Appends text as UTF-8.
void AppendUtf8(QByteArray& out, QStringView text);
// Appends bytes.
void AppendBytes(QByteArray& out, QByteArrayView bytes);
