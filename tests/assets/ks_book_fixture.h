// A book in temporary folders for the ledger tests, with the ledger
// operations on it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "accounts/kamoku_file.h"
#include "assets/ks_list.h"
#include "assets/ks_test_util.h"
#include "book/book.h"
#include "core/dates.h"
#include "storage/den_file.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

// Only the den folder is created here, with the default general account file. The work folder is
// only passed to the book.
class KsBookFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock keeps dates and years stable across runs. TearDown resets it.
    SetAppNowForTest(QDateTime(QDate(2025, 3, 19), QTime(12, 0)));
    ASSERT_TRUE(tmp_.isValid());
    den_ = tmp_.filePath("den");
    work_ = tmp_.filePath("work");
    ASSERT_TRUE(QDir().mkpath(den_));
    WriteDefaultKamokuFile(den_, ekk一般用);
  }
  void TearDown() override {
    // ops_ is reset before book_ because it holds a reference to the book.
    ops_.reset();
    book_.reset();
    ResetAppNow();
  }

  // Each call builds a fresh account list and book. ops_ is dropped first because it refers to the
  // previous book. Every ledger item is then read, so its contents can be used.
  TDaichoOps& Open() {
    ops_.reset();
    accounts_ = std::make_unique<TKamokuLst>();
    accounts_->InitLst(ekk一般用);
    book_ = std::make_unique<TBook>(prompt_, status_, progress_, *accounts_, aite_);
    book_->SetFolders({den_ + "/", work_ + "/", false});
    book_->SetInputUserName(QStringLiteral("山田"));
    const RBookResult r = book_->OpenBook(false, false);
    EXPECT_TRUE(r.mbOk) << r.msFatal.toStdString();
    ops_ = std::make_unique<TDaichoOps>(*book_, prompt_, edfRoundDown);
    for (auto& k : book_->LedgerItems()) ops_->EnsureRead(*k);
    return *ops_;
  }

  // Enter makes an empty ledger entry and then writes the item's text into it under that entry's
  // id.
  PKsis Enter(const RKoteiShisan& item, SEntDenpyoOpt opt = {}, int year = 2025) {
    const PKsis e = ops_->NewEmptyDaicho();
    return ops_->EntDaicho(e->miDenID, true, KoteiShisanToText(item), opt, year);
  }

  // Returns the first item that is not deleted and has this name, or nullptr.
  PKsis FindByName(const QString& name) {
    for (auto& k : book_->LedgerItems()) {
      if (!k->mbDelFlg && k->mrKs.msShisanMei == name) return k.get();
    }
    return nullptr;
  }

  // The names of the *.KS files in the den folder, sorted by name.
  QStringList KsFiles() const { return QDir(den_).entryList({"*.KS"}, QDir::Files, QDir::Name); }

  TestTempDir tmp_;
  QString den_, work_;
  ScriptedPrompt prompt_;
  NullStatus status_;
  RecordingProgress progress_;
  std::unique_ptr<TKamokuLst> accounts_;
  KamokuAiteMap aite_;
  std::unique_ptr<TBook> book_;
  std::unique_ptr<TDaichoOps> ops_;
};
