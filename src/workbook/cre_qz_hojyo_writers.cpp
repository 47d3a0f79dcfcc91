/*
 * Writes the subsidiary books that THojyoLayout lays out into the sheet's sections. Generate walks
 * each account's rows, picks a section for each row kind, fills its placeholders, and breaks pages
 * at each account's start and at page and month carries. The bill registers take a shorter path
 * with only a heading and a posting section. In file mode PostRW opens one output file per book
 * around Generate; in workbook mode it returns at once and the sectioned base drives the sheet. A
 * second writer removes the template sheets that a run did not write.
 */
#include "workbook/cre_qz_hojyo_writers.h"

#include "accounts/kamoku_kinds.h"

namespace {

// Section indexes in template order; hsCount (6) is the number of sections a ledger sheet is asked
// for.
enum ESection { hsMidashi, hsNor, hs次ページ, hs末尾合計行, hs区切合計行, hs空行, hsCount };
// A bill register is asked for only the first two sections: the heading and the posting row.
constexpr int kBillSections = 2;

// The four workbook sheets. Receivables and payables share the third, and both bill registers
// share the fourth; the removal writer drops any of these still present.
const QStringList& SheetNames() {
  static const QStringList names{QStringLiteral("現金出納帳"), QStringLiteral("預金出納帳"), QStringLiteral("出納帳"),
                                 QStringLiteral("手形記入帳")};
  return names;
}

}  // namespace

// Asks the base for two sections on a bill register and for all six otherwise.
THCRWriter::THCRWriter(TQZOutput& output, const QString& psDName, const THojyoLayout& layout, RQZSavedSections* saved)
    : TQZSectioned(output, psDName, HojyoFamily(), layout.IsBills() ? kBillSections : hsCount, saved),
      layout_(layout) {}

QString THCRWriter::SheetName(EHojyoBook which) {
  switch (which) {
    case EHojyoBook::Cash: return SheetNames()[0];
    case EHojyoBook::Deposit: return SheetNames()[1];
    case EHojyoBook::Receivable:
    case EHojyoBook::Payable: return SheetNames()[2];
    default: return SheetNames()[3];
  }
}

QString THCRWriter::TemplateName(EHojyoBook which) {
  switch (which) {
    case EHojyoBook::Cash: return QStringLiteral("$現金出納帳.XLS");
    case EHojyoBook::Deposit: return QStringLiteral("$預金出納帳.XLS");
    case EHojyoBook::Receivable:
    case EHojyoBook::Payable: return QStringLiteral("$売買掛帳.XLS");
    default: return QStringLiteral("$手形記入帳.XLS");
  }
}

QString THCRWriter::FileName(EHojyoBook which) { return HojyoBookTitle(which) + QStringLiteral(".XLS"); }

// In workbook mode nothing is done here. In file mode each book gets its own file named after its
// title, so the receivables and payables books, though they share one template, become 売掛帳.XLS and
// 買掛帳.XLS.
void THCRWriter::PostRW(bool& rbErrBrk, QString& rsFName) {
  if (WorkbookMode()) return;
  rsFName = lsDName + FileName(layout_.Which());
  OpenOutput(rsFName);
  Generate();
  CloseOutput();
}

// NenDo is replaced at every occurrence, the other placeholders only at their first. Bill headings
// name the counterparty columns by direction, the cash book takes its title, and the other books
// show kind, account and store name with address and phone.
QString THCRWriter::Heading(const RHChoKamokuInfRec& a) const {
  QString s = Section(hsMidashi);
  ReplaceEvery(s, QStringLiteral("NenDo"), layout_.Params().msNenDo);
  const EHojyoBook w = layout_.Which();
  if (layout_.IsBills()) {
    const bool payable = w == EHojyoBook::BillsPayable;
    ReplaceFirst(s, QStringLiteral("Title"), Esc(HojyoBookTitle(w)));
    ReplaceFirst(s, QStringLiteral("MNin"), Esc(payable ? QStringLiteral("支払人") : QStringLiteral("受取人")));
    // Not passed through Esc, so the XML line-feed reference reaches the sheet as written and
    // breaks the header cell's line.
    ReplaceFirst(s, QStringLiteral("MFriUraNin"),
                 payable ? QStringLiteral("振出人") : QStringLiteral("振出人又&#10;は裏書人"));
    return s;
  }
  if (w == EHojyoBook::Cash) {
    ReplaceFirst(s, QStringLiteral("Kamoku"), Esc(HojyoBookTitle(w)));
    return s;
  }
  QString name = a.msSKamoku;
  if (!a.msTenmei.isEmpty()) name += QLatin1Char('/') + a.msTenmei;
  ReplaceFirst(s, QStringLiteral("Kamoku"),
               Esc(KKindDispName(a.meKKind) + QStringLiteral("出納帳[") + name + QLatin1Char(']')));
  ReplaceFirst(s, QStringLiteral("Address"), Esc(a.msAddress));
  ReplaceFirst(s, QStringLiteral("Tel"), Esc(a.msTel));
  // The amount captions follow the account kind: sales and receipts for 売掛金, purchases and
  // payments for 買掛金, and the transfer-in and transfer-out captions for any other kind.
  if (w == EHojyoBook::Receivable || w == EHojyoBook::Payable) {
    QString kr = QStringLiteral("繰入金額");
    QString ks = QStringLiteral("繰戻金額");
    if (a.meKKind == ekk売掛金) {
      kr = QStringLiteral("売上金額");
      ks = QStringLiteral("受入金額");
    } else if (a.meKKind == ekk買掛金) {
      kr = QStringLiteral("仕入金額");
      ks = QStringLiteral("支払金額");
    }
    ReplaceFirst(s, QStringLiteral("MiKr"), kr);
    ReplaceFirst(s, QStringLiteral("MiKs"), ks);
  }
  return s;
}

