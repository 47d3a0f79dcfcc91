// The voucher list's copy and paste through the main window's commands.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/dates.h"
#include "exchange/den_clip.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/text_literal.h"
#include "ui/list_window.h"
#include "vouchers/list_model.h"

namespace {

// Writes voucher files into the den folder before the main window opens, so each test starts from
// a book that already holds them.
class ClipCommands : public MainWindowFixture {
 protected:
  void WriteVoucher(const QString& no, const QString& summary, int yen) {
    RDenpyo v;
    v.meDenSyu = eds出金;
    v.mtToriBi = EncodeDate(2025, 3, 1);
    v.msDenNo = no;
    v.msEntUName = v.msUpdUName = S(u"山田");
    v.mtEntDate = v.mtUpdDateTime = v.mtToriBi;
    RDMeisai m;
    m.msTekiyo = summary;
    m.mrK.Debit() = {S(u"消耗品費"), Money(yen) * kMoneyScale};
    m.mrK.Credit() = {S(u"現金"), Money(yen) * kMoneyScale};
    v.mrMsi = {m};
    const QString name = MakeDenFileName(den_, summary, false);
    QFile f(den_ + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file gets a UTF-8 byte-order mark followed by the voucher's text form.
    f.write("\xEF\xBB\xBF" + DenpyoToText(v).toUtf8());
  }
  // Counts one less than the book's voucher list holds, so a fresh book reads 0.
  int Vouchers(TfrmTallyo& w) const { return int(w.Book().Vouchers().size()) - 1; }
};

}  // namespace

TEST_F(ClipCommands, CopyAndPasteOfSelectedVouchersRunThroughTheCommands) {
  WriteVoucher("", S(u"文具"), 1200);
  // A summary with a comma and double quotes goes through copy and paste too.
  WriteVoucher("", S(u"封筒, \"長3\""), 300);
  auto w = Open();
  ASSERT_EQ(Vouchers(*w), 2);
  EXPECT_FALSE(w->Action("DenTxtClipCopy")->isEnabled());  // nothing selected
  EXPECT_TRUE(w->Action("DenTxtClipPaste")->isEnabled());
  w->Execute("SelDLAll");
  ASSERT_TRUE(w->Action("DenTxtClipCopy")->isEnabled());
  w->Execute("DenTxtClipCopy");
  EXPECT_EQ(w->StatusText(), S(u"2件の伝票データをクリップボードへコピー"));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // The copied text opens with a header line that carries the count, 2 here.
  EXPECT_TRUE(data->text().startsWith(S(u"#>>2\r\n")));
  EXPECT_TRUE(data->hasHtml());  // the default copy format carries the table

  // Queues はい as the answer to the confirmation balloon the paste raises.
  TBalloonAnswers answers;
  answers.Then(S(u"はい"));
  w->Execute("DenTxtClipPaste");
  // Pasting adds copies rather than replacing, so 2 become 4. The pasted ones end up selected and
  // marked 未チェック.
  EXPECT_EQ(Vouchers(*w), 4);
  EXPECT_TRUE(answers.texts.value(0).startsWith(S(u"2件の伝票をクリップボードから取得しますか?")));
  EXPECT_EQ(w->StatusText(), S(u"2件の伝票データをクリップボードから取得"));
  EXPECT_EQ(w->DenList()->Model().SelectedCount(), 2);
  for (int i = 2; i < 4; ++i) EXPECT_TRUE(w->Book().Vouchers()[i]->msDLStat.has(sds未チェック));
}

TEST_F(ClipCommands, APasteOfNothingSaysSoAndReportsNoSuccess) {
  auto w = Open();
  QGuiApplication::clipboard()->setText(S(u"#>>-2\r\nx\r\n#<<\r\n"));
  w->Execute("DenTxtClipPaste");
  TfrmBllonMsg* notice = CurrentBllon();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->Text().startsWith(S(u"クリップボードからの伝票データ取得に失敗しました")));
  EXPECT_TRUE(notice->Text().contains(S(u"1行目")));
  CloseCurrentBllon();
  EXPECT_EQ(Vouchers(*w), 0);
  EXPECT_EQ(w->StatusStyle(), EStatusStyle::Highlighted);
  EXPECT_TRUE(w->StatusText().startsWith(S(u"0件")));
}

TEST_F(ClipCommands, AFailedPasteDoesNotCountTheVouchersAlreadySelected) {
  WriteVoucher("", S(u"文具"), 1200);
  WriteVoucher("", S(u"封筒"), 300);
  auto w = Open();
  w->Execute("SelDLAll");
  ASSERT_EQ(w->DenList()->Model().SelectedCount(), 2);
  // Plain text without any header.
  QGuiApplication::clipboard()->setText(S(u"no vouchers here"));
  w->Execute("DenTxtClipPaste");
  CloseCurrentBllon();
  EXPECT_EQ(Vouchers(*w), 2);
  EXPECT_EQ(w->StatusStyle(), EStatusStyle::Highlighted);
  // The count in the status is of vouchers taken from the clipboard, 0, not the 2 still selected.
  EXPECT_EQ(w->StatusText(), S(u"0件の伝票データをクリップボードから取得"));
}
