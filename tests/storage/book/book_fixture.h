// A book in temporary folders, with helpers to put vouchers into it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "accounts/kamoku_file.h"
#include "core/dates.h"
#include "core/file_util.h"
#include "core/tallyo_error.h"
#include "storage/book/book.h"
#include "storage/den_file.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

// Qt has no QString constructor for char16_t literals, so the Japanese literals in these tests go
// through this helper.
inline QString S(const char16_t* s) { return QString::fromUtf16(s); }

// Keeps every status text and its style in the order shown, so tests can check what the book
// reported. ClearStatus does nothing, so a cleared message stays in the record.
class RecordingStatus : public IStatus {
 public:
  void ShowStatus(const QString& text, EStatusStyle style) override { texts << text; styles << style; }
  void ClearStatus() override {}
  QStringList texts;
  QVector<EStatusStyle> styles;
};

class BookFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pins the application clock to a fixed moment so stamps and the default month do not change
    // between runs; TearDown restores it.
    SetAppNowForTest(QDateTime(QDate(2025, 3, 19), QTime(12, 0)));
    den_ = tmp_.filePath("den");
    work_ = tmp_.filePath("work");
    // Only the voucher folder is created here. The work folder path is only named.
    QDir().mkpath(den_);
    WriteDefaultKamokuFile(den_, ekk一般用);
    // Appends one more account row, as bytes, to the freshly written account file. The same line
    // also ends in CRLF.
    WriteAll(den_ + "/$KAMOKU.DAT", ReadAll(den_ + "/$KAMOKU.DAT") +
                                        S(u"普通預金\t\t普通預金\t1\t0\t\t1\r\n").toUtf8());
  }
  void TearDown() override { ResetAppNow(); }

  // Each call clears the prompt and status records and builds a new account list, so checks see
  // only what this open produced. A failed open is reported without stopping the test, and the
  // book is returned either way.
  std::unique_ptr<TBook> Open(bool firstRun = false) {
    prompt_.clear();
    status_.texts.clear();
    accounts_ = std::make_unique<TKamokuLst>();
    accounts_->InitLst(ekk一般用);
    auto book = std::make_unique<TBook>(prompt_, status_, progress_, *accounts_, aite_);
    book->SetFolders({den_ + "/", work_ + "/", false});
    book->SetInputUserName(S(u"山田"));
    const RBookResult r = book->OpenBook(firstRun, false);
    EXPECT_TRUE(r.mbOk) << r.msFatal.toStdString();
    return book;
  }

  // Builds a one-line voucher dated on the given day of the pinned month. Debit and credit carry
  // the same amount, and the entry and update stamps equal the transaction date.
  static RDenpyo Voucher(EDenSyu kind, int day, const QString& no, const QString& debit, const QString& credit,
                         Money yen, const QString& summary = S(u"摘要")) {
    RDenpyo v;
    v.meDenSyu = kind;
    v.mtToriBi = EncodeDate(2025, 3, day);
    v.msDenNo = no;
    v.msEntUName = v.msUpdUName = S(u"山田");
    v.mtEntDate = v.mtToriBi;
    v.mtUpdDateTime = v.mtToriBi;
    RDMeisai m;
    m.msTekiyo = summary;
    // Amounts are kept in scaled units, so 1980 yen is stored as 1980 * kMoneyScale.
    m.mrK[0] = {debit, yen * kMoneyScale};
    m.mrK[1] = {credit, yen * kMoneyScale};
    v.mrMsi = {m};
    return v;
  }

  // A voucher file in the voucher folder, as another session saved it.
  QString WriteVoucherFile(const RDenpyo& v, const QString& name) {
    // The name's prefix character picks the encoding, so a "$" name is written as UTF-8 and a "#"
    // name as ANSI.
    WriteAll(den_ + "/" + name, EncodeText(DenpyoToText(v), DenFileEncoding(name)));
    return name;
  }

  // Enters a new voucher in memory the way the voucher operations do.
  RIDDenpyo& Enter(TBook& book, const RDenpyo& v, SDLStat extra = {}) {
    // Only sds未チェック is taken from extra; any other flags in it are ignored.
    auto e = std::make_unique<RIDDenpyo>();
    e->miDenID = book.NextDenID();
    e->mrDp = v;
    e->msDLStat = SDLStat{sds未登録};
    if (extra.has(sds未チェック)) e->msDLStat.include(sds未チェック);
    e->mbModAdd = true;
    book.RefreshListColumns(*e);
    // The balances are updated before the entry joins the list. A new voucher has no file yet, so
    // it passes its empty file name.
    book.Balances().CalcDenZanAdd(v.meDenSyu, v.msUpdUName, v.mrMsi, e->msDLStat, e->msFName, false, false);
    auto& list = book.Vouchers();
    RIDDenpyo& ref = *e;
    // The list must not be empty, because the new entry goes in front of its last element, which
    // stays last. The returned reference stays valid after the insert because it points at the
    // heap object, not at the moved unique_ptr.
    list.insert(list.end() - 1, std::move(e));
    book.SetModified();
    return ref;
  }

  Money Current(const TBook& book, const char16_t* account, int user = 0) const {
    // Returns whole yen for the given user column, or -1 when the account is not in the balance
    // list.
    const int row = book.Balances().ScanZandakaLst(S(account));
    return row < 0 ? -1 : book.Balances().List(user)[row].mrZ.myGenZan / kMoneyScale;
  }

  QStringList WorkFiles() const { return QDir(work_).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir tmp_;
  QString den_, work_;
  ScriptedPrompt prompt_;
  RecordingStatus status_;
  RecordingProgress progress_;
  std::unique_ptr<TKamokuLst> accounts_;
  KamokuAiteMap aite_;
};
