// The folders of a book for tests of the open book and of the voucher
// operations: a voucher folder ("den") with the standard chart of accounts
// plus 普通預金 (and whatever a derived fixture appends), a work folder
// ("work") not yet made, both in a temporary folder; the program clock
// stands at 2025/03/19 12:00 until TearDown. Header only: the test
// programs that use it link the storage and accounts modules.
#pragma once

#include <gtest/gtest.h>

#include <QDir>

#include "accounts/kamoku_file.h"
#include "core/dates.h"
#include "core/sides.h"
#include "core/types.h"
#include "storage/den_file.h"
#include "support/temp_dir.h"
#include "support/test_voucher.h"
#include "support/text_literal.h"

class BookFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppNowForTest(QDateTime(QDate(2025, 3, 19), QTime(12, 0)));
    den_ = tmp_.filePath("den");
    work_ = tmp_.filePath("work");
    QDir().mkpath(den_);
    WriteDefaultKamokuFile(den_, ekk一般用);
    AppendAccounts(S(u"普通預金\t\t普通預金\t1\t0\t\t1\r\n"));
  }
  void TearDown() override { ResetAppNow(); }

  // Lines in the account file's form added to its end.
  void AppendAccounts(const QString& lines) {
    WriteAll(den_ + "/$KAMOKU.DAT", ReadAll(den_ + "/$KAMOKU.DAT") + lines.toUtf8());
  }

  // A voucher of one line numbered no, dated 2025/03/day, entered and
  // updated that day by 山田.
  static RDenpyo Voucher(EDenSyu kind, int day, const QString& no, const QString& debit, const QString& credit,
                         Money yen, const QString& summary = S(u"摘要")) {
    RDenpyo v = TestVoucher(kind, day, debit, credit, yen, summary);
    v.msDenNo = no;
    return v;
  }

  // A voucher file in the voucher folder, as another session saved it, in
  // the encoding its name implies; returns the name.
  QString WriteVoucherFile(const RDenpyo& v, const QString& name) {
    WriteAll(den_ + "/" + name, EncodeText(DenpyoToText(v), DenFileEncoding(name)));
    return name;
  }

  TestTempDir tmp_;
  QString den_, work_;
};
