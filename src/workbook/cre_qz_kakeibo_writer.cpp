/*
 * Lays out each chosen entry's household books and writes them into the template's sections. Lay
 * builds a fresh TKakeiboLayout per entry, and WriteEntry writes the holder records and then the
 * counterpart records. Each record gets a page heading, its rows with running category totals, and
 * blank rows padding its last page. In file mode PostRW writes one file per entry. In workbook
 * mode Generate writes one uniquely named sheet per entry and, for an .xlsx, adds the month
 * charts. Rows are counted as they are written so that the row numbers where later headings start
 * become row breaks in the footer. A failed entry is reported into failed_ and skipped.
 */
#include "workbook/cre_qz_kakeibo_writer.h"

#include "book/book.h"
#include "core/tallyo_error.h"
#include "core/text_util.h"
#include "workbook/xlsx_month_charts.h"

namespace {

// Ends the page-break block that is inserted into the footer.
const QString kCrLf = QStringLiteral("\r\n");
// A spreadsheet row of a workbook section, and the end of a sheet's
// options, before which the page breaks go.
const QString kRowStart = QStringLiteral("<Row");
const QString kOptionsEnd = QStringLiteral("</WorksheetOptions>");

// The six sections of the sheet, in template order.
enum ESection { ksMidashi, ksNor, ks次ページ, ks末尾合計行, ks区切合計行, ks空行, ksCount };

// Characters a sheet name cannot hold, and their full-width forms; an
// apostrophe would end the quoted sheet name of the print area.
QString SheetSafe(const QString& text) {
  static const std::pair<const char16_t*, const char16_t*> kMap[] = {
      {u"[", u"［"}, {u"]", u"］"}, {u":", u"："},  {u"*", u"＊"},
      {u"?", u"？"}, {u"/", u"／"}, {u"\\", u"￥"}, {u"'", u"’"},
  };
  QString t = text;
  // No full-width target is itself a source character, so the order of the replacements does not
  // matter.
  for (const auto& [from, to] : kMap) t.replace(QString::fromUtf16(from), QString::fromUtf16(to));
  return t;
}

// The whole-book entry keeps its own text; any other entry is bracketed, e.g. "A" becomes "【A】".
QString UserText(const QString& entry) {
  if (entry == KakeiboWholeBookEntry()) return entry;
  return QStringLiteral("【") + entry + QStringLiteral("】");
}

}  // namespace

TQZK家計簿::TQZK家計簿(TQZOutput& output, const QString& psDName, TBook& book, const QStringList& entries,
                       const std::vector<std::vector<RIDDenpyo*>>& lists, const RKakeiboParams& params)
    : TQZSectioned(output, psDName, KakeiboFamily(), ksCount),
      book_(book),
      entries_(entries),
      lists_(lists),
      params_(params) {}

QString TQZK家計簿::SheetName() { return QStringLiteral("家計簿"); }
QString TQZK家計簿::TemplateName() { return QStringLiteral("$家計簿.XLS"); }

// For example, "(総合)" gives "家計簿.XLS" and entry "A" gives "[A]家計簿.XLS", with the entry passed
// through SafeFileName first.
QString TQZK家計簿::FileName(const QString& entry) {
  const QString base = QStringLiteral("家計簿.XLS");
  if (entry == KakeiboWholeBookEntry()) return base;
  return QLatin1Char('[') + SafeFileName(entry) + QLatin1Char(']') + base;
}

QString TQZK家計簿::SheetNameOf(const QString& userText) { return SheetSafe(userText).left(kMaxSheetName); }

// The name is made unique only among the sheets named since FirstState.
QString TQZK家計簿::UniqueSheetName(const QString& userText) {
  QString name = SheetNameOf(userText);
  // Tries "(2)", "(3)" and so on, cutting the base so the name stays within 31 characters; e.g. a
  // 31-character name taken twice becomes its first 28 characters plus "(2)".
  for (int n = 2; sheetNames_.contains(name); ++n) {
    const QString suffix = QStringLiteral("(%1)").arg(n);
    name = SheetNameOf(userText).left(kMaxSheetName - suffix.size()) + suffix;
  }
  sheetNames_.insert(name);
  return name;
}

ESectionedState TQZK家計簿::FirstState() {
  // Cleared at the start of each run, so names from an earlier run do not force suffixes.
  sheetNames_.clear();
  return TQZSectioned::FirstState();
}

void TQZK家計簿::PostRW(bool& rbErrBrk, QString& rsFName) {
  // In workbook mode the entries are written by Generate instead.
  if (WorkbookMode()) return;
  for (int i = 0; i < entries_.size(); ++i) {
    // Set before the layout, so a failed layout is reported against this entry's file.
    rsFName = lsDName + FileName(entries_[i]);
    std::unique_ptr<TKakeiboLayout> layout;
    if (!Lay(i, layout, rsFName)) continue;
    try {
      OpenOutput(rsFName);
      WriteEntry(i, *layout);
      CloseOutput();
    } catch (const TQZWriteError& e) {
      // Releases the failed entry's output state before the next entry opens its own file.
      lcFsWk.reset();
      Report(entries_[i], e.File(), e.Reason());
    }
  }
  // One failed entry marks the run as broken, although the other entries were still written.
  if (!failed_.isEmpty()) rbErrBrk = true;
}