// The two amount placeholders are named differently per template, so the same RHChoRec fills the
// cash, deposit and receivables/payables sheets.
QString THCRWriter::Row(const RHChoRec& r) const {
  const EHojyoBook w = layout_.Which();
  QString in = QStringLiteral("KrKin");
  QString out = QStringLiteral("KsKin");
  if (w == EHojyoBook::Cash) {
    in = QStringLiteral("Syuunyuu");
    out = QStringLiteral("Shisyutsu");
  } else if (w == EHojyoBook::Deposit) {
    in = QStringLiteral("Azukeire");
    out = QStringLiteral("Hikidashi");
  }
  QString s;
  switch (r.LineStat) {
    // A page carry-out has its own section; its summary placeholder may occur more than once,
    // hence ReplaceEvery.
    case gslGuiNext:
      s = Section(hs次ページ);
      ReplaceFirst(s, in, r.Kin[hccIn]);
      ReplaceFirst(s, out, r.Kin[hccOut]);
      ReplaceEvery(s, QStringLiteral("Tekiyo"), Esc(r.Tekiyo));
      ReplaceFirst(s, QStringLiteral("Zandaka"), r.ZanKin);
      return s;
    case gslBlaLin: return Section(hs空行);
    case gslKugiriKei:
    case gslLastLin:
      s = Section(r.LineStat == gslKugiriKei ? hs区切合計行 : hs末尾合計行);
      ReplaceFirst(s, in, r.Kin[hccIn]);
      ReplaceFirst(s, out, r.Kin[hccOut]);
      return s;
    default: break;
  }
  // The closing carries (次期繰越, 次月繰越) print in red. Every state not handled above, page carry-in
  // and month carry-in included, uses the posting section.
  const bool red = r.LineStat == gslJikiKuri || r.LineStat == gslJigetsuKuri;
  s = Section(hsNor);
  ReplaceFirst(s, QStringLiteral("Tsuki"), r.Tsuki);
  ReplaceFirst(s, QStringLiteral("Hi"), r.Hi);
  ReplaceFirst(s, QStringLiteral("Tekiyo"), Esc(r.Tekiyo));
  ReplaceFirst(s, in, r.Kin[hccIn]);
  ReplaceFirst(s, out, r.Kin[hccOut]);
  ReplaceFirst(s, QStringLiteral("Zandaka"), r.ZanKin);
  if (w == EHojyoBook::Deposit) {
    ReplaceFirst(s, QStringLiteral("ShakuTai"), r.SyakuTai);
    ReplaceFirst(s, QStringLiteral("KogitteNo"), Esc(r.TeBan));
  }
  ReplaceEvery(s, QStringLiteral("TekiStyle"), red ? QStringLiteral("color: red") : QString());
  // The font colour placeholder is filled only in workbook mode.
  if (WorkbookMode()) ReplaceEvery(s, QStringLiteral("FColor"), red ? QStringLiteral("red") : QString());
  return s;
}

