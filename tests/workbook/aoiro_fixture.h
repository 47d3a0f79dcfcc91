// A book in temporary folders for the linkage workbook tests: the standard
// accounts plus 普通預金, 売掛金 and 買掛金, vouchers written as files, the
// book opened on them and an output on the program's own templates.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "book/book.h"
#include "core/sides.h"
#include "support/book_folder_fixture.h"
#include "support/recording_status.h"
#include "support/scripted_prompt.h"
#include "workbook/cre_qz_aoiro.h"
#include "workbook/cre_qz_shiwake.h"

class AoiroFixture : public BookFolderFixture {
 protected:
  void SetUp() override {
    BookFolderFixture::SetUp();
    AppendAccounts(S(u"売掛金\t\t売掛金\t1\t0\t\t1\r\n買掛金\t\t買掛金\t1\t0\t\t1\r\n"));
  }
  void TearDown() override {
    book_.reset();
    BookFolderFixture::TearDown();
  }

  struct Line {
    QString summary, debit;
    Money debitYen;
    QString credit;
    Money creditYen;
  };
  // A voucher of several lines dated 2025/month/day.
  void AddVoucher(EDenSyu kind, int month, int day, const QVector<Line>& lines) {
    RDenpyo v = Voucher(kind, 1, QString::number(++number_), QString(), QString(), 0);
    v.mtToriBi = v.mtEntDate = v.mtUpdDateTime = EncodeDate(2025, month, day);
    v.mrMsi.clear();
    for (const Line& l : lines) {
      RDMeisai m;
      m.msTekiyo = l.summary;
      m.mrK.Debit() = {l.debit, l.debitYen * kMoneyScale};
      m.mrK.Credit() = {l.credit, l.creditYen * kMoneyScale};
      v.mrMsi << m;
    }
    WriteVoucherFile(v, QStringLiteral("$%1,V%1.DEN").arg(number_));
  }
  TBook& Open() {
    accounts_ = std::make_unique<TKamokuLst>();
    accounts_->InitLst(ekk一般用);
    book_ = std::make_unique<TBook>(prompt_, status_, progress_, *accounts_, aite_);
    book_->SetFolders({den_ + "/", work_ + "/", false});
    book_->SetInputUserName(S(u"山田"));
    const RBookResult r = book_->OpenBook(false, false);
    EXPECT_TRUE(r.mbOk) << r.msFatal.toStdString();
    return *book_;
  }
  RAoiroData Collect() {
    RAoiroData data;
    NullProgress quiet;
    EXPECT_TRUE(CollectAoiroData(*book_, RDenpyoOpsSettings{}, quiet, data));
    return data;
  }
  static RAoiroRun Run() {
    RAoiroRun run;
    run.period = {S(u"令和7"), "1", "12", "31"};
    run.miYear = 2025;
    return run;
  }
  RQZSettings Settings(EQZMode mode) const {
    RQZSettings s;
    s.meMode = mode;
    return s;
  }
  // A workbook output in format into the fixed folder out.
  RQZSettings FixedWorkbookSettings(EQZWorkbookFormat format, const QString& out) const {
    RQZSettings s = Settings(EQZMode::Workbook);
    s.meFormat = format;
    s.miDirOpt = kXlDirFixed;
    s.msDirPath = out;
    return s;
  }
  // The journal books of the fixture's year in a ledger form.
  static RShiwakeRun JournalRun(ELedgerForm form = ELedgerForm::Standard) {
    RShiwakeRun run;
    run.period = Run().period;
    run.params.form = form;
    return run;
  }
  static QString TemplateFolder() { return QStringLiteral(TALLYO_SOURCE_DIR "/templates/"); }

  std::unique_ptr<TKamokuLst> accounts_;
  KamokuAiteMap aite_;
  std::unique_ptr<TBook> book_;
  ScriptedPrompt prompt_;
  RecordingStatus status_;
  RecordingProgress progress_;
  int number_ = 0;
};