void TQZK家計簿::Generate() {
  std::vector<RKakeiboMonthEntry> months;
  for (int i = 0; i < entries_.size(); ++i) {
    std::unique_ptr<TKakeiboLayout> layout;
    if (!Lay(i, layout, lsDName + lsSrcFName)) continue;
    const QString sheet = WriteEntry(i, *layout);
    // Month data is gathered only for an .xlsx, the only kind that gets charts.
    if (Output().Xlsx()) months.push_back({sheet, KakeiboMonthsOf(*layout)});
  }
  // The .xlsx gets the chart sheets of the entries' months.
  Output().AddXlsxCharts(lsDName + lsSrcFName, HouseholdMonthCharts(months, params_.msNenDo));
}

void TQZK家計簿::Report(const QString& entry, const QString& file, const QString& reason) {
  failed_ << entry;
  Output().ShowError(QZWriteFailedText(file, reason));
}

// Each entry gets a fresh layout. Esc during Build becomes TQZEscaped, which stops the run instead
// of skipping the entry.
bool TQZK家計簿::Lay(int i, std::unique_ptr<TKakeiboLayout>& layout, const QString& file) {
  layout = std::make_unique<TKakeiboLayout>(book_.Accounts(), book_.AiteMap(), params_);
  try {
    if (!layout->Build(book_, lists_[static_cast<size_t>(i)], Output().Progress())) throw TQZEscaped();
  } catch (const ETallyoError& e) {
    Report(entries_[i], file, e.message());
    return false;
  }
  return true;
}

QString TQZK家計簿::WriteEntry(int i, const TKakeiboLayout& layout) {
  Output().Progress().Start(ersSavinESC, 0);
  const QString user = UserText(entries_[i]);
  // In file mode each file holds one sheet, so the user text needs no uniqueness suffix.
  const QString sheet = WorkbookMode() ? UniqueSheetName(user) : user;
  QString head = sHedBuf;
  ReplaceEvery(head, QStringLiteral("KakeiUser"), Esc(sheet));
  Write(head);
  // The row count and the breaks are per sheet; the footer of this sheet uses them.
  pageBreaks_.clear();
  rowsWritten_ = 0;
  // The number of ShisyuKamoku places in the heading section decides how many category columns
  // there are. Extra categories are cut, and 家計その他 takes the last place when it would be cut.
  const int places = static_cast<int>(Section(ksMidashi).count(Placeholder(QStringLiteral("ShisyuKamoku"))));
  const QStringList columns = KakeiboColumns(layout.Categories(), places);
  const int pageRows = layout.Params().rowsPerPage;
  for (const auto* list : {&layout.Holders(), &layout.Counterparts()}) {
    for (const auto& a : *list) {
      const QString heading = Heading(layout, *a, columns);
      // Running category totals, restarted for each record; they fill the carry and total rows.
      std::vector<Money> totals(static_cast<size_t>(columns.size()), 0);
      WritePageHeading(heading);
      int onPage = 0;
      for (const RHChoRec& r : a->mcHCho) {
        // A carry-from-previous-month row opens a new page before it, and a carry-to-next-page row
        // closes its page after it. onPage counts the rows of the current page.
        if (r.LineStat == gslZengetsuKuri) {
          WritePageHeading(heading);
          onPage = 0;
        }
        ++onPage;
        WriteRows(Row(r, columns, totals));
        if (r.LineStat == gslGuiNext) {
          WritePageHeading(heading);
          onPage = 0;
        }
        Step();
      }
      // Pads the record's last page up to rowsPerPage rows; nothing is added when the page is
      // already full.
      for (; onPage < pageRows; ++onPage) WriteRows(Section(ks空行));
    }
  }
  // Row breaks are inserted only in workbook mode.
  Write(WorkbookMode() ? WithPageBreaks(sFotBuf) : sFotBuf);
  return sheet;
}

void TQZK家計簿::WriteRows(const QString& text) {
  // Counts the spreadsheet rows the text adds by its "<Row" openings.
  rowsWritten_ += static_cast<int>(text.count(kRowStart));
  Write(text);
}

void TQZK家計簿::WritePageHeading(const QString& heading) {
  // The first heading of a sheet adds no break. A later heading records its 0-based starting row;
  // e.g. after 60 rows it records 60.
  if (rowsWritten_ > 0) pageBreaks_ << rowsWritten_;
  WriteRows(heading);
}

