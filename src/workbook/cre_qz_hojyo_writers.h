// The sheet writers of the subsidiary books (family THCRReadWrite): the
// cash book, the deposit book, the receivables/payables book and the bill
// registers, and the writer that drops the sheets a run did not write.
// Each is created with the output folder and a finished layout, driven
// through one ReadWrite (workbook mode) or ReadNext (file mode), then
// freed; the layout and the saved sections must outlive it. Single thread.
#pragma once

#include <QString>
#include <QStringList>

#include "workbook/cre_qz_hojyo_data.h"
#include "workbook/qz_sectioned_writer.h"
#include "workbook/tallyo_read_write.h"

class THCRWriter : public TQZSectioned {
 public:
  // saved: the run's record of the sections of the first receivables/
  // payables (or bill) sheet, kept for the second one, whose sheet in the
  // workbook template is an empty pair of tags; nullptr for the others.
  THCRWriter(TQZOutput& output, const QString& psDName, const THojyoLayout& layout, RQZSavedSections* saved);
  // The sheet of the workbook (the pair's sheets share one).
  static QString SheetName(EHojyoBook which);
  // The file-mode template and output file names.
  static QString TemplateName(EHojyoBook which);
  static QString FileName(EHojyoBook which);
  // Whether the book was written: false when the template had no sheet
  // (workbook mode) or no sections for it.
  bool Generated() const { return generated_; }

 protected:
  void PostRW(bool& rbErrBrk, QString& rsFName) override;
  void Generate() override;

 private:
  void GenerateBills();
  QString Heading(const RHChoKamokuInfRec& a) const;
  QString Row(const RHChoRec& r) const;

  const THojyoLayout& layout_;
  bool generated_ = false;
};

// The template states of the removal of the sheets not written.
enum class EUnwrittenSheetsState : quint8 {
  Copy = 0,     // copying, up to a start tag of one of the sheets
  InSheet = 1,  // dropping that sheet up to its end tag
};

// Drops every sheet of the four whose start tag is still in the workbook.
class TTHCR対象外シート削除 : public TQZStateWriter<EUnwrittenSheetsState> {
 public:
  TTHCR対象外シート削除(TQZOutput& output, const QString& psDName);

 protected:
  EUnwrittenSheetsState FirstState() override { return EUnwrittenSheetsState::Copy; }
  void OnState(EUnwrittenSheetsState& state) override;
};
