// A book in temporary folders with the voucher operations on it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "accounts/kamoku_file.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/tallyo_error.h"
#include "storage/den_file.h"
#include "storage/den_no.h"
#include "support/book_folder_fixture.h"
#include "support/recording_status.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "vouchers/denpyo_ops.h"

// Records what the operations ask of the windows.
class RecordingView : public IDenpyoView {
 public:
  // Records the editable argument of each call, in order.
  void EntryStartNewInput(bool editable) override { newInputs << editable; }
  void EntryShowVoucher(TDenID id, const QString&, bool editable, bool) override {
    shown << id;
    shownEditable = editable;
  }
  void ShowOpeningBalanceCheck() override { ++openingChecks; }
  void OpeningBalancesNeedInit() override { ++openingInits; }
  void RecalcBalanceList() override { ++recalcs; }
  void SetEntryFormat(EDenSyu kind, bool) override { format = kind; }
  EDenSyu EntryFormat() const override { return format; }
  // Returns whatever next holds, whatever the argument.
  PIDDenpyo NextInListOrder(const RIDDenpyo&) override { return next; }
  // Hands back the pending cancel and clears it, so one set cancel is seen by one call only.
  bool TakeOpCancel() override { return std::exchange(opCancel, false); }
  bool EntryShowsNewInput() const override { return showsNewInput; }
  bool opCancel = false;
  bool showsNewInput = false;
  QVector<bool> newInputs;
  QVector<TDenID> shown;
  bool shownEditable = false;
  int openingChecks = 0, openingInits = 0, recalcs = 0;
  EDenSyu format = EDS_BTM;
  PIDDenpyo next = nullptr;
};

class OpsFixture : public BookFolderFixture {
 protected:
  void SetUp() override {
    BookFolderFixture::SetUp();
    // Adds one household cash account line to the account file before any Open.
    AppendAccounts(S(u"家計現金\t\t事業主現金\t0\t1\t\t1\r\n"));
  }
  void TearDown() override {
    // ops_ is built with a reference to *denNo_, so it is destroyed first.
    ops_.reset();
    denNo_.reset();
    BookFolderFixture::TearDown();
  }

  // The older plain settings file: read when there is no "%" form.
  void WriteBookSettings(const QByteArray& lines) { WriteAll(den_ + "/DEN.INI", "[GENERAL]\r\n" + lines); }

  // Each call rebuilds the accounts, book, number source and operations over the same folders, so
  // a second Open reads back what the first one saved. ops_ is reset first because it refers to
  // the book and the number source being replaced.
  TDenpyoOps& Open(bool refMode = false, RDenpyoOpsSettings settings = {}) {
    ops_.reset();
    accounts_ = std::make_unique<TKamokuLst>();
    accounts_->InitLst(ekk一般用);
    book_ = std::make_unique<TBook>(prompt_, status_, progress_, *accounts_, aite_);
    book_->SetFolders({den_ + "/", work_ + "/", refMode});
    book_->SetInputUserName(S(u"山田"));
    const RBookResult r = book_->OpenBook(false, false);
    // EXPECT rather than ASSERT, so the fatal text is reported and the fixture still returns the
    // operations.
    EXPECT_TRUE(r.mbOk) << r.msFatal.toStdString();
    denNo_ = std::make_unique<TIniDenNo>(den_, prompt_, refMode);
    ops_ = std::make_unique<TDenpyoOps>(*book_, prompt_, status_, *denNo_, &view_, settings);
    return *ops_;
  }

  // Enters a voucher as the entry window does; it stays unsaved.
  PIDDenpyo Enter(const RDenpyo& v, SEntDenpyoOpt opt = {}) {
    TDenID id = -1;
    return ops_->EntDenpyo(id, DenpyoToText(v), opt);
  }

  Money Current(const char16_t* account, int user = 0) const {
    const int row = book_->Balances().ScanZandakaLst(S(account));
    // -1 when the account has no balance row; otherwise the current balance in whole units after
    // dividing by kMoneyScale.
    return row < 0 ? -1 : book_->Balances().List(user)[row].mrZ.myGenZan / kMoneyScale;
  }

  PIDDenpyo At(int i) { return book_->Vouchers()[i].get(); }
  int Count() const { return static_cast<int>(book_->Vouchers().size()); }

  // The kept balances equal a recalculation from the voucher list, and the
  // list ends in exactly one new-input row.
  void ExpectInStep() {
    const auto& list = book_->Vouchers();
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(list.back()->msDLStat.has(sds新入力行));
    // The bound i + 1 < size skips the last row, which was checked above; the ASSERT before it
    // guarantees the list is not empty.
    for (size_t i = 0; i + 1 < list.size(); ++i) EXPECT_FALSE(list[i]->msDLStat.has(sds新入力行)) << i;
    TBalanceLists& b = book_->Balances();
    QVector<QVector<RZandaka>> kept;
    for (int u = 0; u < b.UserCount(); ++u) {
      kept.push_back({});
      for (const RZandakaAl& row : b.List(u)) kept.back().push_back(row.mrZ);
    }
    ASSERT_TRUE(book_->RecalcGenZanExecute());
    for (int u = 0; u < kept.size(); ++u) {
      for (int r = 0; r < kept[u].size(); ++r) EXPECT_EQ(b.List(u)[r].mrZ, kept[u][r]) << "user " << u << " row " << r;
    }
  }

  ScriptedPrompt prompt_;
  RecordingStatus status_;
  RecordingProgress progress_;
  RecordingView view_;
  std::unique_ptr<TKamokuLst> accounts_;
  KamokuAiteMap aite_;
  std::unique_ptr<TBook> book_;
  std::unique_ptr<TIniDenNo> denNo_;
  std::unique_ptr<TDenpyoOps> ops_;
};
