#include "workbook/cre_qz_shiwake_writers.h"

#include "core/sides.h"
#include "core/tallyo_error.h"

namespace {

const QString kUnit = QStringLiteral("CreateQZSHIWAKEKANJYOFile");
const QString kSectionStart = QStringLiteral("<!--${StartTag");
const QString kSectionEnd = QStringLiteral("<!--${EndTag");
const QString kCrLf = QStringLiteral("\r\n");

// Sections of each writer, in template order.
enum EJournalSection { jsNor, jsTeki, jsSla, jsSBla, jsGuiNext, jsLast, jsCount };
enum EStandardSection {
  ssMidashi,
  ssNTop,
  ss通常,
  ssNBot,
  ss斜線,
  ss斜線内の空行,
  ssGuiNext,
  ssLast,
  ssSpcLin,
  ssCount
};
enum EBalanceSection { bsMidashi, bsNor, bsGuiNext, bsLast, bsSpcLin, bsCount };
enum ETrialSection { tsNor, tsNBot, tsCount };

// The style values of a row whose text is printed red or topped by a red rule.
struct RStyleTexts {
  QString css;
  QString workbook;
};
const RStyleTexts kTopRule{QStringLiteral("border-top:.5pt solid red;"), QStringLiteral("tsl")};
const RStyleTexts kRedText{QStringLiteral("color: red"), QStringLiteral("red")};

QString MergeDown(int rows) { return rows >= 2 ? QStringLiteral("ss:MergeDown=\"%1\"").arg(rows - 1) : QString(); }

QString AmountOrEmpty(Money value) { return value == 0 ? QString() : AmountText(value); }

// The number of "<tr " after the first "<table " of a file-mode header.
int FileRowBase(const QString& header) {
  const qsizetype table = header.indexOf(QStringLiteral("<table "));
  if (table < 0) return 1;
  return 1 + static_cast<int>(header.mid(table).count(QStringLiteral("<tr ")));
}

}  // namespace

// --- the sectioned frame ------------------------------------------------------

TSWKSectioned::TSWKSectioned(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                             const RQZPeriod& period, int sections, const QString& fileName)
    : TSWKReadWrite(output, psDName), layout_(layout), period_(period), sectionCount_(sections), fileName_(fileName) {}

quint8 TSWKSectioned::InitRW() {
  sBuf.clear();
  sHedBuf.clear();
  sFotBuf.clear();
  sections_.clear();
  return 0;
}

bool TSWKSectioned::StoreSection() {
  sections_ << sBuf;
  sBuf.clear();
  return sections_.size() >= sectionCount_;
}

void TSWKSectioned::OnStat(quint8& state) {
  const bool book = WorkbookMode();
  switch (state) {
    case 0:
      if (book) {
        CopyThrough(state, lsStartTag, 4);
      } else if (Collect(sHedBuf, kSectionStart)) {
        state = 1;
      }
      break;
    case 4:
      if (Collect(sHedBuf, kSectionStart)) state = 5;
      break;
    case 5:
      if (Collect(sBuf, kSectionEnd)) state = StoreSection() ? 1 : 3;
      break;
    case 3: SkipTo(state, kSectionStart, book ? 5 : 1); break;
    case 1:
      if (book) {
        if (Collect(sFotBuf, lsEndTag)) {
          state = 2;
          Generate();
        }
      } else if (Collect(sBuf, kSectionEnd)) {
        state = StoreSection() ? 2 : 3;
      }
      break;
    default:
      if (book) {
        Write(lsLin);
      } else {
        sFotBuf += lsLin;
        sFotBuf += kCrLf;
      }
      break;
  }
}

void TSWKSectioned::PostRW(bool& rbErrBrk, QString& rsFName) {
  if (WorkbookMode()) return;
  rsFName = lsDName + fileName_;
  OpenOutput(rsFName);
  Generate();
  CloseOutput();
}

// --- 仕訳帳 -----------------------------------------------------------------------

TSWKRW仕訳帳::TSWKRW仕訳帳(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                           const RQZPeriod& period)
    : TSWKSectioned(output, psDName, layout, period, jsCount, QStringLiteral("仕訳帳.XLS")) {}

