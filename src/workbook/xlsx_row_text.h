// The rows of a large sheet without a general XML reader: a row that the
// engine wrote on a line of its own ("<Row ...>" with its cells, or an
// empty "<Row .../>") is taken apart from its UTF-8 bytes, and the .xlsx
// cells are written as sheet XML text. Anything a row line holds beyond
// rows, cells and their data (comments, rich text, other elements,
// entities other than XML's own and character references) makes the
// line unfit, and the caller reads the workbook the general way instead.
// Pure functions and plain records; any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <string>
#include <vector>

enum class EXmlssData { None, Number, DateTime, Boolean, String };

struct RXmlssCellBytes {
  int index = 0;  // ss:Index (1-based); 0: none
  int across = 0;
  int down = 0;
  std::string styleId;
  bool hasFormula = false;
  std::string formula;  // its characters, references unresolved
  EXmlssData type = EXmlssData::None;
  std::string text;  // the data's characters
};

struct RXmlssRowBytes {
  int index = 0;  // ss:Index (1-based); 0: none
  bool hasHeight = false;
  double height = 0;
  std::string styleId;
  bool hidden = false;
  // cells[0, count): the records are kept from row to row.
  std::vector<RXmlssCellBytes> cells;
  int count = 0;
  // The last height text read and its value, kept from row to row.
  std::string heightText;
  double heightOfText = 0;
  bool heightTextOk = false;
};

// Whether line is one row element of the simple form; row holds it then.
bool ParseXmlssRowLine(QByteArrayView line, RXmlssRowBytes& row);

// XML character data with its references resolved (UTF-8), appended to
// out; false for a reference XML does not know.
bool DecodeXmlText(QByteArrayView in, std::string& out);

// Whether line looks like a row of its own: starts with "<Row" (spaces
// before it allowed), a cheap test before ParseXmlssRowLine.
bool LooksLikeRowLine(QByteArrayView line);

// "A", "B" .. "XFD" for columns 0 ..
void AppendColumnName(QByteArray& out, int col);
void AppendColumnName(std::string& out, int col);
// text (UTF-8) as XML character data: &, < and > escaped, control
// characters as "_xHHHH_" the way spreadsheet files carry them.
void AppendXmlText(QByteArray& out, QByteArrayView text);
void AppendXmlText(std::string& out, QByteArrayView text);
// Whether text begins or ends with white space (an inline string keeps it
// with xml:space="preserve").
bool HasOuterSpace(QByteArrayView text);
