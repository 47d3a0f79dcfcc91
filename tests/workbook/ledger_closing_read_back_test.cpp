// The general ledger of a generated year, written in both forms and read
// back through LibreOffice, closes every account that carries no balance
// into 損益 and carries 元入金 forward at the carry-forward's opening
// figure (元入金 + the year's income + 事業主借 − 事業主貸). The test needs
// soffice and the checker tools; its name contains "ReadBack" and it is
// skipped, saying why, where either is missing.
#include <QDir>
#include <random>

#include "accounts/kamoku_kinds.h"
#include "support/workbook_read_back.h"
#include "vouchers/kurikoshi.h"
#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_shiwake.h"

namespace {

constexpr int kVouchers = 120;

struct RPair {
  const char16_t* debit;
  const char16_t* credit;
};
const RPair kPairs[] = {
    {u"現金", u"売上"},           {u"売掛金", u"売上"},     {u"普通預金", u"売掛金"}, {u"仕入", u"現金"},
    {u"消耗品費", u"現金"},       {u"通信費", u"普通預金"}, {u"家計その他", u"現金"}, {u"普通預金", u"事業主借"},
    {u"水道光熱費", u"普通預金"}, {u"現金", u"雑収入"},     {u"仕入", u"買掛金"},     {u"買掛金", u"普通預金"},
};

class LedgerClosingReadBack : public AoiroFixture {
 protected:
  void SetUp() override {
    AoiroFixture::SetUp();
    AddVoucher(eds振替, 1, 1,
               {{S(u"開始"), S(u"現金"), 900000, S(u"前期繰越"), 900000},
                {S(u"開始"), S(u"普通預金"), 2000000, S(u"前期繰越"), 2000000},
                {S(u"開始"), S(u"前期繰越"), 2900000, S(u"元入金"), 2900000}});
    std::mt19937 rng(29);
    for (int i = 0; i < kVouchers; ++i) {
      const RPair& p = kPairs[rng() % std::size(kPairs)];
      const Money yen = 100 + static_cast<Money>(rng() % 40000);
      AddVoucher(eds振替, 1 + i * 12 / kVouchers, 1 + static_cast<int>(rng() % 28),
                 {{S(u"取引") + QString::number(i), S(p.debit), yen, S(p.credit), yen}});
    }
    AddVoucher(eds振期末, 12, 31, {{S(u"貸倒引当金"), S(u"貸倒引当金繰入"), 45375, S(u"貸倒引当金"), 45375}});
    Open();
  }

  // The ledger of a form read back: sheet name -> rows.
  QHash<QString, TSheet> WriteLedger(ELedgerForm form) {
    const QString out = tmp_.filePath(QStringLiteral("out%1").arg(static_cast<int>(form)));
    TQZOutput output(FixedWorkbookSettings(EQZWorkbookFormat::Xml2003, out), TemplateFolder(), work_, prompt_, status_,
                     progress_);
    output.StartCommand();
    EXPECT_EQ(CreQZSHIWAKE(*book_, output, JournalRun(form)), EQZRunResult::Done);
    const QString file = QDir(out).filePath(S(u"仕訳帳総勘定元帳.xml"));
    ExpectValidWorkbook(file);
    return ReadBackSheets(file, tmp_.filePath(QStringLiteral("csv%1").arg(static_cast<int>(form))));
  }

  // The opening 元入金 of the carry-forward to the next year "from 前期繰越"
  // (the business assets less the liabilities), as a number text.
  QString OpeningCapital() {
    ScriptedPrompt quiet;
    const RKisyuZanInput in = KurikoshiProposal(*book_, EncodeDate(2026, 1, 1), true);
    QString found;
    for (const RDenpyo& v : MakeKisyuZanDenpyo(in, book_->Balances(), book_->Accounts(), quiet)) {
      for (const RDMeisai& m : v.mrMsi) {
        for (const RKariKashi& k : m.mrK) {
          if (k.msSKamoku == S(u"元入金")) found = QString::number(k.myKingaku / kMoneyScale);
        }
      }
    }
    EXPECT_FALSE(found.isEmpty());
    return found;
  }
};

QString Plain(QString amount) { return amount.remove(QLatin1Char(',')); }

// Account -> the texts of its closing rows ("損益 3000", "次期繰越 1000") in a
// ledger sheet read back. A closing row has "ゝ" for its journal page.
QHash<QString, QStringList> ClosingRows(const TSheet& sheet, ELedgerForm form) {
  const QString title = S(u"総勘定元帳　");
  QHash<QString, QStringList> out;
  QString account;
  for (const QStringList& r : sheet) {
    const int heading = form == ELedgerForm::Standard ? 1 : 0;
    if (r.value(heading).startsWith(title)) {
      account = r.value(heading).mid(title.size());
      continue;
    }
    if (form == ELedgerForm::Standard) {
      for (int at : {1, 7}) {
        if (r.value(at + 3) == S(u"ゝ")) out[account] << r.value(at + 2) + " " + Plain(r.value(at + 4));
      }
    } else if (r.value(3) == S(u"ゝ")) {
      out[account] << r.value(2) + " " + Plain(r.value(4).isEmpty() ? r.value(5) : r.value(4));
    }
  }
  return out;
}

}  // namespace

TEST_F(LedgerClosingReadBack, ReadBackOfBothLedgerFormsClosesEveryAccountWithoutABalanceIntoTheProfitAccount) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const QString capital = OpeningCapital();
  for (ELedgerForm form : {ELedgerForm::Standard, ELedgerForm::Balance}) {
    SCOPED_TRACE(static_cast<int>(form));
    const QString sheetName = form == ELedgerForm::Standard ? S(u"総勘定元帳") : S(u"総勘定元帳(残高式)");
    const QHash<QString, TSheet> books = WriteLedger(form);
    const QHash<QString, QStringList> closing = ClosingRows(books.value(sheetName), form);
    ASSERT_FALSE(closing.isEmpty());
    for (auto it = closing.begin(); it != closing.end(); ++it) {
      const EKKind kind = book_->Accounts().GetKKind(it.key());
      const bool carried = KKindIsZandaka(kind) && !KKindIsKakei(kind);
      for (const QString& row : it.value()) {
        if (row.startsWith(S(u"次期繰越"))) {
          EXPECT_TRUE(carried) << it.key().toStdString() << ": " << row.toStdString();
        }
      }
    }
    EXPECT_TRUE(closing.value(S(u"貸倒引当金繰入")).contains(S(u"損益 45375")))
        << closing.value(S(u"貸倒引当金繰入")).join(',').toStdString();
    EXPECT_TRUE(closing.value(S(u"元入金")).contains(S(u"次期繰越 ") + capital))
        << closing.value(S(u"元入金")).join(',').toStdString() << " / " << capital.toStdString();
    if (form == ELedgerForm::Standard) {
      EXPECT_TRUE(closing.value(S(u"損益")).contains(S(u"貸倒引当金繰入 45375")))
          << closing.value(S(u"損益")).join(',').toStdString();
    }
  }
}
