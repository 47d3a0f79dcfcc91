// The seven sheet writers of the blue-return linkage workbook (family
// TAOReadWrite). Each is created with the output folder and its prepared
// figures, driven through one ReadWrite or ReadNext, then freed. The data
// they are given must outlive them. Single thread.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "workbook/qz_aoiro_data.h"
#include "workbook/qz_sectioned_writer.h"
#include "workbook/tallyo_read_write.h"

// The period texts of the output dialog.
struct RQZPeriod {
  QString msNenDo;      // lsNenDo, for example "令和7"
  QString msKisyu;      // lsKisyu, first month
  QString msKimatsu;    // lsKimatsu, last month
  QString msKmMatsuBi;  // lsKmMatsuBi, last day of the last month
};

// The template states of the opening and closing balance sheet: its three
// tables (the assets, the other assets' rows, the liabilities) and, in a
// workbook, the block of row numbers, each a section after a stretch
// copied.
enum class EAssetsState : quint8 {
  Rest = 2,           // copying the rest
  ToAssets = 4,       // copying up to the assets section
  Assets = 5,         // collecting the assets section
  ToOtherAssets = 6,  // copying up to the other assets' row
  OtherAssets = 7,    // collecting that row
  ToLiabilities = 8,  // copying up to the liabilities section
  Liabilities = 9,    // collecting the liabilities section
  ToRowNumbers = 10,  // workbook mode: copying up to the row-number block
  RowNumbers = 11,    // collecting that block
};

class TAORW期首期末資産表 : public TQZStateWriter<EAssetsState> {
 public:
  TAORW期首期末資産表(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period);

 protected:
  EAssetsState FirstState() override;
  void OnState(EAssetsState& state) override;

 private:
  void FillAssets(QString& s) const;
  void FillLiabilities(QString& s) const;
  void WriteLineBlock();

  const RAoiroData& d_;
  const RQZPeriod& period_;
  QString sBuf;
  QStringList cWksLst;  // the lines of the row-number block
  int iRNoCt = 0;
  int iRNoBw = 0;
};

// The template states of the monthly sales: each section's first line is
// written once per month, the rest of the section dropped.
enum class EMonthlyState : quint8 {
  ToSection = 0,    // copying up to a section
  SkipSection = 1,  // dropping the rest of the section
  Row = 4,          // the section's row
};

class TAORW月別売上集計表 : public TQZStateWriter<EMonthlyState> {
 public:
  TAORW月別売上集計表(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period);

 protected:
  EMonthlyState FirstState() override { return EMonthlyState::ToSection; }
  void OnState(EMonthlyState& state) override;

 private:
  const RAoiroData& d_;
  const RQZPeriod& period_;
};

// The template states of the income and inventory breakdown: the heading,
// then the income table and (after its row-number tag) the inventory
// table, each of a row, a row that ends each group of rows and a row after
// the table, every section after a stretch copied.
enum class EBreakdownState : quint8 {
  Rest = 2,                  // copying the rest
  ToHeading = 4,             // copying up to the heading
  Heading = 5,               // collecting the heading
  ToIncomeRow = 6,           // copying up to the income table's row
  IncomeRow = 7,             // collecting that row
  ToIncomeGroupEnd = 8,      // copying up to the row ending a group
  IncomeGroupEnd = 9,        // collecting it; the income table is written
  ToIncomeEnd = 10,          // copying up to the row after the table
  IncomeEnd = 11,            // collecting that row
  ToInventoryTable = 12,     // copying up to the inventory table's row-number tag
  InventoryRow = 13,         // collecting the inventory table's row
  ToInventoryGroupEnd = 14,  // copying up to the row ending a group
  InventoryGroupEnd = 15,    // collecting it; the inventory table is written
  ToInventoryEnd = 16,       // copying up to the row after the table (its total)
  InventoryEnd = 17,         // collecting that row
};

class TAORW収入金額棚卸高内訳 : public TQZStateWriter<EBreakdownState> {
 public:
  TAORW収入金額棚卸高内訳(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period);

 protected:
  EBreakdownState FirstState() override;
  void OnState(EBreakdownState& state) override;

 private:
  void Generate(const QString& groupTotal);

  const RAoiroData& d_;
  const RQZPeriod& period_;
  QString sBuf;
  QString sLastKbn;
  QString sBuNor;
  int iRNoCt = 0;
};