void TSWKRW仕訳帳::Generate() {
  QString head = sHedBuf;
  ReplaceEvery(head, QStringLiteral("NenDo"), period_.msNenDo);
  Write(head);
  for (const RShiwakeRec& r : layout_.Journal()) {
    int section = jsNor;
    switch (r.LineStat) {
      case ewlTekiyo: section = jsTeki; break;
      case ewlSlashLin: section = jsSla; break;
      case ewlBlaLin: section = jsSBla; break;
      case ewlGuiNext: section = jsGuiNext; break;
      case ewlLastLin: section = jsLast; break;
      default: break;
    }
    QString s = Section(section);
    const bool top = r.LineStat == ewlDenTop;
    ReplaceFirst(s, QStringLiteral("Tsuki"), r.Tsuki);
    ReplaceFirst(s, QStringLiteral("Hi"), r.Hi);
    ReplaceFirst(s, QStringLiteral("KrKamo"), Esc(r.Teki[kDebitSide]));
    ReplaceFirst(s, QStringLiteral("KsKamo"), Esc(r.Teki[kCreditSide]));
    ReplaceFirst(s, QStringLiteral("MotoCyo"), r.MotoCyo);
    ReplaceFirst(s, QStringLiteral("KrKin"), r.Kin[kDebitSide]);
    ReplaceFirst(s, QStringLiteral("KsKin"), r.Kin[kCreditSide]);
    ReplaceEvery(s, QStringLiteral("TekiStyle"), top ? kTopRule.css : QString());
    ReplaceFirst(s, QStringLiteral("RowSpan"), QString::number(r.RowCnt));
    // The carry row may repeat the page heading, year included.
    ReplaceEvery(s, QStringLiteral("NenDo"), period_.msNenDo);
    if (WorkbookMode()) {
      ReplaceFirst(s, QStringLiteral("CMergeDown"), MergeDown(r.RowCnt));
      ReplaceEvery(s, QStringLiteral("TBorder"), top ? kTopRule.workbook : QString());
    }
    Write(s);
    Step();
  }
  Write(sFotBuf);
}

// --- 総勘定元帳 (標準式) ----------------------------------------------------------

TSWKRW総勘定標準式::TSWKRW総勘定標準式(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                                       const RQZPeriod& period)
    : TSWKSectioned(output, psDName, layout, period, ssCount, QStringLiteral("総勘定元帳.XLS")) {}

QString TSWKRW総勘定標準式::Heading(const RSoukanKamokuInfRec& a) const {
  QString s = Section(ssMidashi);
  ReplaceEvery(s, QStringLiteral("NenDo"), period_.msNenDo);
  ReplaceEvery(s, QStringLiteral("Kamoku"), Esc(a.msCvKamoku));
  return s;
}

QString TSWKRW総勘定標準式::Half(const RSoukanjyoRec& r, int side) const {
  const bool debit = side == kDebitSide;
  const QString kk = debit ? QStringLiteral("kr") : QStringLiteral("ks");
  const QString optIndex = debit ? QStringLiteral("ss:Index=\"2\"") : QString();
  QString s;
  if (r.LineStat == eslSlashLin) {
    s = Section(ss斜線);
    ReplaceEvery(s, QStringLiteral("kk"), kk);
    ReplaceFirst(s, QStringLiteral("RowSpan"), QString::number(r.RowCnt));
    if (WorkbookMode()) {
      ReplaceFirst(s, QStringLiteral("COptIndex"), optIndex);
      ReplaceFirst(s, QStringLiteral("CMergeDown"), MergeDown(r.RowCnt));
    }
  } else if (r.LineStat == eslBlaLin) {
    s = Section(ss斜線内の空行);
    ReplaceEvery(s, QStringLiteral("kk"), kk);
    if (WorkbookMode()) {
      ReplaceFirst(s, QStringLiteral("COptIndex"), optIndex);
      ReplaceFirst(s, QStringLiteral("CDwnIndex"),
                   debit ? QStringLiteral("ss:Index=\"6\"") : QStringLiteral("ss:Index=\"12\""));
    }
  } else {
    const bool red = r.LineStat == eslJikiKuri;
    s = Section(ss通常);
    ReplaceEvery(s, QStringLiteral("kk"), kk);
    if (WorkbookMode()) ReplaceFirst(s, QStringLiteral("COptIndex"), optIndex);
    ReplaceFirst(s, QStringLiteral("Tsuki"), r.Tsuki);
    ReplaceFirst(s, QStringLiteral("Hi"), r.Hi);
    ReplaceFirst(s, QStringLiteral("Kamo"), Esc(r.Teki));
    ReplaceFirst(s, QStringLiteral("ShiCyo"), r.ShiCyo);
    ReplaceFirst(s, QStringLiteral("Kin"), r.Kin);
    ReplaceEvery(s, QStringLiteral("TekiStyle"), red ? kRedText.css : QString());
    if (WorkbookMode()) ReplaceEvery(s, QStringLiteral("FColor"), red ? kRedText.workbook : QString());
  }
  // The halves are joined into one row.
  while (s.endsWith(kCrLf)) s.chop(2);
  return s;
}

