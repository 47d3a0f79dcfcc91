// A book in temporary folders, with helpers to put vouchers into it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "accounts/kamoku_file.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/file_util.h"
#include "core/tallyo_error.h"
#include "storage/den_file.h"
#include "support/book_folder_fixture.h"
#include "support/recording_status.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

class BookFixture : public BookFolderFixture {
 protected:
  // Clears the recorded prompt and status so that each open's messages stand alone. It gives the
  // book a fresh chart, sets both folders with trailing slashes and user 山田, and reports msFatal
  // if the open fails.
  std::unique_ptr<TBook> Open(bool firstRun = false) {
    prompt_.clear();
    status_.clear();
    accounts_ = std::make_unique<TKamokuLst>();
    accounts_->InitLst(ekk一般用);
    auto book = std::make_unique<TBook>(prompt_, status_, progress_, *accounts_, aite_);
    book->SetFolders({den_ + "/", work_ + "/", false});
    book->SetInputUserName(S(u"山田"));
    const RBookResult r = book->OpenBook(firstRun, false);
    EXPECT_TRUE(r.mbOk) << r.msFatal.toStdString();
    return book;
  }

  // Enters a new voucher in memory the way the voucher operations do.
  RIDDenpyo& Enter(TBook& book, const RDenpyo& v, SDLStat extra = {}) {
    auto e = std::make_unique<RIDDenpyo>();
    // A fresh id from the book, so that no entry already in the list shares it.
    e->miDenID = book.NextDenID();
    e->mrDp = v;
    e->msDLStat = SDLStat{sds未登録};
    // Of extra, only the unchecked flag is kept. Every entered voucher starts as unregistered.
    if (extra.has(sds未チェック)) e->msDLStat.include(sds未チェック);
    e->mbModAdd = true;
    book.RefreshListColumns(*e);
    book.Balances().CalcDenZanAdd(v.meDenSyu, v.msUpdUName, v.mrMsi, e->msDLStat, e->msFName, false, false);
    auto& list = book.Vouchers();
    RIDDenpyo& ref = *e;
    // Inserted before the last entry, which the list keeps as the new-input line.
    list.insert(list.end() - 1, std::move(e));
    book.SetModified();
    return ref;
  }

  Money Current(const TBook& book, const char16_t* account, int user = 0) const {
    const int row = book.Balances().ScanZandakaLst(S(account));
    // Whole yen for user list user (0 is the first), or -1 when the account has no balance row.
    return row < 0 ? -1 : book.Balances().List(user)[row].mrZ.myGenZan / kMoneyScale;
  }

  QStringList WorkFiles() const { return QDir(work_).entryList(QDir::Files, QDir::Name); }

  ScriptedPrompt prompt_;
  RecordingStatus status_;
  RecordingProgress progress_;
  std::unique_ptr<TKamokuLst> accounts_;
  KamokuAiteMap aite_;
};
