#include "workbook/xlsx_convert.h"

#include <sys/stat.h>
#include <xlsxwriter.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/file_util.h"
#include "core/link_guard.h"
#include "workbook/tallyo_read_write.h"
#include "workbook/xlsx_aside_rows.h"
#include "workbook/xlsx_formula.h"
#include "workbook/xlsx_package.h"
#include "workbook/xlsx_row_lines.h"
#include "workbook/xlsx_row_text.h"
#include "workbook/xlsx_style.h"

namespace {

// Excel's limit of a sheet name, in characters.
constexpr int kMaxSheetName = 31;
// Column widths: points of the XML form to screen pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Excel's header and footer margin, in inches.
constexpr double kDefaultHeaderMargin = 0.3;
// The merged areas a sheet counts fit in 16 bits in libxlsxwriter.
constexpr uint16_t kMaxMergeCount = UINT16_MAX;

QString Attr(const QXmlStreamReader& r, const char* name) { return XmlssAttr(r.attributes(), QLatin1StringView(name)); }

int IntAttr(const QXmlStreamReader& r, const char* name, int fallback) {
  bool ok = false;
  const int v = Attr(r, name).toInt(&ok);
  return ok ? v : fallback;
}

QByteArray Utf8(const QString& s) { return s.toUtf8(); }

// A part of a merged area in a later row, padded with formatted blanks
// when that row is written.
struct RPad {
  lxw_col_t first;
  lxw_col_t last;
  lxw_format* format;
};

// Print titles or print area given by a defined name, applied once the
// sheet exists.
struct RPrintName {
  QString sheet;
  QString name;
  QString ref;
};

// The sheet a reference like "=Sheet!R3" or "='A B'!C1:C2" names, and the
// reference after the "!".
bool SplitSheetRef(const QString& refersTo, QString& sheet, QString& ref) {
  QString t = refersTo.trimmed();
  if (t.startsWith(QLatin1Char('='))) t.remove(0, 1);
  const qsizetype bang = t.lastIndexOf(QLatin1Char('!'));
  if (bang < 0) return false;
  sheet = t.left(bang);
  if (sheet.size() >= 2 && sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\''))) {
    sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  }
  ref = t.mid(bang + 1);
  return true;
}

// What a quick look through the workbook's lines finds of each
// worksheet before it is read: its row breaks (they come after a sheet's
// rows, too late to start its further parts) and about how many rows it
// has. The engine writes each sheet's start and its breaks on lines of
// their own. A workbook written otherwise answers no breaks here; its
// sheets then keep at most Excel's limit of breaks.
struct RSheetScan {
  std::vector<lxw_row_t> breaks;
  qint64 rows = 0;
};

// The first place of pattern in buf from at, or -1 (glibc's memmem, many
// times faster than a byte-by-byte matcher over a workbook of a year).
qsizetype Find(const QByteArray& buf, const QByteArray& pattern, qsizetype at) {
  if (at >= buf.size()) return -1;
  const void* hit = ::memmem(buf.constData() + at, static_cast<size_t>(buf.size() - at), pattern.constData(),
                             static_cast<size_t>(pattern.size()));
  return hit == nullptr ? -1 : static_cast<const char*>(hit) - buf.constData();
}

// countRows: whether the rows are counted too.
std::vector<RSheetScan> ScanSheets(const QString& path, bool countRows) {
  static const QByteArray sheetStart("<Worksheet ");
  static const QByteArray breakRow("<RowBreak><Row>");
  static const QByteArray rowStart("<Row ");
  // Read in blocks; the bytes after the last whole match are carried
  // over, enough for a tag and its row number.
  constexpr qint64 kBlock = qint64(256) << 10;
  constexpr qsizetype kCarry = 64;
  std::vector<RSheetScan> out;
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return out;
  QByteArray buf;
  for (bool last = false; !last;) {
    const QByteArray more = in.read(kBlock);
    last = more.isEmpty();
    buf.append(more);
    const qsizetype usable = last ? buf.size() : std::max<qsizetype>(0, buf.size() - kCarry);
    qsizetype at = 0;
    // The next sheet and break from at, looked for again only once passed.
    qsizetype sheet = Find(buf, sheetStart, 0);
    qsizetype brk = Find(buf, breakRow, 0);
    for (;;) {
      if (sheet >= 0 && sheet < at) sheet = Find(buf, sheetStart, at);
      if (brk >= 0 && brk < at) brk = Find(buf, breakRow, at);
      const qsizetype next = sheet < 0 ? brk : brk < 0 ? sheet : std::min(sheet, brk);
      // The rows before the next sheet or break belong to the sheet read.
      const qsizetype rowsTo = next < 0 || next >= usable ? usable : next;
      for (qsizetype r = countRows ? Find(buf, rowStart, at) : -1; r >= 0 && r < rowsTo;
           r = Find(buf, rowStart, r + 1)) {
        if (!out.empty()) ++out.back().rows;
      }
      if (next < 0 || next >= usable) break;
      if (next == sheet) {
        out.emplace_back();
        at = sheet + 1;
        continue;
      }
      const qsizetype from = brk + breakRow.size();
      const qsizetype end = buf.indexOf('<', from);
      bool ok = false;
      const uint row = end < 0 ? 0 : buf.mid(from, end - from).toUInt(&ok);
      if (ok && row > 0 && !out.empty()) out.back().breaks.push_back(row);
      at = from;
    }
    buf.remove(0, usable);  // a match begun before usable ends within the carry
  }
  return out;
}

// A row line of a sheet written without the XML reader is not of the form
// that needs none: the workbook is converted again the general way.
struct TNotSimpleRow {};

// The attributes of a <Row> or <Cell> the converter reads, found in one
// look over the element's attributes; the views stay valid while this
// lives.
struct RElementAttrs {
  explicit RElementAttrs(const QXmlStreamReader& r) : all(r.attributes()) {
    for (const QXmlStreamAttribute& at : all) {
      const QStringView n = at.name();
      const QStringView v = at.value();
      if (n == QLatin1String("Index")) {
        index = v;
      } else if (n == QLatin1String("StyleID")) {
        styleId = v;
      } else if (n == QLatin1String("MergeAcross")) {
        mergeAcross = v;
      } else if (n == QLatin1String("MergeDown")) {
        mergeDown = v;
      } else if (n == QLatin1String("Formula")) {
        formula = v;
      } else if (n == QLatin1String("Height")) {
        height = v;
      } else if (n == QLatin1String("Hidden")) {
        hidden = v;
      }
    }
  }
  static int Int(QStringView v, int fallback) {
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : fallback;
  }
  QXmlStreamAttributes all;
  QStringView index, styleId, mergeAcross, mergeDown, formula, height, hidden;
};

// The ss:Type of a <Data>; None for a cell without one.
enum class EDataType { None, Number, DateTime, Boolean, String };

EDataType DataType(const QXmlStreamReader& r) {
  for (const QXmlStreamAttribute& at : r.attributes()) {
    if (at.name() != QLatin1String("Type")) continue;
    const QStringView v = at.value();
    if (v == QLatin1String("Number")) return EDataType::Number;
    if (v == QLatin1String("DateTime")) return EDataType::DateTime;
    if (v == QLatin1String("Boolean")) return EDataType::Boolean;
    return EDataType::String;
  }
  return EDataType::String;
}

QString WriteFailedReason(int error, const char* library = nullptr);

class TConverter {
 public:
  // lines and bodies: the sheets marked fast in fastSheets have their
  // rows queued by lines and written into bodies; both null otherwise.
  TConverter(QXmlStreamReader& reader, lxw_workbook* workbook, const QString& xmlPath, const RXlsxOptions& options,
             std::vector<RSheetScan> scan, std::vector<bool> fastSheets, TRowLineDevice* lines, TDeflatedBodies* bodies,
             QFile* aside)
      : r_(reader),
        wb_(workbook),
        xmlPath_(xmlPath),
        options_(options),
        styles_(workbook),
        scan_(std::move(scan)),
        fastSheets_(std::move(fastSheets)),
        lines_(lines),
        asideReader_(aside != nullptr ? std::make_unique<TAsideReader>(*aside) : nullptr),
        bodies_(bodies) {}

