// Settings changed in the settings window take effect in the open program
// at OK, and the entry window's options never write back stale values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QPushButton>
#include <QTableView>
#include <functional>

#include "calc/parser.h"
#include "modal_driver.h"
#include "program_fixture.h"
#include "storage/folder_watch.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/entry_window.h"
#include "ui/fenk_edit.h"
#include "ui/kamoku_picker.h"
#include "ui/ks_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/radio_group.h"
#include "ui/settings_window.h"
#include "ui_test_app.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/entry_model.h"

namespace {

using namespace std::chrono_literals;

template <class T>
T* Child(QWidget* parent, const char* name) {
  // A non-fatal check, so the missing name shows in the failure output.
  T* w = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The settings window's controls changed as the user would.
void Type(TfrmConfig& config, const char* name, const QString& text) {
  TFenkEdit* edit = Child<TFenkEdit>(&config, name);
  // setText does not emit textEdited, so the signal is emitted by hand. LeaveControl then acts as
  // the focus leaving the field.
  edit->setText(text);
  emit edit->textEdited(text);
  config.LeaveControl(edit);
}
void Tick(TfrmConfig& config, const char* name, bool on) { Child<QCheckBox>(&config, name)->setChecked(on); }
void Choose(TfrmConfig& config, const char* name, int value) { Child<TRadioGroup>(&config, name)->SetValue(value); }

class SettingsEffectTest : public ProgramFixture {
 protected:
  // The grid row limits are shared state that some cases change, so they are restored after each
  // test.
  void TearDown() override { SetDenGridRowLimits(MAX_DENLIN, MAX_KAKEILIN); }
  // 環境設定 with change made in the window, then 設定(&S).
  void ChangeSettings(TfrmTallyo& window, const std::function<void(TfrmConfig&)>& change) {
    // The driver polls for modal windows while Execute runs the settings window modally. Its one
    // step applies the change and presses OK; a balloon that shows after that, with no steps left,
    // is answered with its first button. Done() is true only if the step was used, that is, if the
    // window did show.
    ModalDriver driver;
    driver.Then([change](QWidget* modal) {
      auto* config = qobject_cast<TfrmConfig*>(modal);
      ASSERT_NE(config, nullptr);
      change(*config);
      Child<QPushButton>(config, "btnOK")->click();
    });
    window.Execute("SetConfig");
    EXPECT_TRUE(driver.Done());
  }
};

// One case: the setting's name, used as trace text, the change made in the window, and the check
// run on the program afterwards.
struct REffectCase {
  const char* setting;
  std::function<void(TfrmConfig&)> change;
  std::function<void(TfrmTallyo&)> observe;
};

}  // namespace

TEST_F(SettingsEffectTest, EachSettingChangedInTheSettingsWindowTakesEffectAtOk) {
  const REffectCase cases[] = {
      {"MAX_DENLIN", [](auto& c) { Type(c, "txtMaxDenLin", "4"); },
       [](TfrmTallyo& w) { EXPECT_EQ(w.Denpyo()->Grid()->rowCount(), 4); }},
      {"MAX_KAKEILIN", [](auto& c) { Type(c, "txtMaxKakeiLin", "7"); },
       [](TfrmTallyo& w) {
         w.Execute("ChgDenFmtKakei");
         EXPECT_EQ(w.Denpyo()->Grid()->rowCount(), 7);
       }},
      {"DEN_UNI_INTERVAL", [](auto& c) { Type(c, "txtIniDenUInerval", "300"); },
       [](TfrmTallyo& w) {
         EXPECT_EQ(w.Calculator().Limit().timeoutMs, 300);
         // The entry window has to use the main window's calculator itself, so the new timeout
         // reaches it.
         EXPECT_EQ(&w.Denpyo()->Calculator(), &w.Calculator());
       }},
      {"DENCPY_SPCTORIBI", [](auto& c) { Tick(c, "chkDenCpySpcToriBi", true); },
       [](TfrmTallyo& w) { EXPECT_TRUE(w.Ops().Settings().mbDenCpySpcToriBi); }},
      {"DENAKACPY_SPCTORIBI", [](auto& c) { Tick(c, "chkDenAkaCpySpcToriBi", true); },
       [](TfrmTallyo& w) { EXPECT_TRUE(w.Ops().Settings().mbDenAkaCpySpcToriBi); }},
      {"LOD_DEN_SYU", [](auto& c) { Choose(c, "rgLodDenSyu", 5); },
       [](TfrmTallyo& w) { EXPECT_EQ(w.Ops().Settings().miLodDenSyu, 5); }},
      {"AKADEN_GENTYPE, AKADEN_PREFIX",
       [](auto& c) {
         Choose(c, "rgAkaDenGenType", 1);
         Type(c, "txtAkaDenPrefix", S(u"▲"));
       },
       [](TfrmTallyo& w) {
         EXPECT_EQ(w.Book().Settings().meAkaDenGenType, adgtマイナス値);
         EXPECT_EQ(w.Book().Settings().msAkaDenPrefix, S(u"▲"));
       }},
      {"DLDSP_DUP_KAMOKU", [](auto& c) { Choose(c, "rgDLDspDupKamoku", 1); },
       [](TfrmTallyo& w) { EXPECT_EQ(w.DenList()->Model().DupKamoku(), 1); }},
      {"SKAM_SONSCOLOR", [](auto& c) { Tick(c, "chkSKamSonSClr", false); },
       [](TfrmTallyo& w) { EXPECT_FALSE(w.DenList()->ShowsSonsColor()); }},
      {"WATCH_INTERVAL_DEN_DIR", [](auto& c) { Type(c, "txtIniWIntervalDenDir", "5"); },
       [](TfrmTallyo& w) {
         EXPECT_EQ(w.FolderWatch()->Interval(), 5s);
         EXPECT_TRUE(w.FolderWatch()->Active());
       }},
      {"WATCH_DEN_DIR", [](auto& c) { Tick(c, "chkIniWatchDenDir", false); },
       [](TfrmTallyo& w) { EXPECT_FALSE(w.FolderWatch()->Active()); }},
      // The ledger's settings: the question about a list size other than 11
      // is answered yes.
      {"KSISLIST_CNT", [](auto& c) { Type(c, "txtKsisListCnt", "15"); },
       [](TfrmTallyo& w) {
         EXPECT_EQ(w.Ledger()->ListModel().ListCount(), 15);
         EXPECT_GE(w.Ledger()->ListModel().Count(), 15);
       }},
      {"MAX_KS_MEISAI", [](auto& c) { Type(c, "txtMaxKSMeisai", "14"); },
       [](TfrmTallyo& w) { EXPECT_EQ(w.Ledger()->MeisaiModel().rowCount(), 14); }},
      {"KSRECALC_GENKIN", [](auto& c) { Choose(c, "rgKSReCalcGenKin", 0); },
       [](TfrmTallyo& w) { EXPECT_EQ(w.Ledger()->MeisaiModel().Grid().RunningRecalc(), TKSMeisaiGrid::rrNever); }},
  };
  // Each case gets a newly opened program, so a change from one case cannot hide the effect of
  // another.
  for (const REffectCase& c : cases) {
    SCOPED_TRACE(c.setting);
    std::unique_ptr<TfrmTallyo> window = OpenProgram();
    ChangeSettings(*window, c.change);
    c.observe(*window);
    window->Book().SetModified(false);
    window->close();
    // Restored inside the loop so the next case's program starts with the default row limits.
    SetDenGridRowLimits(MAX_DENLIN, MAX_KAKEILIN);
  }
}

TEST_F(SettingsEffectTest, FontsChosenInTheSettingsWindowShowInTheDockedWindows) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  const auto chooseFont = [](bool bold) {
    return [bold](QWidget* modal) {
      auto* dialog = qobject_cast<QFontDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      QFont font(QStringLiteral("DejaVu Sans"), 15);
      font.setBold(bold);
      dialog->setCurrentFont(font);
      dialog->accept();
    };
  };
  // The steps run in order. When a font dialog closes, the settings window becomes the active
  // modal again; because it differs from the dialog seen last, the driver treats it as new and
  // gives it the next step.
  ModalDriver driver;
  driver.Then([](QWidget* modal) { Child<QPushButton>(modal, "btnFontDenpyo")->click(); });
  driver.Then(chooseFont(false));
  driver.Then([](QWidget* modal) { Child<QPushButton>(modal, "btnFontKKamoku")->click(); });
  driver.Then(chooseFont(true));
  driver.Then([](QWidget* modal) { Child<QPushButton>(modal, "btnFontKsMeisai")->click(); });
  // The entry window gets a regular 15-point font, while the account picker and the ledger details
  // get a bold one.
  driver.Then(chooseFont(true));
  driver.Then([](QWidget* modal) { Child<QPushButton>(modal, "btnOK")->click(); });
  window->Execute("SetConfig");
  ASSERT_TRUE(driver.Done());
  // The ledger's detail lines take their own font.
  EXPECT_EQ(window->Ledger()->MeisaiGrid()->font().pointSize(), 15);
  EXPECT_TRUE(window->Ledger()->MeisaiGrid()->font().bold());
  EXPECT_EQ(window->Denpyo()->font().pointSize(), 15);
  EXPECT_EQ(window->Denpyo()->font().family(), "DejaVu Sans");
  EXPECT_FALSE(window->Denpyo()->font().bold());
  // The document list was given no font, so it keeps its own size.
  EXPECT_NE(window->DenList()->font().pointSize(), 15);
  // The household accounts take the style, at the entry window's size.
  EXPECT_TRUE(window->Denpyo()->Picker(true)->font().bold());
  EXPECT_EQ(window->Denpyo()->Picker(true)->font().pointSize(), 15);
  window->Book().SetModified(false);
}

