// The sectioned sheet writer of every family: a header, a fixed number of
// sections and a footer are collected from the sheet's template, then the
// writer generates the sheet from them.
//
// Workbook mode: the workbook is copied up to the sheet's start tag, the
// header runs up to the first section, the footer from the end of the last
// section up to the sheet's end tag, at which the sheet is generated
// (Generate); the rest of the workbook is copied. File mode: the header
// runs from the template's start, the footer to its end, and the writer
// generates its files once the template has been read (PostRW).
//
// A run may hand the sections of the first sheet it wrote to a later writer
// whose workbook sheet is an empty pair of tags (RQZSavedSections).
//
// The family is data (RQZFamily); single thread; a writer lives for one
// sheet.
#pragma once

#include <QString>
#include <QStringList>

#include "workbook/qz_text.h"
#include "workbook/tallyo_read_write.h"

// The sections a run saved from the first of two sheets that share them.
struct RQZSavedSections {
  bool mb有効 = false;
  QString msHedBuf;
  QString msFotBuf;
  QStringList sections;
};

// The sectioned writer's template states.
enum class ESectionedState : quint8 {
  CopyToSheet = 0,  // workbook mode: copying up to the sheet's start tag
  Footer = 1,       // collecting the footer
  AfterSheet = 2,   // workbook mode: copying the rest of the workbook
  ToSection = 3,    // dropping the lines up to the next section's start tag
  Header = 4,       // collecting the header
  Section = 5,      // collecting a section
};

class TQZSectioned : public TQZStateWriter<ESectionedState> {
 public:
  // sections: how many the template holds. saved: where a run keeps the
  // sections of the first of two sheets sharing them, or nullptr; a
  // writer finding it filled reuses it in workbook mode.
  TQZSectioned(TQZOutput& output, const QString& psDName, const RQZFamily& family, int sections,
               RQZSavedSections* saved = nullptr);

 protected:
  ESectionedState FirstState() override;
  void OnState(ESectionedState& state) override;
  // Writes the whole sheet: in workbook mode where the sheet's end tag is
  // met, in file mode from the writer's PostRW.
  virtual void Generate() = 0;
  // Section i of the template; empty when the template held fewer.
  const QString& Section(int i) const;
  // Whether the template held every section.
  bool HasAllSections() const { return sections_.size() >= sectionCount_; }
  // Workbook mode: the row numbers after the first section's start tag.
  const RTagRowNos& FirstSectionRowNos() const { return firstRowNos_; }

  QString sBuf;
  QString sHedBuf;
  QString sFotBuf;

 private:
  bool StoreSection();  // true when the last section was stored
  bool Reused() const;

  QStringList sections_;
  int sectionCount_;
  RQZSavedSections* saved_;
  RTagRowNos firstRowNos_;
};