  // The rows written as text, by the package member of their worksheet.
  const std::map<QByteArray, RDeflatedBody>& Bodies() const { return written_; }

  void Run() {
    // One root element; nothing is read after it.
    if (!r_.readNextStartElement() || r_.name() != QLatin1String("Workbook")) {
      if (r_.hasError()) Damaged(r_.errorString());
      Damaged(QStringLiteral("Workbook がありません"));
    }
    ReadWorkbook();
    if (r_.hasError()) Damaged(r_.errorString());
    if (sheets_ == 0) Damaged(QStringLiteral("シートがありません"));
    ApplyPrintNames();
  }

  // Throws when a row could not be written out: constant-memory mode
  // writes the rows into temporary files through stdio without looking at
  // the answer, so a full disk shows only in the files' error state.
  void CheckRowsWritten(const QString& xlsxPath) const {
    for (lxw_worksheet* ws : worksheets_) {
      FILE* rows = ws->optimize_tmpfile;
      if (rows == nullptr) continue;
      errno = 0;
      if (std::fflush(rows) != 0 || std::ferror(rows)) throw TQZWriteError(xlsxPath, WriteFailedReason(errno));
    }
  }

 private:
  [[noreturn]] void Damaged(const QString& why) {
    throw TQZWriteError(xmlPath_,
                        QStringLiteral("ワークブックが壊れています(%1行目: %2)").arg(r_.lineNumber()).arg(why));
  }

  void ReadWorkbook() {
    while (r_.readNextStartElement()) {
      const auto n = r_.name();
      if (n == QLatin1String("Styles")) {
        ReadStyles();
      } else if (n == QLatin1String("Names")) {
        ReadNames(QString());
      } else if (n == QLatin1String("Worksheet")) {
        ReadWorksheet();
      } else {
        r_.skipCurrentElement();
      }
    }
  }

  void ReadStyles() {
    while (r_.readNextStartElement()) {
      if (r_.name() != QLatin1String("Style")) {
        r_.skipCurrentElement();
        continue;
      }
      const QString id = Attr(r_, "ID");
      RXmlssStyle s;
      s.parent = Attr(r_, "Parent");
      while (r_.readNextStartElement()) {
        const auto n = r_.name();
        if (n == QLatin1String("Font")) {
          s.font = r_.attributes();
        } else if (n == QLatin1String("Alignment")) {
          s.alignment = r_.attributes();
        } else if (n == QLatin1String("Interior")) {
          s.interior = r_.attributes();
        } else if (n == QLatin1String("NumberFormat")) {
          s.numberFormat = Attr(r_, "Format");
        } else if (n == QLatin1String("Borders")) {
          QHash<QString, QXmlStreamAttributes> borders;
          while (r_.readNextStartElement()) {
            if (r_.name() == QLatin1String("Border")) borders.insert(Attr(r_, "Position"), r_.attributes());
            r_.skipCurrentElement();
          }
          s.borders = borders;
          continue;
        }
        r_.skipCurrentElement();
      }
      styles_.Add(id, std::move(s));
    }
  }

  // Defined names; sheet is empty for the workbook's own.
  void ReadNames(const QString& sheet) {
    while (r_.readNextStartElement()) {
      if (r_.name() == QLatin1String("NamedRange")) {
        const QString name = Attr(r_, "Name");
        const QString refersTo = Attr(r_, "RefersTo");
        if (name == QLatin1String("Print_Titles") || name == QLatin1String("Print_Area")) {
          QString target, ref;
          if (SplitSheetRef(refersTo, target, ref))
            printNames_.push_back({sheet.isEmpty() ? target : sheet, name, ref});
        } else if (!name.isEmpty() && !refersTo.isEmpty()) {
          const QString qualified = sheet.isEmpty() ? name : QLatin1Char('\'') + sheet + QStringLiteral("'!") + name;
          // A name Excel does not accept is left out: it only names cells.
          workbook_define_name(wb_, Utf8(qualified).constData(), Utf8(R1C1ToA1(refersTo, 0, 0)).constData());
        }
      }
      r_.skipCurrentElement();
    }
  }

  QString SheetName(const QString& wanted) {
    QString name = wanted;
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.replace(bad, QStringLiteral("_"));
    if (name.isEmpty()) name = QStringLiteral("Sheet");
    name = name.left(kMaxSheetName);
    QString tried = name;
    for (int n = 2; workbook_validate_sheet_name(wb_, Utf8(tried).constData()) != LXW_NO_ERROR; ++n) {
      const QString suffix = QStringLiteral("(%1)").arg(n);
      tried = name.left(kMaxSheetName - suffix.size()) + suffix;
    }
    return tried;
  }

  void ReadWorksheet() {
    const QString name = SheetName(Attr(r_, "Name"));
    sheetName_ = name;
    parts_.clear();
    sheetSetup_.clear();
    pageSetup_.clear();
    const std::vector<lxw_row_t> known = sheets_ < static_cast<int>(scan_.size())
                                             ? scan_[static_cast<size_t>(sheets_)].breaks
                                             : std::vector<lxw_row_t>{};
    fast_ = lines_ != nullptr && sheets_ < static_cast<int>(fastSheets_.size()) &&
            fastSheets_[static_cast<size_t>(sheets_)];
    fastStyles_.clear();
    splits_.clear();
    // A printed page more than Excel's limit of breaks in a sheet starts a
    // further sheet, "name(2)" and on, so that every page keeps its break.
    for (size_t i = LXW_BREAKS_MAX; i < known.size(); i += LXW_BREAKS_MAX + 1) splits_.push_back(known[i]);
    nextSplit_ = 0;
    rowBase_ = 0;
    ++sheets_;
    AddPart(name);
    nextRow_ = 0;
    defaultRowHeight_ = LXW_DEF_ROW_HEIGHT;
    columnStyles_.clear();
    pads_.clear();
    breaks_.clear();
    while (r_.readNextStartElement()) {
      const auto n = r_.name();
      if (n == QLatin1String("Names")) {
        ReadNames(name);
      } else if (n == QLatin1String("Table")) {
        ReadTable();
      } else if (n == QLatin1String("WorksheetOptions")) {
        ReadOptions();
      } else {
        r_.skipCurrentElement();
      }
    }
    PadThrough(UINT32_MAX);
    EndBody();
    FinishParts();
    ws_ = nullptr;
    fast_ = false;
  }

  // A worksheet for the rows from rowBase_ on, set up as the sheet so far.
  void AddPart(const QString& wanted) {
    const QString name = parts_.empty() ? wanted : SheetName(wanted);
    EndBody();
    ws_ = workbook_add_worksheet(wb_, Utf8(name).constData());
    if (ws_ == nullptr) Damaged(QStringLiteral("シート「%1」を追加できません").arg(name));
    parts_.push_back({ws_, rowBase_});
    worksheets_.push_back(ws_);
    partsOf_[sheetName_].push_back(ws_);
    for (const auto& set : sheetSetup_) set(ws_);
    if (fast_) {
      body_ = RBodyState();
      body_.open = true;
      // libxlsxwriter names the worksheets' members by their order.
      body_.member = QByteArrayLiteral("xl/worksheets/sheet") + QByteArray::number(qsizetype(worksheets_.size())) +
                     QByteArrayLiteral(".xml");
    }
  }

  // Rows from split on go to the next part.
  void StartPart(lxw_row_t split) {
    // A merged area does not reach over a printed page: nothing of it is
    // left for the rows of the next part.
    PadThrough(split - 1);
    pads_.clear();
    rowBase_ = split;
    AddPart(sheetName_ + QStringLiteral("(%1)").arg(parts_.size() + 1));
  }

  // Each part gets the page set-up and its own breaks.
  void FinishParts() {
    for (size_t i = 0; i < parts_.size(); ++i) {
      lxw_worksheet* ws = parts_[i].ws;
      for (const auto& set : pageSetup_) set(ws);
      const lxw_row_t from = parts_[i].base;
      const lxw_row_t to = i + 1 < parts_.size() ? parts_[i + 1].base : LXW_ROW_MAX;
      std::vector<lxw_row_t> breaks;
      for (lxw_row_t b : breaks_) {
        if (b > from && b < to) breaks.push_back(b - from);
      }
      if (breaks.empty()) continue;
      if (breaks.size() > LXW_BREAKS_MAX) breaks.resize(LXW_BREAKS_MAX);
      breaks.push_back(0);
      worksheet_set_h_pagebreaks(ws, breaks.data());
    }
  }