QString TQZK家計簿::WithPageBreaks(const QString& footer) const {
  const qsizetype at = footer.indexOf(kOptionsEnd);
  // A footer without the options end, or a sheet with no breaks, is returned unchanged.
  if (at < 0 || pageBreaks_.isEmpty()) return footer;
  QString breaks = QStringLiteral("<PageBreaks xmlns=\"urn:schemas-microsoft-com:office:excel\"><RowBreaks>");
  for (int row : pageBreaks_) breaks += QStringLiteral("<RowBreak><Row>%1</Row></RowBreak>").arg(row);
  breaks += QStringLiteral("</RowBreaks></PageBreaks>") + kCrLf;
  return QString(footer).insert(at, breaks);
}

QString TQZK家計簿::Heading(const TKakeiboLayout& layout, const RHChoKamokuInfRec& a,
                            const QStringList& columns) const {
  QString s = Section(ksMidashi);
  ReplaceEvery(s, QStringLiteral("NenDo"), Esc(params_.msNenDo));
  ReplaceFirst(s, QStringLiteral("Kamoku"), Esc(layout.Title(a)));
  ReplaceFirst(s, QStringLiteral("Address"), Esc(a.msAddress));
  ReplaceFirst(s, QStringLiteral("Tel"), Esc(a.msTel));
  // Fills the category places in order, blanking places beyond the columns (value answers an empty
  // string). It stops at the first ReplaceFirst that answers false.
  for (int c = 0; ReplaceFirst(s, QStringLiteral("ShisyuKamoku"), Esc(columns.value(c))); ++c) {
  }
  return s;
}

QString TQZK家計簿::Row(const RHChoRec& r, const QStringList& columns, std::vector<Money>& totals) const {
  // What the category places of the row show.
  enum class ECategories { Own, Totals, Empty };
  ECategories categories = ECategories::Empty;
  QString s;
  switch (r.LineStat) {
    // A blank row carries no values and adds nothing to the totals.
    case gslBlaLin: return Section(ks空行);
    case gslGuiNext:
      s = Section(ks次ページ);
      ReplaceFirst(s, QStringLiteral("Syuunyuu"), r.Kin[hccIn]);
      ReplaceFirst(s, QStringLiteral("ShisyuKei"), r.Kin[hccOut]);
      ReplaceEvery(s, QStringLiteral("Tekiyo"), Esc(r.Tekiyo));
      ReplaceFirst(s, QStringLiteral("Zandaka"), r.ZanKin);
      categories = ECategories::Totals;
      break;
    case gslKugiriKei:
    case gslLastLin:
      s = Section(r.LineStat == gslKugiriKei ? ks区切合計行 : ks末尾合計行);
      ReplaceFirst(s, QStringLiteral("Syuunyuu"), r.Kin[hccIn]);
      ReplaceFirst(s, QStringLiteral("ShisyuKei"), r.Kin[hccOut]);
      categories = ECategories::Totals;
      break;
    default: {
      // Carry-to-next-year and carry-to-next-month rows are shown in red.
      const bool red = r.LineStat == gslJikiKuri || r.LineStat == gslJigetsuKuri;
      s = Section(ksNor);
      ReplaceFirst(s, QStringLiteral("Tsuki"), r.Tsuki);
      ReplaceFirst(s, QStringLiteral("Hi"), r.Hi);
      ReplaceFirst(s, QStringLiteral("Tekiyo"), Esc(r.Tekiyo));
      ReplaceFirst(s, QStringLiteral("Syuunyuu"), r.Kin[hccIn]);
      ReplaceFirst(s, QStringLiteral("ShisyuKei"), r.Kin[hccOut]);
      ReplaceFirst(s, QStringLiteral("Zandaka"), r.ZanKin);
      ReplaceEvery(s, QStringLiteral("TekiStyle"), red ? QStringLiteral("color: red") : QString());
      ReplaceEvery(s, QStringLiteral("FColor"), red ? QStringLiteral("red") : QString());
      // Only a plain posting row shows its own expenditure in a category. A carried-from-page row
      // repeats the totals so far.
      if (r.LineStat == gslNormal) categories = ECategories::Own;
      if (r.LineStat == gslGuiPrev) categories = ECategories::Totals;
      break;
    }
  }
  QStringList values;
  for (size_t c = 0; c < totals.size(); ++c) values << QString();
  if (categories == ECategories::Own) {
    // The column is -1 for a transfer between holders or when there are no columns; such a row
    // leaves every place empty and adds nothing to the totals.
    const int c = KakeiboColumnOf(columns, r);
    if (c >= 0) {
      values[c] = r.Kin[hccOut];
      totals[static_cast<size_t>(c)] += r.amount[hccOut];
    }
  } else if (categories == ECategories::Totals) {
    // Shows the record's totals up to this row, so a page carry row shows what was carried.
    for (size_t c = 0; c < totals.size(); ++c) values[static_cast<qsizetype>(c)] = AmountText(totals[c]);
  }
  // Places beyond the columns are blanked in the same way as in Heading.
  for (int c = 0; ReplaceFirst(s, QStringLiteral("Shisyutsu"), values.value(c)); ++c) {
  }
  return s;
}