// The expense book and the owner's books: sectioned sheets of the linkage
// workbook, generated from its figures (Generate writes the whole sheet in
// workbook mode, every file in file mode).
class TAORWSectioned : public TQZSectioned {
 public:
  TAORWSectioned(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period,
                 int sections);

 protected:
  void PostRW(bool& rbErrBrk, QString& rsFName) override;
  // Workbook mode: the name of a worksheet from free text.
  QString SheetText(const QString& text) const;

  const RAoiroData& d_;
  const RQZPeriod& period_;
};

class TAORW経費帳 : public TAORWSectioned {
 public:
  TAORW経費帳(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period);

 protected:
  void Generate() override;
};

class TAORW事業主帳 : public TAORWSectioned {
 public:
  TAORW事業主帳(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period);

 protected:
  void Generate() override;
};

// How the depreciation statement is printed (XL_PACK_KLIN, XL_SPC_INV_LIN,
// XL_SPC_SYO_LIN).
struct RKsPrintRule {
  bool mbPack = false;
  bool mbSpcInvLin = true;
  bool mbSpcSyoLin = true;
};

// The template states of the depreciation statement: its heading, its row
// and, after the row-number tag, the block of row numbers.
enum class ELedgerState : quint8 {
  Rest = 2,          // copying the rest
  ToHeading = 4,     // copying up to the heading
  Heading = 5,       // collecting the heading
  ToRow = 6,         // copying up to the row
  Row = 7,           // collecting the row; the rows are written
  ToRowNumbers = 8,  // copying up to the row-number tag
  RowNumbers = 9,    // collecting the block of row numbers
};

class TAORW固定資産台帳 : public TQZStateWriter<ELedgerState> {
 public:
  // cWrkKList: the ledger entries with their rows filled for the year.
  TAORW固定資産台帳(TQZOutput& output, const QString& psDName, const std::vector<RKsis>& cWrkKList,
                    const RKsPrintRule& rule, const RQZPeriod& period);

 protected:
  ELedgerState FirstState() override;
  void OnState(ELedgerState& state) override;

 private:
  void WriteRows();
  QString RowOf(const RKsis* entry, int position) const;

  std::vector<const RKsis*> order_;
  std::vector<bool> printed_;
  const RQZPeriod& period_;
  QString sBuf;
  int iRNoCt = 0;
};

// The template states of a sheet filled in one section: the bad-debt
// allowance and the rent table.
enum class EOneSectionState : quint8 {
  Rest = 2,       // copying the rest
  ToSection = 4,  // copying up to the section
  Section = 5,    // collecting the section
};

class TAORW貸倒引当金計算表 : public TQZStateWriter<EOneSectionState> {
 public:
  TAORW貸倒引当金計算表(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period,
                        const TKamokuLst& accounts);

 protected:
  EOneSectionState FirstState() override;
  void OnState(EOneSectionState& state) override;

 private:
  void Fill(QString& s) const;

  const RAoiroData& d_;
  const RQZPeriod& period_;
  const TKamokuLst& accounts_;
  QString sBuf;
};

// The rent table of the statement pages (workbook mode only; the file mode
// has no statement pages): ${YachinShiharai} and ${YachinKeihi} of its
// section receive the rent of the year and its business share, as figures
// in the table's input cells, so that the user may correct them. A
// workbook without the section's tags is written unchanged.
class TAORWRentBreakdown : public TQZStateWriter<EOneSectionState> {
 public:
  static const QString kSheet;    // the section's tag name
  static const QString kAccount;  // the rent account the table reports

  TAORWRentBreakdown(TQZOutput& output, const QString& psDName, const RRentFigures& figures);

 protected:
  EOneSectionState FirstState() override;
  void OnState(EOneSectionState& state) override;

 private:
  RRentFigures figures_;
  QString sBuf;
};

// Whether a ledger entry is printed on the statement.
bool IsKsPrinted(const RKsis& entry, const RKsPrintRule& rule);
// ScanKasHikDenLstNxtEx: the first voucher of the list whose first line has
// the account on one side; nullptr when none.
const RDenpyo* ScanKasHikDenLstNxtEx(const QVector<RDenpyo>& list, const QString& account, const TKamokuLst& accounts);
// The amount of the item name:amount inside the first "<" ... ">" of an
// allowance voucher's summary; 0 when absent.
Money KasHikItemAmount(const QString& summary, const QString& name);