  using TSetter = std::function<void(lxw_worksheet*)>;
  // Set-up every part of the sheet gets: the columns and the default row
  // height as each part is made, the page set-up once the sheet is read.
  // A sheet set-up goes to the part being written at once.
  void Setup(std::vector<TSetter>& list, TSetter set) {
    set(ws_);
    list.push_back(std::move(set));
  }
  void Page(TSetter set) { pageSetup_.push_back(std::move(set)); }
  void Page(void (*set)(lxw_worksheet*)) { pageSetup_.push_back(set); }

  // The row of the current part for a row of the sheet.
  lxw_row_t R(lxw_row_t row) const { return row - rowBase_; }

  void ReadTable() {
    bool ok = false;
    const double h = Attr(r_, "DefaultRowHeight").toDouble(&ok);
    if (ok && h > 0) {
      defaultRowHeight_ = h;
      Setup(sheetSetup_, [h](lxw_worksheet* ws) { worksheet_set_default_row(ws, h, LXW_FALSE); });
    }
    tableStyle_ = Attr(r_, "StyleID");
    int nextCol = 0;
    while (r_.readNextStartElement()) {
      const auto n = r_.name();
      if (n == QLatin1String("Column")) {
        nextCol = ReadColumn(nextCol);
      } else if (n == QLatin1String("Row")) {
        if (fast_) throw TNotSimpleRow();
        ReadRow();
      } else if (n == QLatin1String(kQueuedRowElement) && fast_) {
        ReadQueuedRow();
        r_.skipCurrentElement();
      } else if (n == QLatin1String(kAsideMarkerElement)) {
        ReadAsideRows();
        r_.skipCurrentElement();
      } else {
        r_.skipCurrentElement();
      }
    }
  }

  int ReadColumn(int nextCol) {
    const int first = IntAttr(r_, "Index", nextCol + 1) - 1;
    const int last = first + std::max(0, IntAttr(r_, "Span", 0));
    if (first < 0 || last >= LXW_COL_MAX) Damaged(QStringLiteral("列番号が範囲外です"));
    bool hasWidth = false;
    const double width = Attr(r_, "Width").toDouble(&hasWidth);
    const QString style = Attr(r_, "StyleID");
    lxw_row_col_options opt{};
    opt.hidden = Attr(r_, "Hidden") == QLatin1String("1");
    const uint32_t pixels = hasWidth ? static_cast<uint32_t>(width * kPixelsPerPoint + 0.5) : LXW_DEF_COL_WIDTH_PIXELS;
    lxw_format* format = style.isEmpty() ? nullptr : styles_.Format(style);
    Setup(sheetSetup_, [=](lxw_worksheet* ws) {
      lxw_row_col_options o = opt;
      worksheet_set_column_pixels_opt(ws, static_cast<lxw_col_t>(first), static_cast<lxw_col_t>(last), pixels, format,
                                      &o);
    });
    if (!style.isEmpty()) {
      for (int c = first; c <= last; ++c) columnStyles_.insert(c, style);
    }
    r_.skipCurrentElement();
    return last + 1;
  }

  // Writes the padding of merged areas in the rows up to row.
  void PadThrough(lxw_row_t row) {
    while (!pads_.empty() && pads_.begin()->first <= row) {
      const lxw_row_t at = pads_.begin()->first;
      for (const RPad& p : pads_.begin()->second) {
        for (lxw_col_t c = p.first; c <= p.last; ++c) {
          if (fast_) {
            TextRowAt(at);
            TextBlank(c, p.format);
          } else {
            worksheet_write_blank(ws_, R(at), c, p.format);
          }
        }
      }
      pads_.erase(pads_.begin());
    }
  }

  void ReadRow() {
    // The attributes are looked at once per element: a year's books hold
    // millions of cells.
    const RElementAttrs a(r_);
    const int index = a.Int(a.index, static_cast<int>(nextRow_) + 1) - 1;
    if (index < static_cast<int>(nextRow_) || index >= static_cast<int>(LXW_ROW_MAX)) {
      Damaged(QStringLiteral("行番号が前の行以前か範囲外です"));
    }
    const auto row = static_cast<lxw_row_t>(index);
    while (nextSplit_ < splits_.size() && row >= splits_[nextSplit_]) StartPart(splits_[nextSplit_++]);
    PadThrough(row);
    bool hasHeight = false;
    const double height = a.height.toDouble(&hasHeight);
    const QString rowStyle = a.styleId.toString();
    const bool hidden = a.hidden == QLatin1String("1");
    if (hasHeight || !rowStyle.isEmpty() || hidden) {
      lxw_row_col_options opt{};
      opt.hidden = hidden;
      worksheet_set_row_opt(ws_, R(row), hasHeight ? height : defaultRowHeight_,
                            rowStyle.isEmpty() ? nullptr : styles_.Format(rowStyle), &opt);
    }
    int col = 0;
    while (r_.readNextStartElement()) {
      if (r_.name() == QLatin1String("Cell")) {
        col = ReadCell(row, col, rowStyle);
      } else {
        r_.skipCurrentElement();
      }
    }
    nextRow_ = row + 1;
    if (++rows_ % kXlsxStepRows == 0 && options_.step) options_.step();
  }

  // --- rows written as text ------------------------------------------------
  // In a fast sheet every row comes as a queued line, taken apart without
  // the reader, and its cells are written as sheet XML text into the
  // part's body; libxlsxwriter writes the rest of the sheet around an
  // empty <sheetData/>. The cells and rows are those ReadRow and ReadCell
  // give libxlsxwriter, written as it writes them in constant-memory mode.

  void ReadQueuedRow() { TextRowLine(lines_->TakeRowLine()); }

  // The rows a marker names in the aside file; only a fast sheet takes
  // them, the general way reads the workbook with them put back.
  void ReadAsideRows() {
    if (!fast_ || asideReader_ == nullptr) throw TNotSimpleRow();
    bool offsetOk = false;
    bool bytesOk = false;
    const qint64 offset = Attr(r_, "Offset").toLongLong(&offsetOk);
    const qint64 bytes = Attr(r_, "Bytes").toLongLong(&bytesOk);
    if (!offsetOk || !bytesOk || offset < 0 || bytes < 0) Damaged(QStringLiteral("行の位置が読めません"));
    asideReader_->ForEachRow(offset, bytes, [this](const RAsideRow& row) { TextAsideRow(row); });
  }

  // A shape of the aside file taken apart once: its rows, and which cells'
  // data are which values. A shape whose marks stand anywhere else has its
  // values put in and its lines taken apart row by row.
  struct RShapeCell {
    int cell;
    int value;
  };
  struct RShape {
    bool direct = true;
    std::vector<RXmlssRowBytes> rows;
    std::vector<std::vector<RShapeCell>> values;  // by row
  };

  static bool HasMark(const std::string& text) { return text.find(kValueMarkStart) != std::string::npos; }

  // The value a cell's whole text marks, or -1 when it is no mark.
  static int MarkedValue(const std::string& text) {
    qsizetype n = 0;
    return IsValueMark(text, n) && n <= INT_MAX ? static_cast<int>(n) : -1;
  }

  RShape& ShapeOf(const RAsideRow& row) {
    const auto known = asideShapes_.find(row.shapeOffset);
    if (known != asideShapes_.end()) return known->second;
    RShape shape;
    ForEachLine(row.shape, [&](QByteArrayView line) {
      if (!shape.direct) return;
      RXmlssRowBytes parsed;
      std::vector<RShapeCell> values;
      if (!LooksLikeRowLine(line) || !ParseXmlssRowLine(line, parsed) || HasMark(parsed.styleId)) {
        shape.direct = false;
        return;
      }
      for (int i = 0; i < parsed.count; ++i) {
        const RXmlssCellBytes& c = parsed.cells[static_cast<size_t>(i)];
        const int value = MarkedValue(c.text);
        if (HasMark(c.styleId) || HasMark(c.formula) || c.hasFormula || (value < 0 && HasMark(c.text)) ||
            value >= static_cast<int>(row.values.size())) {
          shape.direct = false;
          return;
        }
        if (value >= 0) values.push_back({i, value});
      }
      shape.rows.push_back(std::move(parsed));
      shape.values.push_back(std::move(values));
    });
    if (asideShapes_.size() >= kAsideShapesKept) asideShapes_.clear();
    return asideShapes_.emplace(row.shapeOffset, std::move(shape)).first->second;
  }