void TSWKRW総勘定標準式::Generate() {
  Write(sHedBuf);
  const int pageRows = layout_.Params().standardRows;
  for (const auto& a : layout_.Ledger()) {
    const auto& debit = a->mcSkjLst[kDebitSide];
    const auto& credit = a->mcSkjLst[kCreditSide];
    if (debit.size() != credit.size()) throw ETallyoError(kUnit, QStringLiteral("019"));
    Write(Heading(*a));
    int written = 0;
    for (size_t i = 0; i < debit.size(); ++i) {
      const RSoukanjyoRec& r0 = debit[i];
      const RSoukanjyoRec& r1 = credit[i];
      if (r0.LineStat == eslGuiNext) {
        QString s = Section(ssGuiNext);
        ReplaceFirst(s, QStringLiteral("KrKin"), r0.Kin);
        ReplaceFirst(s, QStringLiteral("KsKin"), r1.Kin);
        ReplaceEvery(s, QStringLiteral("Kamo"), Esc(r0.Teki));
        Write(s);
        Write(Heading(*a));
        written = 0;
        continue;
      }
      if (r0.LineStat == eslLastLin) {
        QString s = Section(ssLast);
        ReplaceFirst(s, QStringLiteral("KrKin"), r0.Kin);
        ReplaceFirst(s, QStringLiteral("KsKin"), r1.Kin);
        Write(s);
      } else {
        QString top = Section(ssNTop);
        QString bottom = Section(ssNBot);
        while (top.endsWith(kCrLf)) top.chop(2);
        Write(top + Half(r0, kDebitSide) + Half(r1, kCreditSide) + bottom);
      }
      ++written;
    }
    for (int i = written; i < pageRows; ++i) Write(Section(ssSpcLin));
    Step();
  }
  Write(sFotBuf);
}

// --- 総勘定元帳 (残高式) ----------------------------------------------------------

TSWKRW総勘定残高式::TSWKRW総勘定残高式(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                                       const RQZPeriod& period)
    : TSWKSectioned(output, psDName, layout, period, bsCount, QStringLiteral("総勘定元帳(残高式).XLS")) {}

QString TSWKRW総勘定残高式::Heading(const RSoukanKamokuInfRec& a) const {
  QString s = Section(bsMidashi);
  ReplaceEvery(s, QStringLiteral("NenDo"), period_.msNenDo);
  ReplaceEvery(s, QStringLiteral("Kamoku"), Esc(a.msCvKamoku));
  return s;
}

void TSWKRW総勘定残高式::Generate() {
  Write(sHedBuf);
  const int pageRows = layout_.Params().balanceRows;
  for (const auto& a : layout_.Ledger()) {
    if (a.get() == layout_.Profit()) continue;
    Write(Heading(*a));
    int written = 0;
    for (const RSoukanZanRec& r : a->mcSkzLst) {
      QString s;
      switch (r.LineStat) {
        case eslNormal:
        case eslGuiPrev:
        case eslJikiKuri: {
          const bool red = r.LineStat == eslJikiKuri;
          s = Section(bsNor);
          ReplaceFirst(s, QStringLiteral("Tsuki"), r.Tsuki);
          ReplaceFirst(s, QStringLiteral("Hi"), r.Hi);
          ReplaceFirst(s, QStringLiteral("Kamo"), Esc(r.Teki));
          ReplaceFirst(s, QStringLiteral("ShiCyo"), r.ShiCyo);
          ReplaceFirst(s, QStringLiteral("KrKin"), r.Kin[kDebitSide]);
          ReplaceFirst(s, QStringLiteral("KsKin"), r.Kin[kCreditSide]);
          ReplaceFirst(s, QStringLiteral("ShakuTai"), r.SyakuTai);
          ReplaceFirst(s, QStringLiteral("Zandaka"), r.ZanKin);
          ReplaceEvery(s, QStringLiteral("TekiStyle"), red ? kRedText.css : QString());
          if (WorkbookMode()) ReplaceEvery(s, QStringLiteral("FColor"), red ? kRedText.workbook : QString());
          break;
        }
        case eslGuiNext:
          s = Section(bsGuiNext);
          ReplaceFirst(s, QStringLiteral("KrKin"), r.Kin[kDebitSide]);
          ReplaceFirst(s, QStringLiteral("KsKin"), r.Kin[kCreditSide]);
          ReplaceEvery(s, QStringLiteral("Kamo"), Esc(r.Teki));
          ReplaceFirst(s, QStringLiteral("Zandaka"), r.ZanKin);
          Write(s);
          Write(Heading(*a));
          written = 0;
          continue;
        case eslLastLin:
          s = Section(bsLast);
          ReplaceFirst(s, QStringLiteral("KrKin"), r.Kin[kDebitSide]);
          ReplaceFirst(s, QStringLiteral("KsKin"), r.Kin[kCreditSide]);
          break;
        default: s = Section(bsSpcLin); break;
      }
      Write(s);
      ++written;
    }
    for (int i = written; i < pageRows; ++i) Write(Section(bsSpcLin));
    Step();
  }
  Write(sFotBuf);
}

