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
#include "workbook/tallyo_read_write.h"

// The sections of the first receivables/payables (or bill) sheet of a run,
// kept for the second one, whose sheet in the workbook template is an
// empty pair of tags.
struct RHojyoSavedSections {
  bool mb有効 = false;
  QString msHedBuf;
  QString msFotBuf;
  QStringList sections;
};

class THCRWriter : public THCRReadWrite {
 public:
  // saved: the run's record for this sheet family, or nullptr.
  THCRWriter(TQZOutput& output, const QString& psDName, const THojyoLayout& layout, RHojyoSavedSections* saved);
  // The sheet of the workbook (the pair's sheets share one).
  static QString SheetName(EHojyoBook which);
  // The file-mode template and output file names.
  static QString TemplateName(EHojyoBook which);
  static QString FileName(EHojyoBook which);
  // Whether the book was written: false when the template had no sheet
  // (workbook mode) or no sections for it.
  bool Generated() const { return generated_; }

 protected:
  quint8 InitRW() override;
  void OnStat(quint8& state) override;
  void PostRW(bool& rbErrBrk, QString& rsFName) override;

 private:
  void Generate();
  void GenerateBills();
  QString Heading(const RHChoKamokuInfRec& a) const;
  QString Row(const RHChoRec& r) const;
  bool StoreSection();
  int SectionCount() const;

  const THojyoLayout& layout_;
  RHojyoSavedSections* saved_;
  QString sBuf;
  QString sHedBuf;
  QString sFotBuf;
  QStringList sections_;
  bool generated_ = false;
};

// Drops every sheet of the four whose start tag is still in the workbook.
class TTHCR対象外シート削除 : public THCRReadWrite {
 public:
  using THCRReadWrite::THCRReadWrite;

 protected:
  void OnStat(quint8& state) override;
};