  template <class TLine>
  static void ForEachLine(QByteArrayView text, TLine line) {
    while (!text.isEmpty()) {
      qsizetype lf = text.indexOf('\n');
      if (lf < 0) lf = text.size();
      QByteArrayView one = text.first(lf);
      if (one.endsWith('\r')) one.chop(1);
      if (!one.trimmed().isEmpty()) line(one);
      text = text.sliced(std::min(text.size(), lf + 1));
    }
  }

  void TextAsideRow(const RAsideRow& row) {
    RShape& shape = ShapeOf(row);
    if (!shape.direct) {
      shapedText_.resize(0);
      if (!AppendShapedRow(shapedText_, row.shape, row.values)) Damaged(QStringLiteral("行のファイルが壊れています"));
      ForEachLine(shapedText_, [this](QByteArrayView line) {
        if (!LooksLikeRowLine(line)) throw TNotSimpleRow();
        TextRowLine(line);
      });
      return;
    }
    for (size_t i = 0; i < shape.rows.size(); ++i) {
      RXmlssRowBytes& r = shape.rows[i];
      for (const RShapeCell& v : shape.values[i]) {
        std::string& text = r.cells[static_cast<size_t>(v.cell)].text;
        text.clear();
        if (!DecodeXmlText(row.values[static_cast<size_t>(v.value)], text)) throw TNotSimpleRow();
      }
      TextRow(r);
    }
  }

  void TextRowLine(QByteArrayView line) {
    if (!ParseXmlssRowLine(line, lineRow_)) throw TNotSimpleRow();
    TextRow(lineRow_);
  }

  void TextRow(const RXmlssRowBytes& a) {
    const int index = a.index > 0 ? a.index - 1 : static_cast<int>(nextRow_);
    if (index < static_cast<int>(nextRow_) || index >= static_cast<int>(LXW_ROW_MAX)) {
      Damaged(QStringLiteral("行番号が前の行以前か範囲外です"));
    }
    const auto row = static_cast<lxw_row_t>(index);
    while (nextSplit_ < splits_.size() && row >= splits_[nextSplit_]) StartPart(splits_[nextSplit_++]);
    PadThrough(row);
    const QString rowStyle = a.styleId.empty() ? QString() : QString::fromStdString(a.styleId);
    TextRowAt(row);
    if (a.hasHeight || !rowStyle.isEmpty() || a.hidden) {
      body_.rowHasOptions = true;
      body_.rowHeight = a.hasHeight ? a.height : defaultRowHeight_;
      body_.rowXf = rowStyle.isEmpty() ? 0 : XfOf(styles_.Format(rowStyle));
      body_.rowHidden = a.hidden;
    }
    int col = 0;
    for (int i = 0; i < a.count; ++i) col = TextCell(row, col, a.cells[static_cast<size_t>(i)], a.styleId, rowStyle);
    nextRow_ = row + 1;
    if (++rows_ % kXlsxStepRows == 0 && options_.step) options_.step();
  }

  // libxlsxwriter hashes a format's properties on every look-up of a
  // format that duplicates another one: each format's index is kept here.
  int XfOf(lxw_format* format) {
    if (format == nullptr) return -1;
    const auto known = xfOf_.constFind(format);
    if (known != xfOf_.constEnd()) return *known;
    const int xf = lxw_format_get_xf_index(format);
    xfOf_.insert(format, xf);
    return xf;
  }

  // The style index of a cell in a fast sheet: its own style (OwnStyle),
  // else its row's, column's or table's, the last of each column kept.
  int CellXf(int col, const std::string& own, const std::string& rowStyleBytes, const QString& rowStyle) {
    if (!own.empty()) return OwnStyle(own).xf;
    if (static_cast<size_t>(col) >= fastStyles_.size()) fastStyles_.resize(static_cast<size_t>(col) + 1);
    RFastStyle& last = fastStyles_[static_cast<size_t>(col)];
    if (last.known && last.rowStyle == rowStyleBytes) return last.xf;
    last.known = true;
    last.rowStyle = rowStyleBytes;
    last.xf = XfOf(FormatIn(col, CellStyle({}, rowStyle, col)));
    return last.xf;
  }

  // A cell's own style: the same whatever its row and column. A year's
  // rows name a handful of styles millions of times.
  struct ROwnStyle {
    lxw_format* format = nullptr;
    int xf = -1;
  };
  const ROwnStyle& OwnStyle(const std::string& id) {
    const auto known = ownStyles_.find(id);
    if (known != ownStyles_.end()) return known->second;
    ROwnStyle style;
    style.format = styles_.Format(QString::fromStdString(id));
    style.xf = XfOf(style.format);
    return ownStyles_.emplace(id, style).first->second;
  }

  // The row of the sheet the cells written next belong to.
  void TextRowAt(lxw_row_t row) {
    if (body_.rowOpen && body_.row == row) return;
    FlushTextRow();
    body_.rowOpen = true;
    body_.row = row;
    body_.rowNumber = R(row) + 1;
    body_.rowNumberText = NumberText(body_.rowNumber);
    body_.rowHasOptions = false;
    body_.rowXf = 0;
    body_.rowHidden = false;
    body_.cells.clear();
    body_.spans.clear();
  }

  // A whole number as text, for the many attributes of a sheet's cells.
  static std::string NumberText(uint64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return std::string(digits, end);
  }
  const std::string& XfText(int xf) {
    if (static_cast<size_t>(xf) >= xfTexts_.size()) xfTexts_.resize(static_cast<size_t>(xf) + 1);
    std::string& text = xfTexts_[static_cast<size_t>(xf)];
    if (text.empty()) text = NumberText(static_cast<uint64_t>(xf));
    return text;
  }

  // Starts a cell of the open row: "<c r=.. s=.." (type) left open.
  std::string& StartCell(lxw_col_t col, int xf) {
    std::string& out = body_.cells;
    body_.spans.push_back({col, out.size(), 0});
    out += "<c r=\"";
    AppendColumnName(out, col);
    out += body_.rowNumberText;
    out += '"';
    if (xf > 0) {
      out += " s=\"";
      out += XfText(xf);
      out += '"';
    }
    return out;
  }
  void EndCell() { body_.spans.back().end = body_.cells.size(); }