TEST_F(SettingsEffectTest, TheStartFormatSettingChoosesTheFormatOfTheFirstVoucher) {
  // Start format 0 makes the first voucher a receipt (eds入金).
  settings_.SetInt("LOD_DEN_SYU", 0);
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  EXPECT_EQ(window->Denpyo()->GetDenFmtDenSyu(), eds入金);
  window->Book().SetModified(false);
}

TEST_F(SettingsEffectTest, AnEntryOptionChangeWritesOnlyThatOption) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  // This option is changed in the settings window; the three that follow are changed in the entry
  // window's panel.
  ChangeSettings(*window, [](TfrmConfig& c) { Tick(c, "chkGenBunParRen", false); });
  EXPECT_FALSE(window->Denpyo()->Assist().mbGenBunParRen);
  // In the entry window: the focus option with 明細, and a default year.
  QWidget* panel = window->Denpyo()->AssistPanel();
  for (QCheckBox* box : panel->findChildren<QCheckBox*>()) {
    if (box->text() == S(u"・指定のコントロールへフォーカス移動")) box->setChecked(true);
  }
  // Choosing index 3 with the checkbox on is stored as 4 and read back as 3 with the flag set.
  panel->findChild<QComboBox*>()->setCurrentIndex(3);
  TFenkEdit* year = panel->findChild<TFenkEdit*>();
  year->setText("2025");
  emit year->editingFinished();

  // Reads the file again as a later start would, so only what was written is seen.
  const TAppSettings stored = Reloaded();
  EXPECT_FALSE(stored.Bool("GEN_BUN_PAR_REN"));
  EXPECT_EQ(stored.Int("ASS_AFTADDUPDFOCUS"), 4);
  EXPECT_EQ(stored.Str("RK_ASS_DEFYEAR"), "2025");
  window->Book().SetModified(false);
  window->close();

  // The next start reads them back.
  settings_.Load();
  std::unique_ptr<TfrmTallyo> again = OpenProgram();
  const RDenAssist& a = again->Denpyo()->Assist();
  EXPECT_TRUE(a.mbAftAddUpdFocus);
  EXPECT_EQ(a.miAftAddUpdFocus, 3);
  EXPECT_EQ(a.msDefYear, "2025");
  EXPECT_FALSE(a.mbGenBunParRen);
  again->Book().SetModified(false);
}

TEST_F(SettingsEffectTest, AFailedWriteOfTheSettingsAtCloseIsReported) {
  std::unique_ptr<TfrmTallyo> window = OpenProgram();
  window->Book().SetModified(false);
  // The settings file cannot be written any more: a folder stands in its place.
  const QString path = settings_.FilePath();
  ASSERT_FALSE(path.isEmpty());
  QFile::remove(path);
  ASSERT_TRUE(QDir().mkpath(path));
  // The driver has no steps, so each balloon that shows while the window closes is recorded and
  // answered with its first button.
  ModalDriver driver;
  window->close();
  ASSERT_FALSE(driver.balloonTexts.isEmpty());
  // The last balloon reports the failed write of the settings file.
  EXPECT_TRUE(driver.balloonTexts.last().startsWith(S(u"ファイルの書き込みに失敗しました:")))
      << driver.balloonTexts.last().toStdString();
}
