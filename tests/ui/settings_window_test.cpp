/*
 * Drives the settings window against settings files kept in a fresh temporary folder. SetUp makes
 * the folders, writes the voucher and work folders into the user@PC section and sets the book's
 * counter to 7. Each test opens the window through Open, which builds the settings, the
 * voucher-number counter and the window in that order and fills it as the main window does. The
 * test then drives controls by object name and calls TryAccept. Results are read back by reloading
 * the settings file, reading book files or looking at Applied(), while every prompt is recorded in
 * shown_ and answered from answers_.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <deque>
#include <functional>

#include "platform/profile_file.h"
#include "storage/app_settings.h"
#include "storage/book_settings.h"
#include "storage/den_no.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "ui/bllon_msg.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_edit.h"
#include "ui/fenk_grid.h"
#include "ui/radio_group.h"
#include "ui/settings_texts.h"
#include "ui/settings_window.h"
#include "ui_test_app.h"

namespace {

const QString kIni = QStringLiteral("tallyo.INI");
// The per-user-and-machine section is named kUser + "@" + kPc, as SetUp writes it; tests also
// write sections named kPc, kUser and GENERAL directly to check which section a key is read from.
const QString kUser = QStringLiteral("yamada");
const QString kPc = QStringLiteral("PC1");

// One prompt call as the window made it; owner is the control the prompt belongs to, and tests
// check it by its objectName.
struct RShown {
  QWidget* owner;
  QString text;
  int flags;
};

class SettingsWindowTest : public ::testing::Test {
 public:
  // The folders are made before the profile writes. The book's counter starts at 7, so after Open
  // the window shows 7 and the counter stands at 8.
  void SetUp() override {
    EnsureApp();
    QDir root(dir_.path());
    for (const char* sub : {"settings", "book", "work", "other", "img"}) root.mkpath(sub);
    Ini().WriteString(kUser + "@" + kPc, "DENPYODIR", Path("book"));
    Ini().WriteString(kUser + "@" + kPc, "WORKDIR", Path("work"));
    Book().WriteString("GENERAL", kDenNoKey, "7");
  }

  // Ends with "/" so the result compares equal to the folder text the edits show and the settings
  // return.
  QString Path(const QString& sub) const { return QDir(dir_.path()).filePath(sub) + "/"; }
  TProfileFile Ini() const { return TProfileFile(Path("settings"), kIni); }
  TProfileFile Book(const QString& sub = "book") const { return TProfileFile(Path(sub), kBookSettingsName); }
  QString Counter(const QString& sub = "book") const { return Book(sub).ReadString("GENERAL", kDenNoKey); }

  // The window filled as the main window opens it.
  void Open(bool firstRun = false, bool referenceMode = false) {
    // Open may run several times in one test; each call reads the files afresh, so a later window
    // sees what an earlier TryAccept wrote.
    settings_ = std::make_unique<TAppSettings>(Path("settings"), kIni, kUser, kPc, referenceMode);
    settings_->Load();
    denNo_ = std::make_unique<TIniDenNo>(settings_->Folder("DENPYODIR"), denPrompt_, referenceMode);
    window_ = std::make_unique<TfrmConfig>(*settings_, denNo_.get());
    // Every call is recorded; the front of answers_ is consumed, and idOK is returned once it is
    // empty, so tests that expect no question still get an answer.
    window_->SetPrompt([this](QWidget* owner, const QString& text, int flags) {
      shown_.push_back({owner, text, flags});
      if (answers_.empty()) return int(idOK);
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    });
    // The book settings are read from the voucher folder the loaded settings name, as the main
    // window would pass them.
    RConfigOpen open;
    open.mrBook = ReadBookSettings(settings_->Folder("DENPYODIR"));
    open.mbFirstRun = firstRun;
    open.msSettingsFolder = Path("settings");
    window_->Fill(open);
  }

  template <class T>
  T* Find(const QString& name) const {
    T* w = window_->findChild<T*>(name);
    // A misspelt name is reported as a failure carrying the name, and the null pointer is still
    // returned.
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  TFenkEdit* Edit(const QString& name) const { return Find<TFenkEdit>(name); }
  // Acts as a user would. Because setText does not emit textEdited, the signal is raised by hand,
  // and LeaveControl then runs the window's on-leave rewriting that LeavingBoxesRewritesTheirText
  // checks.
  void Type(const QString& name, const QString& text) {
    TFenkEdit* edit = Edit(name);
    edit->setText(text);
    emit edit->textEdited(text);
    window_->LeaveControl(edit);
  }
  // The reloaded settings file, as the next start reads it.
  TAppSettings Reloaded() const {
    // Built without the reference-mode argument, so it reads the file as a normal next start
    // would.
    TAppSettings s(Path("settings"), kIni, kUser, kPc);
    s.Load();
    return s;
  }

  // Members are destroyed in reverse order, so the window goes before the counter and settings it
  // was given, and the temporary folder is removed last.
  TestTempDir dir_;
  ScriptedPrompt denPrompt_;
  std::unique_ptr<TAppSettings> settings_;
  std::unique_ptr<TIniDenNo> denNo_;
  std::unique_ptr<TfrmConfig> window_;
  std::vector<RShown> shown_;
  std::deque<int> answers_;
};

// Keys are written to different sections (kPc, GENERAL) to check that each is read from where the
// window expects it.
TEST_F(SettingsWindowTest, FillsTheControlsFromTheSettings) {
  Ini().WriteString(kPc, "MAX_DENLIN", "25");
  Ini().WriteString("GENERAL", "MOTOCYO_KIND", "1");
  Ini().WriteString(kPc, "LOD_DEN_SYU", "5");
  Ini().WriteString(kPc, "MAX_KAKEILINPERPAGE", "60");
  Book().WriteString("GENERAL", "AKADEN_PREFIX", "赤");
  Book().WriteString("GENERAL", "KK_TYPE", "1");
  Open();
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("環境設定"));
  EXPECT_EQ(window_->PageCount(), 9);
  EXPECT_EQ(TfrmConfig::PageCaption(TfrmConfig::pgSecKind), QStringLiteral("情報、状態保持の単位"));
  EXPECT_EQ(Edit("txtIniDenDir")->text(), Path("book"));
  EXPECT_EQ(Edit("txtMaxDenLin")->text(), "25");
  EXPECT_EQ(Find<TRadioGroup>("rgMotoCyoKind")->Value(), 1);
  // The stored LOD_DEN_SYU of 5 selects button index 4, so the stored value is one more than the
  // index.
  EXPECT_EQ(Find<TRadioGroup>("rgLodDenSyu")->ItemIndex(), 4);
  EXPECT_EQ(Find<TRadioGroup>("rgSKPath")->Value(), int(eskUSR_MAC));
  EXPECT_TRUE(Find<QCheckBox>("chkIniWatchDenDir")->isChecked());
  // Cell takes column first: column 1, row 7 holds MAX_KAKEILINPERPAGE's 60, while row 0 shows its
  // default of 51.
  EXPECT_EQ(Find<TFenkStringGrid>("dgXLLinPPLst")->Cell(1, 7), "60");
  EXPECT_EQ(Find<TFenkStringGrid>("dgXLLinPPLst")->Cell(1, 0), "51");
  EXPECT_EQ(Edit("txtAkaDenPrefix")->text(), QStringLiteral("赤"));
  EXPECT_EQ(Edit("txtKKType")->text(), QStringLiteral("農業所得用"));
  EXPECT_TRUE(Edit("txtKKType")->isReadOnly());
  // The next number is held for the window, like the entry window's.
  EXPECT_EQ(Edit("txtIniStartDenNo")->text(), "7");
  // Filling the window drew 7 from the counter, leaving 8.
  EXPECT_EQ(Counter(), "8");
  EXPECT_FALSE(Edit("txtXLDirPath")->isEnabled());
  Find<TRadioGroup>("rgXLDirOpt")->Button(1)->setChecked(true);
  EXPECT_TRUE(Edit("txtXLDirPath")->isEnabled());
}

TEST_F(SettingsWindowTest, LeavingBoxesRewritesTheirText) {
  Open();
  struct Case {
    const char* box;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {// The calculation time limits: at most four digits, at least 50 ms.
                        {"txtIniDenUInerval", "12345", "2345"}, {"txtIniDenUInerval", "20", "50"},
                        {"txtIniSMmUInerval", "12345", "2345"}, {"txtIniSMmUInerval", "20", "50"},
                        {"txtIniSMmUInerval", "abc", "50"},     {"txtIniDenUInerval", "9999", "9999"},
                        {"txtIniWIntervalDenDir", "3秒", "3"},  {"txtMaxDenLin", "1,5", "15"},
                        {"txtKsisListCnt", "x", "0"},           {"txtHikKuriireWari", "5.50", "5.5"},
                        {"txtHikKuriireWari", "６", "0"},       {"txtAkaDenPrefix", "  △ ", "△"},
                        {"txtIniStartDenNo", "No.120", "120"}};
  // All cases run on one window in turn; Type replaces the whole text, so no case inherits an
  // earlier case's text. For example "1,5" becomes "15" because the comma is dropped, and "20"
  // becomes "50" because it is raised to the minimum.
  for (const Case& c : cases) {
    Type(c.box, QString::fromUtf8(c.typed));
    EXPECT_EQ(Edit(c.box)->text(), QString::fromUtf8(c.shown)) << c.box << " " << c.typed;
  }
}

TEST_F(SettingsWindowTest, ChecksRunInOrderAndPointAtTheControl) {
  struct Case {
    std::function<void(SettingsWindowTest&)> spoil;
    QString text;
    const char* control;
    TfrmConfig::EPage page;
  };
  // Never created, so any folder check given it fails.
  const QString missing = QDir(dir_.path()).filePath("missing");
  // The list follows the order in which the window checks, each entry naming the message, the
  // control it points at and the page it must switch to.
  const std::vector<Case> cases = {
      {[&](auto& t) { t.Type("txtIniDenDir", missing); }, kCfgBadDenDir, "txtIniDenDir", TfrmConfig::pgGeneral},
      // An empty setting's separator is never a folder, not even the root.
      {[](auto& t) { t.Type("txtIniDenDir", "/"); }, kCfgBadDenDir, "txtIniDenDir", TfrmConfig::pgGeneral},
      {[](auto& t) { t.Type("txtIniDenDir", "\\"); }, kCfgBadDenDir, "txtIniDenDir", TfrmConfig::pgGeneral},
      {[](auto& t) { t.Type("txtIniWorkDir", "/"); }, kCfgBadWorkDir, "txtIniWorkDir", TfrmConfig::pgGeneral},
      {[&](auto& t) { t.Type("txtIniWorkDir", missing); }, kCfgBadWorkDir, "txtIniWorkDir", TfrmConfig::pgGeneral},
      {[&](auto& t) { t.Type("txtIniEscDenImgDir", missing); }, kCfgBadEscImgDir, "txtIniEscDenImgDir",
       TfrmConfig::pgGeneral},
      {[&](auto& t) { t.Type("txtIniEscDenImgDir", t.Path("img")); }, kCfgSameVolEscImgDir, "txtIniEscDenImgDir",
       TfrmConfig::pgGeneral},
      {[](auto& t) { t.Type("txtIniWIntervalDenDir", "0"); }, kCfgBadWatchInterval, "txtIniWIntervalDenDir",
       TfrmConfig::pgGeneral},
      {[&](auto& t) {
         // t is an auto& in a generic lambda, so the member template call needs the template
         // keyword.
         t.template Find<TRadioGroup>("rgXLDirOpt")->Button(1)->setChecked(true);
         t.Type("txtXLDirPath", missing);
       },
       kCfgBadXLDir, "txtXLDirPath", TfrmConfig::pgXLBasic},
      {[](auto& t) { t.template Find<TFenkStringGrid>("dgXLLinPPLst")->SetCell(1, 3, "1"); }, kCfgBadLinesPerPage,
       "dgXLLinPPLst", TfrmConfig::pgXLBasic},
      {[](auto& t) { t.Type("txtMaxDenLin", "0"); }, kCfgBadMaxLines, "txtMaxDenLin", TfrmConfig::pgDenpyo},
      {[](auto& t) { t.Type("txtMaxKakeiLin", "-3"); }, kCfgBadMaxLines, "txtMaxKakeiLin", TfrmConfig::pgDenpyo},
  };
  // Each case gets a fresh window. Every later case at another control is spoiled too, so only a
  // check that runs first can be reported. Later cases at the same control are skipped, because
  // typing their text would overwrite this case's text, such as the missing folder replaced by
  // "/".
  for (size_t i = 0; i < cases.size(); ++i) {
    // Every later check (at another control) spoiled too: the earlier one
    // must be reported.
    Open();
    cases[i].spoil(*this);
    for (size_t j = i + 1; j < cases.size(); ++j)
      if (QString::fromLatin1(cases[j].control) != QString::fromLatin1(cases[i].control)) cases[j].spoil(*this);
    // Prompts from the spoiling steps are dropped, so only what TryAccept showed is counted.
    shown_.clear();
    EXPECT_FALSE(window_->TryAccept()) << i;
    // Exactly one message, so the first failing check stops the rest.
    ASSERT_EQ(shown_.size(), 1u) << i;
    EXPECT_EQ(shown_[0].text, cases[i].text) << i;
    EXPECT_EQ(shown_[0].owner->objectName(), cases[i].control) << i;
    EXPECT_EQ(shown_[0].flags, mb::NonModal | mb::IconWarning) << i;
    EXPECT_EQ(window_->CurrentPage(), cases[i].page) << i;
  }
  // Every TryAccept above failed, so none of them wrote the file.
  EXPECT_FALSE(Reloaded().HasValue("MAX_DENLIN"));
}

TEST_F(SettingsWindowTest, RefusedRowsPerPageSelectsTheRow) {
  Open();
  auto* grid = Find<TFenkStringGrid>("dgXLLinPPLst");
  // Column 1, row 0 here is the same cell as item(0, 1) below, which must be selected.
  grid->SetCell(1, 0, "1");
  EXPECT_FALSE(window_->TryAccept());
  EXPECT_EQ(grid->currentRow(), 0);
  EXPECT_TRUE(grid->item(0, 1)->isSelected());
  // The reset button puts back 51 for seven rows and 52 for the household book.
  window_->findChild<QPushButton*>("btnXLLinPPDefault")->click();
  EXPECT_EQ(grid->Cell(1, 0), "51");
  EXPECT_EQ(grid->Cell(1, 7), "52");
  EXPECT_TRUE(window_->TryAccept());
}

TEST_F(SettingsWindowTest, ImageFolderOnTheVoucherVolumeNeedsTheTick) {
  Open();
  Type("txtIniEscDenImgDir", Path("img"));
  Find<QCheckBox>("chkIniDupVolEscDenImg")->setChecked(true);
  EXPECT_TRUE(window_->TryAccept());
  EXPECT_EQ(Reloaded().Folder("ESCDENIMGDIR"), Path("img"));
  EXPECT_TRUE(window_->Applied().MoveVoucherImages());
  // A folder on another volume passes without it, where there is one.
  const QString shm = QStringLiteral("/dev/shm");
  // This part runs only where /dev/shm is a writable folder on a volume root other than the test
  // folder's; elsewhere it is skipped without failing.
  if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() &&
      QStorageInfo(shm).rootPath() != QStorageInfo(dir_.path()).rootPath()) {
    TestTempDir other(shm + "/tallyo-XXXXXX");
    Open();
    Type("txtIniEscDenImgDir", other.path());
    EXPECT_TRUE(window_->TryAccept());
  }
}

TEST_F(SettingsWindowTest, FixedAssetListCountAsksBeforeLeavingEleven) {
  Open();
  Type("txtKsisListCnt", "12");
  // Answering No refuses the change: TryAccept fails and the stored count stays 11.
  answers_ = {idNo};
  EXPECT_FALSE(window_->TryAccept());
  // Checked before the second TryAccept adds its own prompt to shown_.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(
      shown_[0].text,
      QStringLiteral("11以外を指定した場合、「青色申告連係ファイルの生成」時に\r\n"
                     "QZAOIRO[減価償却費の計算]シートでエラーが発生する可能性があります.\r\n変更を続行しますか?"));
  EXPECT_EQ(shown_[0].flags, mb::YesNo | mb::IconWarning);
  EXPECT_EQ(Reloaded().Int("KSISLIST_CNT"), 11);
  answers_ = {idYes};
  EXPECT_TRUE(window_->TryAccept());
  EXPECT_EQ(Reloaded().Int("KSISLIST_CNT"), 12);
  EXPECT_TRUE(window_->Applied().mbKsisListCntChanged);
  // Untouched, the count asks nothing.
  Open();
  shown_.clear();
  EXPECT_TRUE(window_->TryAccept());
  EXPECT_TRUE(shown_.empty());
}

TEST_F(SettingsWindowTest, OkWritesTheSettingsAndReportsTheChanges) {
  Open();
  Find<QCheckBox>("chkIniWatchDenDir")->setChecked(false);
  Find<TRadioGroup>("rgAfterCreateQZ")->SetValue(3);
  // Index 4 is stored as LOD_DEN_SYU 5, one more than the index.
  Find<TRadioGroup>("rgLodDenSyu")->Button(4)->setChecked(true);
  Find<TFenkComboBox>("cmbKkdLimit")->setCurrentIndex(2);
  // Row 1 of the grid is stored as MAX_SOUKANJYOULINPERPAGE.
  Find<TFenkStringGrid>("dgXLLinPPLst")->SetCell(1, 1, "40");
  Type("txtTYCFmtAddNo", "No.%s");
  // Stored as 2345 after the on-leave rewrite keeps four digits.
  Type("txtIniDenUInerval", "12345");
  Type("txtIniWorkDir", Path("other"));
  Find<TRadioGroup>("rgAkaDenGenType")->SetValue(1);
  Type("txtAkaDenPrefix", " ▲ ");
  ASSERT_TRUE(window_->TryAccept());
  const TAppSettings s = Reloaded();
  EXPECT_FALSE(s.Bool("WATCH_DEN_DIR"));
  EXPECT_EQ(s.Int("AFTER_CREATE_QZ"), 3);
  EXPECT_EQ(s.Int("LOD_DEN_SYU"), 5);
  EXPECT_EQ(s.Int("KKD_LIMIT"), 2);
  EXPECT_EQ(s.Int("MAX_SOUKANJYOULINPERPAGE"), 40);
  EXPECT_EQ(s.Str("TYC_FMT"), "No.%s");
  EXPECT_EQ(s.Int("DEN_UNI_INTERVAL"), 2345);
  EXPECT_EQ(s.Folder("WORKDIR"), Path("other"));
  const RBookSettings book = ReadBookSettings(Path("book"));
  EXPECT_EQ(book.meAkaDenGenType, adgtマイナス値);
  EXPECT_EQ(book.msAkaDenPrefix, QStringLiteral("▲"));
  const RConfigApplied& a = window_->Applied();
  EXPECT_TRUE(a.mbAccepted);
  EXPECT_TRUE(a.WorkDirChanged());
  EXPECT_FALSE(a.DenpyoDirChanged());
  // The work folder changed, so a restart is needed, unlike the section move and the first-run
  // preset.
  EXPECT_TRUE(a.NeedsRestart());
  EXPECT_FALSE(a.mbSectionsChanged);
  EXPECT_EQ(a.mrBook.msAkaDenPrefix, QStringLiteral("▲"));
  // The counter is left alone: the number box was not touched.
  EXPECT_EQ(Counter(), "8");
  EXPECT_FALSE(a.mbDenNoWritten);
  EXPECT_EQ(denNo_->HeldNo(), "7");
}

TEST_F(SettingsWindowTest, SectionChangeMovesTheFoldersToTheNewSection) {
  // NFUSE stands under the user's section; moving its unit to eskMACHINE must carry it to the kPc
  // section.
  Ini().WriteString(kUser, "NFUSE", "1,1");
  Open();
  Find<TRadioGroup>("rgSKPath")->SetValue(eskGENERAL);
  Find<TRadioGroup>("rgSKKamokuDK")->SetValue(eskMACHINE);
  ASSERT_TRUE(window_->TryAccept());
  EXPECT_TRUE(window_->Applied().mbSectionsChanged);
  // Moving the values between sections does not need a restart.
  EXPECT_FALSE(window_->Applied().NeedsRestart());
  EXPECT_EQ(Ini().ReadString("GENERAL", "WORKDIR"), Path("work"));
  EXPECT_EQ(Ini().ReadString("GENERAL", "DENPYODIR"), Path("book"));
  EXPECT_EQ(Ini().ReadString(kPc, "NFUSE"), "1,1");
  const TAppSettings s = Reloaded();
  EXPECT_EQ(s.SectionOf(easPath), "GENERAL");
  EXPECT_EQ(s.Folder("DENPYODIR"), Path("book"));
}

TEST_F(SettingsWindowTest, NextNumberIsWrittenOnlyWhenTyped) {
  Open();
  Type("txtIniStartDenNo", "100");
  ASSERT_TRUE(window_->TryAccept());
  EXPECT_EQ(Counter(), "100");
  EXPECT_TRUE(window_->Applied().mbDenNoWritten);
  // The typed number replaces the held 7 rather than returning 7 to the counter.
  EXPECT_EQ(denNo_->HeldNo(), "");  // the held 7 is dropped, not given back
  EXPECT_EQ(denNo_->GetNo(), "100");
}

TEST_F(SettingsWindowTest, NextNumberNeverGoesBelowAnotherUsersDraws) {
  Open();  // shows 7, the counter stands at 8
  TIniDenNo otherUser(Path("book"), denPrompt_);
  // The other user's counter draws 8 through 12, leaving the counter at 13.
  for (int i = 0; i < 5; ++i) otherUser.GetNo();  // 8 .. 12 handed out
  ASSERT_EQ(Counter(), "13");
  // 10 is below 13, so it is not written and the counter keeps 13.
  Type("txtIniStartDenNo", "10");
  ASSERT_TRUE(window_->TryAccept());
  EXPECT_EQ(Counter(), "13");
  EXPECT_FALSE(window_->Applied().mbDenNoWritten);
  // Forward is always fine.
  Open();
  Type("txtIniStartDenNo", "50");
  // Another draw happens meanwhile (13, counter 14), yet 50 is ahead of the counter and is
  // written.
  otherUser.GetNo();
  ASSERT_TRUE(window_->TryAccept());
  EXPECT_EQ(Counter(), "50");
  // Nobody drew meanwhile: the user may set the counter back on purpose.
  Open();
  // No draw since this Open, so 20 is written though it lies below the counter.
  Type("txtIniStartDenNo", "20");
  ASSERT_TRUE(window_->TryAccept());
  EXPECT_EQ(Counter(), "20");
}

TEST_F(SettingsWindowTest, LeavingTheVoucherFolderShowsThatBook) {
  Book("other").WriteString("GENERAL", kDenNoKey, "301");
  Book("other").WriteString("GENERAL", "AKADEN_GENTYPE", "1");
  Book("other").WriteString("GENERAL", "AKADEN_PREFIX", "赤");
  Open();
  // Leaving the folder box loads the other book's counter and red-voucher settings into the
  // window.
  Type("txtIniDenDir", Path("other"));
  EXPECT_EQ(Edit("txtIniStartDenNo")->text(), "301");
  EXPECT_EQ(Find<TRadioGroup>("rgAkaDenGenType")->Value(), 1);
  EXPECT_EQ(Edit("txtAkaDenPrefix")->text(), QStringLiteral("赤"));
  ASSERT_TRUE(window_->TryAccept());
  // Shown, not drawn, and not written back.
  EXPECT_EQ(Counter("other"), "301");
  // The number held in the old book is given back.
  EXPECT_EQ(Counter(), "7");
  // The counter object now points at the new voucher folder.
  EXPECT_EQ(denNo_->IniDir(), Path("other"));
  EXPECT_TRUE(window_->Applied().DenpyoDirChanged());
  EXPECT_TRUE(window_->Applied().NeedsRestart());
}

TEST_F(SettingsWindowTest, DroppedVoucherFolderShowsThatBook) {
  Book("other").WriteString("GENERAL", kDenNoKey, "44");
  Open();
  // setText alone, with no textEdited and no LeaveControl, must still load the other book.
  Edit("txtIniDenDir")->setText(Path("other"));  // what a drop does
  EXPECT_EQ(Edit("txtIniStartDenNo")->text(), "44");
}

TEST_F(SettingsWindowTest, RowsPerPageEditedInPlace) {
  Open();
  window_->show();
  auto* grid = Find<TFenkStringGrid>("dgXLLinPPLst");
  grid->editItem(grid->item(2, 1));
  // The grid's in-place editor is found by object name.
  auto* editor = grid->findChild<TFenkEdit*>("txtXLMaxLinPP");
  ASSERT_NE(editor, nullptr);
  // The trailing 行 is dropped on commit, leaving 60.
  editor->setText("60行");
  // commitData is called by name through the meta-object system with the editor as its argument.
  QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
  EXPECT_EQ(grid->Cell(1, 2), "60");
  window_->hide();
}

TEST_F(SettingsWindowTest, FirstRunPresetsAndCreatesTheWorkFolder) {
  // With no work folder stored, a first run presets one under the settings folder.
  Ini().EraseKey(kUser + "@" + kPc, "WORKDIR");
  Open(true);
  EXPECT_FALSE(window_->findChild<QPushButton*>("btnCancel")->isVisibleTo(window_.get()));
  EXPECT_TRUE(window_->findChild<QPushButton*>("btnOK")->isVisibleTo(window_.get()));
  const QString preset = Path("settings") + "WorkDir/";
  EXPECT_EQ(Edit("txtIniWorkDir")->text(), preset);
  ASSERT_TRUE(window_->TryAccept());
  EXPECT_TRUE(QFileInfo(preset).isDir());
  EXPECT_EQ(Reloaded().Folder("WORKDIR"), preset);
  EXPECT_TRUE(window_->Applied().WorkDirChanged());
  // Setting the work folder on the first run is not counted as needing a restart.
  EXPECT_FALSE(window_->Applied().NeedsRestart());
  // Any other missing folder is still refused.
  Ini().EraseKey(kUser + "@" + kPc, "WORKDIR");
  Open(true);
  // Only the preset folder is created on acceptance; a typed folder that does not exist is refused
  // and left uncreated.
  Type("txtIniWorkDir", QDir(dir_.path()).filePath("elsewhere"));
  EXPECT_FALSE(window_->TryAccept());
  EXPECT_FALSE(QFileInfo::exists(QDir(dir_.path()).filePath("elsewhere")));
}

TEST_F(SettingsWindowTest, ReferenceModeLocksThePagesAndWritesNothing) {
  // The file's bytes are kept so that the test can show acceptance changed nothing on disk.
  const QByteArray before = [&] {
    QFile f(Ini().CurrentPath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  Open(false, true);
  EXPECT_TRUE(Find<QCheckBox>("chkSkipRefQZINI")->isEnabled());
  for (const char* name : {"txtIniDenDir", "txtIniStartDenNo", "txtIniSMmUInerval", "txtHikKuriireWari"})
    EXPECT_FALSE(Edit(name)->isEnabled()) << name;
  EXPECT_FALSE(Find<TRadioGroup>("rgSKPath")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("chkXML2003")->isEnabled());
  Find<QCheckBox>("chkSkipRefQZINI")->setChecked(true);
  // This box stays enabled in reference mode, yet the bytes check below shows its change is not
  // written.
  Find<QCheckBox>("chkXML2003")->setChecked(false);
  ASSERT_TRUE(window_->TryAccept());
  QFile f(Ini().CurrentPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_EQ(Counter(), "7");
  // The skip option is held in the in-memory settings, though nothing was written.
  EXPECT_TRUE(settings_->Bool("SKIP_REF_QZ_INI"));
}

TEST_F(SettingsWindowTest, FaultIsABalloonAtTheControl) {
  Open();
  // An empty prompt makes the window show its own balloon, so the window is shown and activated
  // first.
  window_->SetPrompt({});
  window_->show();
  QApplication::setActiveWindow(window_.get());
  Type("txtMaxKakeiLin", "0");
  EXPECT_FALSE(window_->TryAccept());
  TfrmBllonMsg* bllon = CurrentBllon();
  ASSERT_NE(bllon, nullptr);
  EXPECT_EQ(bllon->Text(), kCfgBadMaxLines);
  EXPECT_FALSE(bllon->IsModalBllon());
  EXPECT_TRUE(bllon->HasTail());
  EXPECT_TRUE(Edit("txtMaxKakeiLin")->isVisible());
  CloseCurrentBllon();
  window_->hide();
}

TEST_F(SettingsWindowTest, RestartQuestion) {
  std::vector<RShown> shown;
  std::deque<int> answers = {idYes, idNo};
  // front() needs an answer waiting; each call to AskRestartAfterFolderChange consumes one answer
  // per prompt it shows.
  const TConfigPrompt prompt = [&](QWidget* owner, const QString& text, int flags) {
    shown.push_back({owner, text, flags});
    const int a = answers.front();
    answers.pop_front();
    return a;
  };
  // Yes to the question returns true after one prompt.
  EXPECT_TRUE(AskRestartAfterFolderChange(nullptr, prompt));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(
      shown[0].text,
      QStringLiteral("起動時取得情報が書き換えられました。再起動しないと正しく動作しません\r\n今すぐ再起動しますか?"));
  EXPECT_EQ(shown[0].flags, mb::YesNo | mb::IconWarning);
  // A third answer is queued because No to the question is followed by a second, non-modal notice,
  // so the second call shows two prompts.
  answers.push_back(idOK);
  EXPECT_FALSE(AskRestartAfterFolderChange(nullptr, prompt));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].text,
            QStringLiteral("再起動するまで保存、科目設定、環境設定、現在残高表示設定は操作不可能となります"));
  EXPECT_TRUE(shown[2].flags & mb::NonModal);
}

}  // namespace
