// The seven sheet writers of the blue-return linkage workbook (family
// TAOReadWrite). Each is created with the output folder and its prepared
// figures, driven through one ReadWrite or ReadNext, then freed. The data
// they are given must outlive them. Single thread.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "workbook/qz_aoiro_data.h"
#include "workbook/tallyo_read_write.h"

// The period texts of the output dialog.
struct RQZPeriod {
  QString msNenDo;      // lsNenDo, for example "令和7"
  QString msKisyu;      // lsKisyu, first month
  QString msKimatsu;    // lsKimatsu, last month
  QString msKmMatsuBi;  // lsKmMatsuBi, last day of the last month
};

class TAORW期首期末資産表 : public TAOReadWrite {
 public:
  TAORW期首期末資産表(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period);

 protected:
  quint8 InitRW() override;
  void OnStat(quint8& state) override;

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

class TAORW月別売上集計表 : public TAOReadWrite {
 public:
  TAORW月別売上集計表(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period);

 protected:
  quint8 InitRW() override { return 0; }
  void OnStat(quint8& state) override;

 private:
  const RAoiroData& d_;
  const RQZPeriod& period_;
};

class TAORW収入金額棚卸高内訳 : public TAOReadWrite {
 public:
  TAORW収入金額棚卸高内訳(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period);

 protected:
  quint8 InitRW() override;
  void OnStat(quint8& state) override;

 private:
  void Generate(const QString& groupTotal);

  const RAoiroData& d_;
  const RQZPeriod& period_;
  QString sBuf;
  QString sLastKbn;
  QString sBuNor;
  int iRNoCt = 0;
};

// The expense book and the owner's books share the sectioned frame: a
// header, a fixed number of section buffers and a footer.
class TAORWSectioned : public TAOReadWrite {
 public:
  TAORWSectioned(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period,
                 int sections, bool secondRowNo);

 protected:
  quint8 InitRW() override;
  void OnStat(quint8& state) override;
  void PostRW(bool& rbErrBrk, QString& rsFName) override;
  // Writes the whole sheet (workbook mode) or every file (file mode).
  virtual void Generate() = 0;
  // Workbook mode: the name of a worksheet from free text.
  QString SheetText(const QString& text) const;

  const RAoiroData& d_;
  const RQZPeriod& period_;
  QString sBuf;
  QString sHedBuf;
  QString sFotBuf;
  QStringList sections_;
  int iRNoCt = 0;
  int iRNoBm = 0;

 private:
  bool StoreSection();  // true when the last buffer was filled
  int sectionCount_;
  bool secondRowNo_;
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

class TAORW固定資産台帳 : public TAOReadWrite {
 public:
  // cWrkKList: the ledger entries with their rows filled for the year.
  TAORW固定資産台帳(TQZOutput& output, const QString& psDName, const std::vector<RKsis>& cWrkKList,
                    const RKsPrintRule& rule, const RQZPeriod& period);

 protected:
  quint8 InitRW() override;
  void OnStat(quint8& state) override;

 private:
  void WriteRows();
  QString RowOf(const RKsis* entry, int position) const;

  std::vector<const RKsis*> order_;
  std::vector<bool> printed_;
  const RQZPeriod& period_;
  QString sBuf;
  int iRNoCt = 0;
};

class TAORW貸倒引当金計算表 : public TAOReadWrite {
 public:
  TAORW貸倒引当金計算表(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period,
                        const TKamokuLst& accounts);

 protected:
  quint8 InitRW() override { return 4; }
  void OnStat(quint8& state) override;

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
class TAORWRentBreakdown : public TAOReadWrite {
 public:
  static const QString kSheet;    // the section's tag name
  static const QString kAccount;  // the rent account the table reports

  TAORWRentBreakdown(TQZOutput& output, const QString& psDName, const RRentFigures& figures);

 protected:
  quint8 InitRW() override;
  void OnStat(quint8& state) override;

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
