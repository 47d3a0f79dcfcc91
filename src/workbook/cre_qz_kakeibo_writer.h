// The household book's writer (family TQZKReadWrite): for every chosen
// entry it lays out the entry's books and writes them, in workbook mode as
// one worksheet per entry of the family workbook "家計簿.xml" (the sheet
// "家計簿" of the template is the pattern), in file mode as one file per
// entry ("家計簿.XLS" for "(総合)", "[user]家計簿.XLS" otherwise).
//
// In a workbook every page heading but the first starts a printed page
// (row breaks in the sheet's options), so that a printed page is a page of
// the book.
//
// A user name goes into a sheet name and a file name made safe: characters
// a sheet or file name cannot hold become their full-width forms, a sheet
// name is cut to its longest allowed length and made unique, and both are
// escaped for the template's markup.
//
// An entry that cannot be laid out or written is reported and skipped; the
// others are written. Esc stops the run (TQZEscaped). Created for one run
// and driven through one ReadWrite (workbook mode) or ReadNext (file mode);
// the book must outlive it. Single thread.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "workbook/cre_qz_kakeibo_data.h"
#include "workbook/qz_sectioned_writer.h"
#include "workbook/tallyo_read_write.h"

class TQZK家計簿 : public TQZSectioned {
 public:
  // lists: the entries' voucher lists (KakeiboVoucherLists).
  TQZK家計簿(TQZOutput& output, const QString& psDName, TBook& book, const QStringList& entries,
             const std::vector<std::vector<RIDDenpyo*>>& lists, const RKakeiboParams& params);

  static QString SheetName();     // "家計簿"
  static QString TemplateName();  // "$家計簿.XLS"
  // The output file of an entry in file mode.
  static QString FileName(const QString& entry);
  // The longest sheet name a workbook may hold.
  static constexpr int kMaxSheetName = 31;
  // An entry's user text made a sheet name (not yet escaped).
  static QString SheetNameOf(const QString& userText);

  // The entries that could not be written.
  const QStringList& Failed() const { return failed_; }

 protected:
  ESectionedState FirstState() override;
  void PostRW(bool& rbErrBrk, QString& rsFName) override;
  void Generate() override;

 private:
  // Lays out entry i; false (reported) when that failed.
  bool Lay(int i, std::unique_ptr<TKakeiboLayout>& layout, const QString& file);
  // Writes entry i; answers the name of its sheet (in file mode its user
  // text).
  QString WriteEntry(int i, const TKakeiboLayout& layout);
  // Rows are counted so that, in a workbook, every page heading after the
  // first starts a printed page (the sheet's row breaks).
  void WriteRows(const QString& text);
  void WritePageHeading(const QString& heading);
  QString WithPageBreaks(const QString& footer) const;
  QString UniqueSheetName(const QString& userText);
  QString Heading(const TKakeiboLayout& layout, const RHChoKamokuInfRec& a, const QStringList& columns) const;
  QString Row(const RHChoRec& r, const QStringList& columns, std::vector<Money>& totals) const;
  void Report(const QString& entry, const QString& file, const QString& reason);

  TBook& book_;
  QStringList entries_;
  const std::vector<std::vector<RIDDenpyo*>>& lists_;
  RKakeiboParams params_;
  QSet<QString> sheetNames_;
  QStringList failed_;
  int rowsWritten_ = 0;
  QList<int> pageBreaks_;  // 0-based rows that start a printed page
};