// --- 合計残高試算表 -----------------------------------------------------------

TSWKRW合計残高試算表::TSWKRW合計残高試算表(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                                           const RQZPeriod& period)
    : TSWKSectioned(output, psDName, layout, period, tsCount, QStringLiteral("合計残高試算表.XLS")) {}

void TSWKRW合計残高試算表::Generate() {
  QString head = sHedBuf;
  ReplaceEvery(head, QStringLiteral("NenDo"), period_.msNenDo);
  ReplaceEvery(head, QStringLiteral("Tsuki"), period_.msKimatsu);
  ReplaceEvery(head, QStringLiteral("Hi"), period_.msKmMatsuBi);
  Write(head);
  const int base = WorkbookMode() ? 0 : FileRowBase(sHedBuf);
  const auto number = [](const QString& text) {
    return text.isEmpty() ? QString() : QStringLiteral("<Data ss:Type=\"Number\">") + text + QStringLiteral("</Data>");
  };
  std::array<Money, 4> sums{0, 0, 0, 0};
  int i = 0;
  for (const RTrialRow& t : layout_.Trial()) {
    const Money balance = t.debit - t.credit;
    const QString debit = AmountOrEmpty(t.debit);
    const QString credit = AmountOrEmpty(t.credit);
    const QString debitBalance = balance > 0 ? AmountText(balance) : QString();
    const QString creditBalance = balance < 0 ? AmountText(-balance) : QString();
    sums[0] += t.debit;
    sums[1] += t.credit;
    sums[2] += balance > 0 ? balance : 0;
    sums[3] += balance < 0 ? -balance : 0;
    QString s = Section(tsNor);
    ReplaceFirst(s, QStringLiteral("KrKin"), debit);
    ReplaceFirst(s, QStringLiteral("KsKin"), credit);
    ReplaceFirst(s, QStringLiteral("KrZan"), debitBalance);
    ReplaceFirst(s, QStringLiteral("KsZan"), creditBalance);
    ReplaceFirst(s, QStringLiteral("MotoCyo"), QString::number(t.page));
    ReplaceFirst(s, QStringLiteral("Kamo"), Esc(t.account));
    ReplaceEvery(s, QStringLiteral("CrLn"), QString::number(base + i));
    if (WorkbookMode()) {
      ReplaceFirst(s, QStringLiteral("KrKin_TVal"), number(debit));
      ReplaceFirst(s, QStringLiteral("KsKin_TVal"), number(credit));
      ReplaceFirst(s, QStringLiteral("KrZan_TVal"), number(debitBalance));
      ReplaceFirst(s, QStringLiteral("KsZan_TVal"), number(creditBalance));
      ReplaceFirst(s, QStringLiteral("MotoCyo_Typ"), QStringLiteral("Number"));
    }
    Write(s);
    Step();
    ++i;
  }
  QString bottom = Section(tsNBot);
  ReplaceEvery(bottom, QStringLiteral("CrLn"), QString::number(base + static_cast<int>(layout_.Ledger().size())));
  ReplaceFirst(bottom, QStringLiteral("KrKin"), AmountText(sums[0]));
  ReplaceFirst(bottom, QStringLiteral("KsKin"), AmountText(sums[1]));
  ReplaceFirst(bottom, QStringLiteral("KrZan"), AmountText(sums[2]));
  ReplaceFirst(bottom, QStringLiteral("KsZan"), AmountText(sums[3]));
  Write(bottom);
  Write(sFotBuf);
}

// --- sheet removal -----------------------------------------------------------

void TSWKRWシート削除::OnStat(quint8& state) {
  switch (state) {
    case 0: CopyThrough(state, lsStartTag, 1); break;
    case 1: SkipTo(state, lsEndTag, 2); break;
    default: Write(lsLin); break;
  }
}