  void TextBlank(lxw_col_t col, lxw_format* format) { TextBlankXf(col, XfOf(format)); }
  void TextBlankXf(lxw_col_t col, int xf) {
    if (xf < 0) return;  // libxlsxwriter leaves out a blank without a format
    StartCell(col, xf) += "/>";
    EndCell();
  }
  void TextNumber(lxw_col_t col, int xf, QByteArrayView number) {
    std::string& out = StartCell(col, xf);
    out += "><v>";
    out.append(number.data(), static_cast<size_t>(number.size()));
    out += "</v></c>";
    EndCell();
  }
  void TextString(lxw_col_t col, int xf, QByteArrayView text) {
    std::string& out = StartCell(col, xf);
    out += HasOuterSpace(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
    AppendXmlText(out, text);
    out += "</t></is></c>";
    EndCell();
  }
  void TextDouble(lxw_col_t col, int xf, double value) {
    char number[32];
    std::snprintf(number, sizeof number, "%.16g", value);
    TextNumber(col, xf, number);
  }

  // A cell of a fast sheet, as ReadCell writes it.
  int TextCell(lxw_row_t row, int nextCol, const RXmlssCellBytes& a, const std::string& rowStyleBytes,
               const QString& rowStyle) {
    const int col = a.index > 0 ? a.index - 1 : nextCol;
    const int across = std::max(0, a.across);
    const int down = std::max(0, a.down);
    if (col < nextCol - 1 || col < 0 || col + across >= LXW_COL_MAX ||
        row + static_cast<lxw_row_t>(down) >= LXW_ROW_MAX) {
      Damaged(QStringLiteral("列番号が範囲外です"));
    }
    const int xf = CellXf(col, a.styleId, rowStyleBytes, rowStyle);
    const auto c = static_cast<lxw_col_t>(col);
    if (a.hasFormula) {
      const QByteArray formula = R1C1ToA1(QString::fromStdString(a.formula), static_cast<int>(R(row)), col).toUtf8();
      std::string& out = StartCell(c, std::max(0, xf));
      out += " t=\"str\"><f>";
      AppendXmlText(out, formula.startsWith('=') ? QByteArrayView(formula).sliced(1) : QByteArrayView(formula));
      out += "</f><v></v></c>";
      EndCell();
    } else if (a.type == EXmlssData::None) {
      TextBlankXf(c, xf);
    } else {
      TextValue(c, std::max(0, xf), xf, a.type, a.text);
    }
    if (across > 0 || down > 0) {
      const auto lastCol = static_cast<lxw_col_t>(col + across);
      const auto lastRow = row + static_cast<lxw_row_t>(down);
      AddMerge(R(row), c, R(lastRow), lastCol);
      lxw_format* format =
          !a.styleId.empty() ? OwnStyle(a.styleId).format : FormatIn(col, CellStyle({}, rowStyle, col));
      for (lxw_col_t x = c + 1; x <= lastCol; ++x) TextBlankXf(x, xf);
      for (lxw_row_t y = row + 1; y <= lastRow; ++y) pads_[y].push_back({c, lastCol, format});
    }
    return col + across + 1;
  }

  // WriteValue for a fast sheet; blankXf is -1 for a cell without a format.
  void TextValue(lxw_col_t col, int xf, int blankXf, EXmlssData type, QByteArrayView value) {
    const QByteArrayView trimmed = QByteArrayView(value).trimmed();
    if (type == EXmlssData::Number) {
      if (IsPlainInteger(trimmed)) {
        TextNumber(col, xf, trimmed);
        return;
      }
      bool ok = false;
      const double d = QString::fromUtf8(trimmed).toDouble(&ok);
      if (ok) {
        TextDouble(col, xf, d);
      } else if (trimmed.isEmpty()) {
        TextBlankXf(col, blankXf);
      } else {
        TextString(col, xf, value);
      }
    } else if (type == EXmlssData::DateTime) {
      const QDateTime t = QDateTime::fromString(QString::fromUtf8(trimmed), Qt::ISODateWithMs);
      if (!t.isValid()) {
        TextString(col, xf, value);
        return;
      }
      const QDate d = t.date();
      const QTime tm = t.time();
      lxw_datetime dt{d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second() + tm.msec() / 1000.0};
      TextDouble(col, xf, lxw_datetime_to_excel_datetime(&dt));
    } else if (type == EXmlssData::Boolean) {
      std::string& out = StartCell(col, xf);
      out += trimmed != "0" && !trimmed.isEmpty() ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
      EndCell();
    } else if (value.isEmpty()) {
      TextBlankXf(col, blankXf);
    } else {
      TextString(col, xf, value);
    }
  }

  // Digits with an optional minus, no leading zero and few enough to be
  // exact as a double: written as they are, which is what "%.16g" gives.
  static bool IsPlainInteger(QByteArrayView t) {
    constexpr qsizetype kExactDigits = 15;
    const qsizetype from = t.startsWith('-') ? 1 : 0;
    const qsizetype digits = t.size() - from;
    if (digits <= 0 || digits > kExactDigits) return false;
    if (t[from] == '0' && (digits > 1 || from > 0)) return false;
    for (qsizetype i = from; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
    }
    return true;
  }

  // Writes the open row: its cells in column order, a later cell in a
  // column taking the place of an earlier one.
  void FlushTextRow() {
    if (!body_.rowOpen) return;
    body_.rowOpen = false;
    if (body_.spans.empty() && !body_.rowHasOptions) return;
    // The row is put together apart and appended to the body at once.
    std::string& out = rowText_;
    out.clear();
    out += "<row r=\"";
    out += body_.rowNumberText;
    out += '"';
    const bool custom = body_.rowHasOptions && body_.rowHeight != defaultRowHeight_;
    if (body_.rowHasOptions && body_.rowXf > 0) {
      out += " s=\"";
      out += XfText(body_.rowXf);
      out += "\" customFormat=\"1\"";
    }
    if (custom) {
      if (body_.rowHeight != heightOfText_ || heightText_.empty()) {
        char height[32];
        std::snprintf(height, sizeof height, "%.16g", body_.rowHeight);
        heightText_ = height;
        heightOfText_ = body_.rowHeight;
      }
      out += " ht=\"";
      out += heightText_;
      out += '"';
    }
    if (body_.rowHidden) out += " hidden=\"1\"";
    if (custom) out += " customHeight=\"1\"";
    body_.minRow = std::min(body_.minRow, body_.rowNumber);
    body_.maxRow = std::max(body_.maxRow, body_.rowNumber);
    if (body_.spans.empty()) {
      out += "/>";
      GatherRow();
      return;
    }
    out += '>';
    auto& spans = body_.spans;
    const bool ordered =
        std::is_sorted(spans.begin(), spans.end(), [](const RSpan& x, const RSpan& y) { return x.col <= y.col; }) &&
        std::adjacent_find(spans.begin(), spans.end(), [](const RSpan& x, const RSpan& y) { return x.col == y.col; }) ==
            spans.end();
    if (ordered) {
      out += body_.cells;
    } else {
      std::stable_sort(spans.begin(), spans.end(), [](const RSpan& x, const RSpan& y) { return x.col < y.col; });
      for (size_t i = 0; i < spans.size(); ++i) {
        if (i + 1 < spans.size() && spans[i + 1].col == spans[i].col) continue;
        out.append(body_.cells, spans[i].begin, spans[i].end - spans[i].begin);
      }
    }
    body_.minCol = std::min<int>(body_.minCol, spans.front().col);
    body_.maxCol = std::max<int>(body_.maxCol, spans.back().col);
    out += "</row>";
    GatherRow();
  }

  void GatherRow() {
    bodies_->Text().append(rowText_.data(), static_cast<qsizetype>(rowText_.size()));
    bodies_->Gathered();
  }

  // Ends the body of the part being written, if any.
  void EndBody() {
    if (!body_.open) return;
    FlushTextRow();
    RDeflatedBody done = bodies_->End();
    if (body_.maxRow > 0 && body_.maxCol >= 0) {
      QByteArray first, last;
      AppendColumnName(first, body_.minCol);
      first += QByteArray::number(body_.minRow);
      AppendColumnName(last, body_.maxCol);
      last += QByteArray::number(body_.maxRow);
      done.dimension = first == last ? first : first + ':' + last;
    }
    written_[body_.member] = done;
    body_ = RBodyState();
  }

  QStringView CellStyle(QStringView own, const QString& rowStyle, int col) const {
    if (!own.isEmpty()) return own;
    if (!rowStyle.isEmpty()) return rowStyle;
    const auto column = columnStyles_.constFind(col);
    return column == columnStyles_.constEnd() || column->isEmpty() ? QStringView(tableStyle_) : QStringView(*column);
  }

  void AddMerge(lxw_row_t r1, lxw_col_t c1, lxw_row_t r2, lxw_col_t c2) {
    // libxlsxwriter's own merge writes its blanks at once, into later rows
    // too, which constant-memory mode cannot take before the rows between
    // are written; the area is listed here and padded row by row.
    auto* m = static_cast<lxw_merged_range*>(calloc(1, sizeof(lxw_merged_range)));
    if (m == nullptr) throw std::bad_alloc();
    m->first_row = r1;
    m->first_col = c1;
    m->last_row = r2;
    m->last_col = c2;
    STAILQ_INSERT_TAIL(ws_->merged_ranges, m, list_pointers);
    if (ws_->merged_range_count < kMaxMergeCount) ++ws_->merged_range_count;
  }

  // The format of a style id in a column: the rows of a book repeat
  // their columns' styles, so the one last used in each column is kept.
  lxw_format* FormatIn(int col, QStringView id) {
    if (static_cast<size_t>(col) >= lastInColumn_.size()) lastInColumn_.resize(static_cast<size_t>(col) + 1);
    RColumnFormat& last = lastInColumn_[static_cast<size_t>(col)];
    if (last.format == nullptr || last.id != id) {
      last.format = styles_.Format(id);
      last.id = id.toString();
    }
    return last.format;
  }

  // The text of the element the reader stands on with that of its
  // children, into text_ (its buffer is kept from cell to cell); the
  // reader ends on the element's end.
  void ReadText() {
    text_.resize(0);
    for (int depth = 0;;) {
      switch (r_.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference: text_.append(r_.text()); break;
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement:
          if (depth-- == 0) return;
          break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument: return;
        default: break;
      }
    }
  }

  // text as UTF-8 for libxlsxwriter, in a buffer kept from cell to cell.
  const char* Utf8Of(QStringView text) {
    utf8_.resize(text.size() * 3 + 1);
    char* end = utf8Encoder_.appendToBuffer(utf8_.data(), text);
    *end = '\0';
    return utf8_.constData();
  }

  int ReadCell(lxw_row_t row, int nextCol, const QString& rowStyle) {
    const RElementAttrs a(r_);
    const int col = a.Int(a.index, nextCol + 1) - 1;
    const int across = std::max(0, a.Int(a.mergeAcross, 0));
    const int down = std::max(0, a.Int(a.mergeDown, 0));
    if (col < nextCol - 1 || col < 0 || col + across >= LXW_COL_MAX ||
        row + static_cast<lxw_row_t>(down) >= LXW_ROW_MAX) {
      Damaged(QStringLiteral("列番号が範囲外です"));
    }
    lxw_format* format = FormatIn(col, CellStyle(a.styleId, rowStyle, col));
    const auto c = static_cast<lxw_col_t>(col);
    EDataType type = EDataType::None;
    while (r_.readNextStartElement()) {
      if (r_.name() == QLatin1String("Data")) {
        type = DataType(r_);
        ReadText();
      } else {
        r_.skipCurrentElement();
      }
    }
    if (!a.formula.isEmpty()) {
      // Without a computed value: LibreOffice computes the cell on opening
      // (a cached value would be shown as it is), Excel computes the whole
      // workbook as the file asks.
      worksheet_write_formula_str(
          ws_, R(row), c, Utf8(R1C1ToA1(a.formula.toString(), static_cast<int>(R(row)), col)).constData(), format, "");
    } else if (type == EDataType::None) {
      worksheet_write_blank(ws_, R(row), c, format);
    } else {
      WriteValue(R(row), c, type, text_, format);
    }
    if (across > 0 || down > 0) {
      const auto lastCol = static_cast<lxw_col_t>(col + across);
      const auto lastRow = row + static_cast<lxw_row_t>(down);
      AddMerge(R(row), c, R(lastRow), lastCol);
      for (lxw_col_t x = c + 1; x <= lastCol; ++x) worksheet_write_blank(ws_, R(row), x, format);
      for (lxw_row_t y = row + 1; y <= lastRow; ++y) pads_[y].push_back({c, lastCol, format});
    }
    return col + across + 1;
  }

  void WriteValue(lxw_row_t row, lxw_col_t col, EDataType type, QStringView value, lxw_format* format) {
    const QStringView trimmed = value.trimmed();
    if (type == EDataType::Number) {
      bool ok = false;
      const double d = trimmed.toDouble(&ok);
      if (ok) {
        worksheet_write_number(ws_, row, col, d, format);
      } else if (trimmed.isEmpty()) {
        worksheet_write_blank(ws_, row, col, format);
      } else {
        worksheet_write_string(ws_, row, col, Utf8Of(value), format);
      }
    } else if (type == EDataType::DateTime) {
      const QDateTime t = QDateTime::fromString(trimmed.toString(), Qt::ISODateWithMs);
      if (!t.isValid()) {
        worksheet_write_string(ws_, row, col, Utf8Of(value), format);
        return;
      }
      const QDate d = t.date();
      const QTime tm = t.time();
      lxw_datetime dt{d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second() + tm.msec() / 1000.0};
      worksheet_write_datetime(ws_, row, col, &dt, format);
    } else if (type == EDataType::Boolean) {
      worksheet_write_boolean(ws_, row, col, trimmed != QLatin1String("0") && !trimmed.isEmpty(), format);
    } else if (value.isEmpty()) {
      worksheet_write_blank(ws_, row, col, format);
    } else {
      worksheet_write_string(ws_, row, col, Utf8Of(value), format);
    }
  }

  // <WorksheetOptions>: the page set-up, the row breaks and the view.
  void ReadOptions() {
    bool fit = false;
    int fitWidth = 1;
    int fitHeight = 1;
    int freezeRows = 0;
    int freezeCols = 0;
    bool frozen = false;
    bool screenGrid = true;
    bool printGrid = false;
    while (r_.readNextStartElement()) {
      const auto n = r_.name();
      if (n == QLatin1String("PageSetup")) {
        ReadPageSetup();
      } else if (n == QLatin1String("FitToPage")) {
        fit = true;
        r_.skipCurrentElement();
      } else if (n == QLatin1String("Print")) {
        while (r_.readNextStartElement()) {
          const auto p = r_.name();
          const QString text = r_.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
          if (p == QLatin1String("PaperSizeIndex")) {
            const auto paper = static_cast<uint8_t>(text.toInt());
            Page([paper](lxw_worksheet* ws) { worksheet_set_paper(ws, paper); });
          }
          if (p == QLatin1String("FitWidth")) fitWidth = text.toInt();
          if (p == QLatin1String("FitHeight")) fitHeight = text.toInt();
          if (p == QLatin1String("Scale") && text.toInt() > 0) {
            const auto scale = static_cast<uint16_t>(text.toInt());
            Page([scale](lxw_worksheet* ws) { worksheet_set_print_scale(ws, scale); });
          }
          if (p == QLatin1String("Gridlines")) printGrid = true;
        }
      } else if (n == QLatin1String("PageBreaks")) {
        ReadBreaks();
      } else if (n == QLatin1String("DoNotDisplayGridlines")) {
        screenGrid = false;
        r_.skipCurrentElement();
      } else if (n == QLatin1String("FreezePanes")) {
        frozen = true;
        r_.skipCurrentElement();
      } else if (n == QLatin1String("SplitHorizontal")) {
        freezeRows = r_.readElementText().trimmed().toInt();
      } else if (n == QLatin1String("SplitVertical")) {
        freezeCols = r_.readElementText().trimmed().toInt();
      } else if (n == QLatin1String("Zoom")) {
        const int zoom = r_.readElementText().trimmed().toInt();
        if (zoom >= 10 && zoom <= 400) {
          Page([zoom](lxw_worksheet* ws) { worksheet_set_zoom(ws, static_cast<uint16_t>(zoom)); });
        }
      } else if (n == QLatin1String("Visible")) {
        if (r_.readElementText().trimmed() != QLatin1String("SheetVisible")) Page(worksheet_hide);
      } else {
        r_.skipCurrentElement();
      }
    }
    if (!screenGrid || printGrid) {
      const lxw_gridlines grid = screenGrid  ? LXW_SHOW_ALL_GRIDLINES
                                 : printGrid ? LXW_SHOW_PRINT_GRIDLINES
                                             : LXW_HIDE_ALL_GRIDLINES;
      Page([grid](lxw_worksheet* ws) { worksheet_gridlines(ws, grid); });
    }
    if (fit) {
      Page([fitWidth, fitHeight](lxw_worksheet* ws) {
        worksheet_fit_to_pages(ws, static_cast<uint16_t>(fitWidth), static_cast<uint16_t>(fitHeight));
      });
    }
    if (frozen && (freezeRows > 0 || freezeCols > 0)) {
      Page([freezeRows, freezeCols](lxw_worksheet* ws) {
        worksheet_freeze_panes(ws, static_cast<lxw_row_t>(freezeRows), static_cast<lxw_col_t>(freezeCols));
      });
    }
  }

  void ReadPageSetup() {
    double left = -1, right = -1, top = -1, bottom = -1;
    while (r_.readNextStartElement()) {
      const auto n = r_.name();
      if (n == QLatin1String("Layout")) {
        const QString orientation = Attr(r_, "Orientation");
        if (orientation == QLatin1String("Landscape")) Page(worksheet_set_landscape);
        if (orientation == QLatin1String("Portrait")) Page(worksheet_set_portrait);
        if (Attr(r_, "CenterHorizontal") == QLatin1String("1")) Page(worksheet_center_horizontally);
        if (Attr(r_, "CenterVertical") == QLatin1String("1")) Page(worksheet_center_vertically);
        const int start = IntAttr(r_, "StartPageNumber", 0);
        if (start > 0) Page([start](lxw_worksheet* ws) { worksheet_set_start_page(ws, static_cast<uint16_t>(start)); });
      } else if (n == QLatin1String("Header") || n == QLatin1String("Footer")) {
        const QString data = Attr(r_, "Data");
        bool ok = false;
        const double margin = Attr(r_, "Margin").toDouble(&ok);
        if (!data.isEmpty()) {
          lxw_header_footer_options opt{};
          opt.margin = ok && margin > 0 ? margin : kDefaultHeaderMargin;
          const QByteArray text = Utf8(data);
          if (n == QLatin1String("Header")) {
            Page([text, opt](lxw_worksheet* ws) {
              lxw_header_footer_options o = opt;
              worksheet_set_header_opt(ws, text.constData(), &o);
            });
          } else {
            Page([text, opt](lxw_worksheet* ws) {
              lxw_header_footer_options o = opt;
              worksheet_set_footer_opt(ws, text.constData(), &o);
            });
          }
        }
      } else if (n == QLatin1String("PageMargins")) {
        auto margin = [&](const char* name) {
          bool ok = false;
          const double v = Attr(r_, name).toDouble(&ok);
          return ok ? v : -1;
        };
        left = margin("Left");
        right = margin("Right");
        top = margin("Top");
        bottom = margin("Bottom");
      }
      r_.skipCurrentElement();
    }
    Page([=](lxw_worksheet* ws) { worksheet_set_margins(ws, left, right, top, bottom); });
  }

  void ReadBreaks() {
    while (r_.readNextStartElement()) {
      if (r_.name() != QLatin1String("RowBreaks")) {
        r_.skipCurrentElement();
        continue;
      }
      while (r_.readNextStartElement()) {
        if (r_.name() != QLatin1String("RowBreak")) {
          r_.skipCurrentElement();
          continue;
        }
        while (r_.readNextStartElement()) {
          if (r_.name() == QLatin1String("Row")) {
            bool ok = false;
            const int at = r_.readElementText().trimmed().toInt(&ok);
            if (ok && at > 0) breaks_.push_back(static_cast<lxw_row_t>(at));
          } else {
            r_.skipCurrentElement();
          }
        }
      }
    }
  }

  void ApplyPrintNames() {
    for (const RPrintName& p : printNames_) {
      for (lxw_worksheet* ws : partsOf_.value(p.sheet)) ApplyPrintName(p, ws);
    }
  }

  void ApplyPrintName(const RPrintName& p, lxw_worksheet* ws) {
    static const QRegularExpression rows(QStringLiteral("^R(\\d+)(?::R(\\d+))?$"));
    static const QRegularExpression cols(QStringLiteral("^C(\\d+)(?::C(\\d+))?$"));
    static const QRegularExpression area(QStringLiteral("^R(\\d+)C(\\d+):R(\\d+)C(\\d+)$"));
    {
      for (const QString& part : p.ref.split(QLatin1Char(','))) {
        QString sheet, ref = part.trimmed();
        if (ref.contains(QLatin1Char('!'))) SplitSheetRef(ref, sheet, ref);
        const auto n = [](const QRegularExpressionMatch& m, int i, int fallback) {
          return m.captured(i).isEmpty() ? fallback : m.captured(i).toInt() - 1;
        };
        if (const auto m = rows.match(ref); m.hasMatch()) {
          const int first = n(m, 1, 0);
          if (p.name == QLatin1String("Print_Titles")) {
            worksheet_repeat_rows(ws, static_cast<lxw_row_t>(first), static_cast<lxw_row_t>(n(m, 2, first)));
          } else {
            worksheet_print_area(ws, static_cast<lxw_row_t>(first), 0, static_cast<lxw_row_t>(n(m, 2, first)),
                                 LXW_COL_MAX - 1);
          }
        } else if (const auto m = cols.match(ref); m.hasMatch()) {
          const int first = n(m, 1, 0);
          if (p.name == QLatin1String("Print_Titles")) {
            worksheet_repeat_columns(ws, static_cast<lxw_col_t>(first), static_cast<lxw_col_t>(n(m, 2, first)));
          } else {
            worksheet_print_area(ws, 0, static_cast<lxw_col_t>(first), LXW_ROW_MAX - 1,
                                 static_cast<lxw_col_t>(n(m, 2, first)));
          }
        } else if (const auto m = area.match(ref); m.hasMatch() && p.name == QLatin1String("Print_Area")) {
          worksheet_print_area(ws, static_cast<lxw_row_t>(n(m, 1, 0)), static_cast<lxw_col_t>(n(m, 2, 0)),
                               static_cast<lxw_row_t>(n(m, 3, 0)), static_cast<lxw_col_t>(n(m, 4, 0)));
        }
      }
    }
  }

  QXmlStreamReader& r_;
  lxw_workbook* wb_;
  QString xmlPath_;
  const RXlsxOptions& options_;
  TXlsxStyles styles_;
  lxw_worksheet* ws_ = nullptr;
  QString sheetName_;
  int sheets_ = 0;
  lxw_row_t nextRow_ = 0;
  double defaultRowHeight_ = LXW_DEF_ROW_HEIGHT;
  QString tableStyle_;
  QHash<int, QString> columnStyles_;
  struct RColumnFormat {
    QString id;
    lxw_format* format = nullptr;
  };
  std::vector<RColumnFormat> lastInColumn_;  // by column, across sheets
  QString text_;                             // the text of the cell being read
  QByteArray utf8_;
  QStringEncoder utf8Encoder_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  std::map<lxw_row_t, std::vector<RPad>> pads_;
  std::vector<lxw_row_t> breaks_;
  std::vector<RPrintName> printNames_;
  // The parts of the sheet being read: its worksheet and first row each.
  struct RPart {
    lxw_worksheet* ws;
    lxw_row_t base;
  };
  std::vector<RPart> parts_;
  QHash<QString, std::vector<lxw_worksheet*>> partsOf_;  // by the sheet's name
  std::vector<lxw_worksheet*> worksheets_;               // every one made
  std::vector<TSetter> sheetSetup_;
  std::vector<TSetter> pageSetup_;
  // Fast sheets: the scan of each sheet, which ones are fast, where their
  // row lines and their bodies go, and the sheet now read.
  std::vector<RSheetScan> scan_;
  std::vector<bool> fastSheets_;
  TRowLineDevice* lines_ = nullptr;
  std::unique_ptr<TAsideReader> asideReader_;       // the rows the workbook's markers name, if any
  std::unordered_map<qint64, RShape> asideShapes_;  // by their records' offsets
  QByteArray shapedText_;
  TDeflatedBodies* bodies_ = nullptr;
  bool fast_ = false;
  RXmlssRowBytes lineRow_;
  struct RFastStyle {
    bool known = false;
    std::string rowStyle;
    int xf = 0;
  };
  std::vector<RFastStyle> fastStyles_;  // by column, within the sheet
  std::vector<std::string> xfTexts_;    // by style index, once written
  std::string rowText_;
  std::string heightText_;  // of the last custom row height written
  double heightOfText_ = 0;
  std::unordered_map<std::string, ROwnStyle> ownStyles_;
  QHash<lxw_format*, int> xfOf_;
  struct RSpan {
    lxw_col_t col;
    size_t begin;
    size_t end;
  };
  // The body of the part being written and its open row.
  struct RBodyState {
    bool open = false;
    QByteArray member;
    bool rowOpen = false;
    lxw_row_t row = 0;
    lxw_row_t rowNumber = 0;  // 1-based, within the part
    std::string rowNumberText;
    bool rowHasOptions = false;
    double rowHeight = 0;
    int rowXf = 0;
    bool rowHidden = false;
    std::string cells;
    std::vector<RSpan> spans;
    lxw_row_t minRow = LXW_ROW_MAX;
    lxw_row_t maxRow = 0;
    int minCol = LXW_COL_MAX;
    int maxCol = -1;
  };
  RBodyState body_;
  std::map<QByteArray, RDeflatedBody> written_;
  // The breaks of each sheet known before reading (ScanSheets), the rows
  // where the parts of the current sheet begin, and the part now written.
  std::vector<lxw_row_t> splits_;
  size_t nextSplit_ = 0;
  lxw_row_t rowBase_ = 0;
  long long rows_ = 0;
};

// Why writing the .xlsx failed, for the user: errno when the system gave
// one (a full disk, a file too large), else libxlsxwriter's own words.
QString WriteFailedReason(int error, const char* library) {
  QString why = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString();
  if (library != nullptr)
    why = why.isEmpty() ? QString::fromUtf8(library) : QString::fromUtf8(library) + QStringLiteral(": ") + why;
  return QStringLiteral("書き込めません。ディスクの空きが足りないかもしれません(%1)").arg(why);
}

// Frees a workbook that was not closed (a failed or stopped conversion).
struct TWorkbookHolder {
  lxw_workbook* wb = nullptr;
  ~TWorkbookHolder() {
    if (wb != nullptr) lxw_workbook_free(wb);
  }
};

}  // namespace