void THCRWriter::Generate() {
  const EHojyoBook w = layout_.Which();
  const int pageRows = layout_.Params().rowsPerPage;
  // Records whether every section was found, before anything is written.
  generated_ = HasAllSections();
  if (layout_.IsBills()) {
    GenerateBills();
    return;
  }
  QString head = sHedBuf;
  if (WorkbookMode()) ReplaceEvery(head, QStringLiteral("UriKaiMei"), HojyoBookTitle(w));
  StartPageCount();
  Write(head);
  int written = 0;
  for (const auto& a : layout_.Accounts()) {
    // Each account starts on a new page under its own heading.
    BreakPage();
    Write(Heading(*a));
    int onPage = 0;
    for (const RHChoRec& r : a->mcHCho) {
      // A month carry-in opens a new page, so the break comes before the row. A page carry-out
      // ends its page, so the break comes after the row, and the next page again opens with a
      // heading.
      if (r.LineStat == gslZengetsuKuri) {
        BreakPage();
        Write(Heading(*a));
        onPage = 0;
      }
      Write(Row(r));
      ++written;
      ++onPage;
      if (r.LineStat == gslGuiNext) {
        BreakPage();
        Write(Heading(*a));
        onPage = 0;
      }
      Step();
    }
    // Receivables and payables pad the account's last page with blank rows up to the page size;
    // onPage restarts at each break, so 9 rows on the last page at 51 per page get 42 blanks. The
    // other books pad only while the rows written across the whole run are fewer than one page.
    if (w == EHojyoBook::Receivable || w == EHojyoBook::Payable) {
      for (; onPage % pageRows != 0; ++onPage) Write(Section(hs空行));
    } else {
      for (; written < pageRows; ++written) Write(Section(hs空行));
    }
  }
  Write(WorkbookMode() ? WithPageBreaks(sFotBuf) : sFotBuf);
}

void THCRWriter::GenerateBills() {
  const EHojyoBook w = layout_.Which();
  QString head = sHedBuf;
  if (WorkbookMode()) ReplaceEvery(head, QStringLiteral("UkeShiMei"), HojyoBookTitle(w));
  StartPageCount();
  Write(head);
  for (const auto& a : layout_.Accounts()) {
    for (const RHChoRec& r : a->mcHCho) {
      // A page-top row breaks the page and repeats the heading, then is written as a posting row.
      // Every other non-posting state writes an empty string and does not advance progress.
      if (r.LineStat == gslPageTop) {
        BreakPage();
        Write(Heading(*a));
      }
      if (r.LineStat != gslNormal && r.LineStat != gslPageTop) {
        Write(QString());
        continue;
      }
      QString s = Section(hsNor);
      ReplaceFirst(s, QStringLiteral("Tsuki"), r.Tsuki);
      ReplaceFirst(s, QStringLiteral("Hi"), r.Hi);
      ReplaceFirst(s, QStringLiteral("Nin"), Esc(r.Nin));
      ReplaceFirst(s, QStringLiteral("Basyo"), Esc(r.Basyo));
      ReplaceFirst(s, QStringLiteral("TeSyu"), Esc(r.TeSyu));
      ReplaceFirst(s, QStringLiteral("TeBan"), Esc(r.TeBan));
      ReplaceFirst(s, QStringLiteral("Tekiyo"), Esc(r.Tekiyo));
      ReplaceFirst(s, QStringLiteral("FUNin"), Esc(r.Nin));
      ReplaceFirst(s, QStringLiteral("Kingaku"), r.Kin[hccIn]);
      ReplaceFirst(s, QStringLiteral("MKTsuki"), r.MKTsuki);
      ReplaceFirst(s, QStringLiteral("MKHi"), r.MKHi);
      ReplaceFirst(s, QStringLiteral("TMTsuki"), r.TMTsuki);
      ReplaceFirst(s, QStringLiteral("TMHi"), r.TMHi);
      ReplaceFirst(s, QStringLiteral("TMTeki"), Esc(r.TMTeki));
      Write(s);
      Step();
    }
  }
  Write(WorkbookMode() ? WithPageBreaks(sFotBuf) : sFotBuf);
}

TTHCR対象外シート削除::TTHCR対象外シート削除(TQZOutput& output, const QString& psDName)
    : TQZStateWriter(output, psDName, HojyoFamily()) {}

// Copies template lines until one holds the start tag of any of the four sheets. That line is not
// written; its end tag is kept in lsEndTag, and lines are skipped up to it before copying resumes.
void TTHCR対象外シート削除::OnState(EUnwrittenSheetsState& state) {
  using enum EUnwrittenSheetsState;
  switch (state) {
    case Copy:
      for (const QString& name : SheetNames()) {
        if (LineHas(SheetStartTag(name))) {
          lsEndTag = SheetEndTag(name);
          state = InSheet;
          return;
        }
      }
      Write(lsLin);
      break;
    case InSheet: SkipTo(state, lsEndTag, Copy); break;
  }
}
