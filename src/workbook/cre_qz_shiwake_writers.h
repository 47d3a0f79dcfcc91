// The sheet writers of the journal workbook (family TSWKReadWrite): the
// journal, the general ledger in its standard and balance forms, the trial
// balance, and the two writers that remove the ledger sheet of the form not
// printed. Each is created with the output folder and the finished layout,
// driven through one ReadWrite (workbook mode) or ReadNext (file mode), then
// freed; the layout must outlive it. Single thread.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "workbook/cre_qz_shiwake_data.h"
#include "workbook/qz_aoiro_writers.h"
#include "workbook/qz_row_plan.h"
#include "workbook/qz_sectioned_writer.h"
#include "workbook/tallyo_read_write.h"

// A sectioned sheet of the journal workbook generated from the layout: the
// rows are written one by one through sections compiled once
// (TQZRowPlan), so no more than a row's text is held at a time.
class TSWKSectioned : public TQZSectioned {
 public:
  TSWKSectioned(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout, const RQZPeriod& period,
                int sections, const QString& fileName);

 protected:
  void PostRW(bool& rbErrBrk, QString& rsFName) override;
  // The texts of a row's cells.
  QString Number(int value);          // "" for 0
  QString Count(int value);           // "0" for 0
  QString Amount(Money value) const;  // "" for kNoAmount
  QString PageRef(int page);          // "ゝ", "" or the page
  QString Escaped(TTextId id) const { return Esc(layout_.Text(id)); }
  void WriteRow(const TQZRowPlan& plan, const QString* values);

  const TShiwakeLayout& layout_;
  const RQZPeriod& period_;

 private:
  QString fileName_;
  std::vector<QString> numbers_;
};

class TSWKRW仕訳帳 : public TSWKSectioned {
 public:
  TSWKRW仕訳帳(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout, const RQZPeriod& period);

 protected:
  void Generate() override;
};

class TSWKRW総勘定標準式 : public TSWKSectioned {
 public:
  TSWKRW総勘定標準式(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout, const RQZPeriod& period);

 protected:
  void Generate() override;

 private:
  void AppendHalf(QByteArray& out, const RSoukanjyoRec& r, ESide side);
  QString Heading(const RSoukanKamokuInfRec& a) const;
  TQZRowPlan top_, bottom_, slash_, blank_, normal_, next_, last_;
};

class TSWKRW総勘定残高式 : public TSWKSectioned {
 public:
  TSWKRW総勘定残高式(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout, const RQZPeriod& period);

 protected:
  void Generate() override;

 private:
  QString Heading(const RSoukanKamokuInfRec& a) const;
};

class TSWKRW合計残高試算表 : public TSWKSectioned {
 public:
  TSWKRW合計残高試算表(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                       const RQZPeriod& period);

 protected:
  void Generate() override;
};

// The template states of a sheet's removal.
enum class ESheetRemovalState : quint8 {
  ToSheet = 0,     // copying up to the sheet's start tag
  InSheet = 1,     // dropping the sheet up to its end tag
  AfterSheet = 2,  // copying the rest
};

// Removes one sheet with its tags from the workbook.
class TSWKRWシート削除 : public TQZStateWriter<ESheetRemovalState> {
 public:
  TSWKRWシート削除(TQZOutput& output, const QString& psDName);

 protected:
  ESheetRemovalState FirstState() override { return ESheetRemovalState::ToSheet; }
  void OnState(ESheetRemovalState& state) override;
};

using TSWKRW総勘定残高シート削除 = TSWKRWシート削除;
using TSWKRW総勘定標準シート削除 = TSWKRWシート削除;