namespace {

// A temporary file of libxlsxwriter's or of the bodies', in the folder of
// temporary files, else beside the workbook.
std::unique_ptr<QTemporaryFile> ScratchFile(const RXlsxOptions& options, const QString& xlsxPath, const char* kind) {
  const QString folder = options.tempFolder.isEmpty() ? QFileInfo(xlsxPath).absolutePath() : options.tempFolder;
  auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.tallyo-") + QLatin1String(kind) +
                                               QStringLiteral("-XXXXXX"));
  if (!file->open()) throw TQZWriteError(xlsxPath, file->errorString());
  return file;
}

void Convert(const QString& xmlPath, const QString& xlsxPath, const RXlsxOptions& options, bool allowFast) {
  std::unique_ptr<QFile> aside;
  if (!options.asideRows.isEmpty()) {
    aside = std::make_unique<QFile>(options.asideRows);
    if (!aside->open(QIODevice::ReadOnly)) throw TQZWriteError(options.asideRows, aside->errorString());
  }
  // The general way reads the rows put aside in their places.
  std::unique_ptr<QTemporaryFile> expanded;
  if (aside && !allowFast) {
    expanded = ScratchFile(options, xlsxPath, "full");
    ExpandAsideRows(xmlPath, *aside, *expanded);
    expanded->close();
    aside.reset();
  }
  const QString readPath = expanded ? expanded->fileName() : xmlPath;
  QFile in(readPath);
  if (!in.open(QIODevice::ReadOnly)) throw TQZWriteError(xmlPath, in.errorString());
  std::vector<RSheetScan> scan = ScanSheets(readPath, allowFast && options.fastSheetRows > 0);
  std::vector<bool> fastSheets;
  bool anyFast = false;
  for (const RSheetScan& s : scan) {
    const bool fast = allowFast && options.fastSheetRows >= 0 && s.rows >= options.fastSheetRows;
    fastSheets.push_back(fast);
    anyFast = anyFast || fast;
  }
  // With fast sheets libxlsxwriter writes the frame of the package, their
  // rows go into the bodies file, and the two make the package at the end.
  std::unique_ptr<TRowLineDevice> lines;
  std::unique_ptr<QTemporaryFile> frame;
  std::unique_ptr<QTemporaryFile> bodyFile;
  std::unique_ptr<TDeflatedBodies> bodies;
  QString written = xlsxPath;
  if (anyFast) {
    lines = std::make_unique<TRowLineDevice>(in, fastSheets);
    lines->open(QIODevice::ReadOnly);
    frame = ScratchFile(options, xlsxPath, "frame");
    frame->close();
    written = frame->fileName();
    bodyFile = ScratchFile(options, xlsxPath, "rows");
    bodies = std::make_unique<TDeflatedBodies>(*bodyFile);
  }
  QXmlStreamReader reader(anyFast ? static_cast<QIODevice*>(lines.get()) : &in);
  const QByteArray tmp = QFile::encodeName(options.tempFolder);
  lxw_workbook_options opt{};
  opt.constant_memory = LXW_TRUE;
  opt.tmpdir = options.tempFolder.isEmpty() ? nullptr : const_cast<char*>(tmp.constData());
  TWorkbookHolder holder;
  holder.wb = workbook_new_opt(QFile::encodeName(written).constData(), &opt);
  if (holder.wb == nullptr) throw TQZWriteError(xlsxPath, QStringLiteral("ワークブックを作成できません"));
  TConverter converter(reader, holder.wb, xmlPath, options, std::move(scan), fastSheets, lines.get(), bodies.get(),
                       aside.get());
  converter.Run();
  if (in.error() != QFileDevice::NoError) throw TQZWriteError(xmlPath, in.errorString());
  converter.CheckRowsWritten(xlsxPath);
  if (const QString why = AddXlsxCharts(holder.wb, options.charts); !why.isEmpty()) {
    throw TQZWriteError(xlsxPath, why);
  }
  lxw_workbook* wb = holder.wb;
  holder.wb = nullptr;  // workbook_close frees it, whatever it answers
  errno = 0;
  const lxw_error err = workbook_close(wb);
  if (err != LXW_NO_ERROR) throw TQZWriteError(xlsxPath, WriteFailedReason(errno, lxw_strerror(err)));
  if (anyFast) RepackXlsx(written, xlsxPath, converter.Bodies(), *bodyFile);
}

}  // namespace

