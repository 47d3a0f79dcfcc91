// The ledger's copy and paste through the main window's commands.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/dates.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/text_literal.h"
#include "ui/ks_window.h"

namespace {

// The year given both to the ledger's SetYear and to each EntDaicho call; the test relies on the
// two being the same value.
constexpr int kYear = 2025;

// Open() comes from MainWindowFixture and gives the main window whose Ledger() and command actions
// the test drives.
class LedgerClip : public MainWindowFixture {
 protected:
  // An item entered straight into the book's list, as a file read would.
  static void EnterItem(TfrmSubKoteiShisan* ledger, const QString& name) {
    // One item with a single detail line whose date is copied from the item's own mtSyutokuBi, so
    // the two dates always agree.
    RKoteiShisan k;
    k.msSKamSyurui = S(u"機械装置");
    k.msShisanMei = name;
    k.mtSyutokuBi = EncodeDate(2024, 1, 10);
    k.miTaiyoNensu = 5;
    k.msSyokayuHouhou = S(u"定額法");
    k.miDefSenWariai = 100;
    k.miZanzonWariai = 10;
    k.miSKanoGendoWariai = 5;
    RKMeisai m;
    m.mtTsukiHi = k.mtSyutokuBi;
    m.msTekiyo = S(u"新規購入");
    m.msySytKingaku = m.msyGenKingaku = S(u"500000");
    k.mrKMsi << m;
    // The id of the first empty row of the list, so each call fills a fresh row and two calls
    // leave two items.
    const TDenID id = ledger->ListModel().Entry(ledger->ListModel().FirstEmptyRow())->miDenID;
    ledger->Ops().EntDaicho(id, true, KoteiShisanToText(k), {}, kYear);
    ledger->SetVwKsisList(false);
  }
};

}  // namespace

// Copy needs a selection; paste is enabled even with nothing selected.
TEST_F(LedgerClip, SelectedItemsCopyAndPasteIntoTheEmptyEntriesThroughTheCommands) {
  auto w = Open();
  TfrmSubKoteiShisan* ledger = w->Ledger();
  ledger->SetYear(kYear);
  EnterItem(ledger, S(u"旋盤"));
  // A name holding a comma and double quotes, so the clipboard round trip must keep them intact.
  EnterItem(ledger, S(u"ボール盤, \"2号\""));
  EXPECT_FALSE(w->Action("DaichoTxtClipCopy")->isEnabled());  // nothing selected
  EXPECT_TRUE(w->Action("DaichoTxtClipPaste")->isEnabled());
  w->Execute("SelKLAll");
  ASSERT_TRUE(w->Action("DaichoTxtClipCopy")->isEnabled());
  w->Execute("DaichoTxtClipCopy");
  EXPECT_EQ(w->StatusText(), S(u"2件の固定資産台帳項目データをクリップボードへコピー"));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(data->text().startsWith(S(u"&>>")));
  EXPECT_TRUE(data->hasHtml());

  // The answer is queued before the paste, because the paste asks for confirmation first.
  TBalloonAnswers answers;
  answers.Then(S(u"はい"));
  w->Execute("DaichoTxtClipPaste");
  EXPECT_TRUE(answers.texts.value(0).startsWith(S(u"2件の固定資産台帳項目をクリップボードから取得しますか?")));
  EXPECT_EQ(w->StatusText(), S(u"2件の固定資産台帳項目データをクリップボードから取得"));
  // Two entered items plus the two pasted ones.
  EXPECT_EQ(ledger->ListModel().ItemCount(), 4);
  const std::vector<PKsis> selected = ledger->ListModel().Selected();
  ASSERT_EQ(selected.size(), 2u);
  // The pasted copies are the selection afterwards; the second keeps the quoted name unchanged and
  // is marked sds未チェック.
  EXPECT_EQ(selected[1]->mrKs.msShisanMei, S(u"ボール盤, \"2号\""));
  EXPECT_TRUE(selected[1]->msKLStat.has(sds未チェック));
}