void ConvertXmlssToXlsx(const QString& xmlPath, const QString& xlsxPath, const RXlsxOptions& options) {
  try {
    try {
      Convert(xmlPath, xlsxPath, options, true);
    } catch (const TNotSimpleRow&) {
      Convert(xmlPath, xlsxPath, options, false);
    }
  } catch (const TQZWriteError& e) {
    // The temporary files of the fast way are part of writing the .xlsx.
    if (e.File() == xmlPath || e.File() == xlsxPath) throw;
    throw TQZWriteError(xlsxPath, e.Reason());
  }
}

namespace {

// Why the finished .xlsx could not take the place of the file of its name.
QString ReplaceFailedReason(int error) {
  return QStringLiteral(
             "前のファイルを置き換えられません。ほかのプログラムで開いているか、同じ名前のフォルダーがあります(%1)")
      .arg(QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

void WriteXlsxFile(const QString& xmlPath, const QString& xlsxPath, bool keepBackup, const RXlsxOptions& options) {
  const QFileInfo target(xlsxPath);
  // A link at the output name could lead the backup outside the folder.
  if (!StaysInside(xlsxPath, target.absolutePath())) throw TQZWriteError(xlsxPath, LinkOutsideRefusal(xlsxPath));
  // The temporary name is reserved in the target's folder so that the
  // rename at the end stays on one file system.
  QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName() +
                         QStringLiteral("-XXXXXX.xlsx"));
  if (!reserve.open()) throw TQZWriteError(xlsxPath, reserve.errorString());
  const QString temporary = reserve.fileName();
  reserve.close();
  try {
    try {
      ConvertXmlssToXlsx(xmlPath, temporary, options);
    } catch (const TQZWriteError& e) {
      // The user knows the file by its final name.
      if (e.File() != temporary) throw;
      throw TQZWriteError(xlsxPath, e.Reason());
    }
    // The temporary file was made private; the workbook gets the
    // permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(temporary).constData(), 0666 & ~mask);
    if (keepBackup && QFileInfo::exists(xlsxPath)) KeepBackupOf(xlsxPath);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(xlsxPath).constData()) != 0) {
      throw TQZWriteError(xlsxPath, ReplaceFailedReason(errno));
    }
    reserve.setAutoRemove(false);
  } catch (...) {
    QFile::remove(temporary);
    throw;
  }
}
