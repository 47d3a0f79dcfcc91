// The settings window 環境設定: nine pages of options bound to the keys of
// the program settings file, the folders and the book's red-voucher
// settings and next voucher number.
//
// The main window creates it once and, for the command 環境設定, calls
// Execute(): the window is filled from the current values and shown
// modally. On 設定 the entries are checked in a fixed order (a failure shows
// its page and a balloon at the control, and the window stays open), then
// applied: changed section keys first, then every changed setting is
// written to the settings file, then the book settings file receives the
// red-voucher settings and, only when the user changed the next-number box,
// the voucher number counter. What only the main window can do (rebuild the
// fixed-asset list, apply the fonts, move the voucher images, clear the
// work files and ask to restart) is reported in Applied().
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

#include "storage/app_settings.h"
#include "storage/book_settings.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TAppSettings;
class TFenkComboBox;
class TFenkEdit;
class TFenkStringGrid;
class TIniDenNo;
class TRadioGroup;

// How the window is opened.
struct RConfigOpen {
  RBookSettings mrBook;  // the open book's settings (red vouchers, account type)
  // The very first start: no cancel button, and an empty work folder is
  // preset to the settings folder + "WorkDir" and created on OK.
  bool mbFirstRun = false;
  QString msSettingsFolder;  // the folder of the settings file
};

// What OK changed, for the main window's part of applying.
struct RConfigApplied {
  bool mbAccepted = false;
  bool mbFirstRun = false;
  bool mbSectionsChanged = false;
  QString msOldWorkDir, msNewWorkDir;      // with "/", or empty
  QString msOldDenpyoDir, msNewDenpyoDir;  // with "/", or empty
  QString msOldEscImgDir, msNewEscImgDir;
  bool mbKsisListCntChanged = false;
  int miKsisListCnt = 11;
  QStringList mlChangedFonts;  // font key prefixes (kFontDenList, ...)
  RBookSettings mrBook;        // the red-voucher settings taken over
  bool mbDenNoWritten = false;

  bool WorkDirChanged() const { return msOldWorkDir != msNewWorkDir; }
  bool DenpyoDirChanged() const { return msOldDenpyoDir != msNewDenpyoDir; }
  // Outside first-run mode a changed folder needs a restart: the work files
  // are cleared at the next start, the book-changing commands are disabled
  // and the user is asked (AskRestartAfterFolderChange).
  bool NeedsRestart() const { return !mbFirstRun && (WorkDirChanged() || DenpyoDirChanged()); }
  // Outside first-run mode, a new non-empty image escape folder: the voucher
  // image files are moved to it.
  bool MoveVoucherImages() const {
    return !mbFirstRun && msNewEscImgDir != msOldEscImgDir && !msNewEscImgDir.isEmpty();
  }
};

// The restart question after a folder change: true for Yes (restart now);
// No shows the notice that saving and the settings commands stay disabled.
// prompt: the message box (ShowBllonMsg when empty).
using TConfigPrompt = std::function<int(QWidget* owner, const QString& text, int flags)>;
bool AskRestartAfterFolderChange(QWidget* owner, const TConfigPrompt& prompt = {});

class TfrmConfig : public QDialog {
  Q_OBJECT

 public:
  enum EPage {
    pgGeneral,
    pgDenList,
    pgDenpyo,
    pgKoteiShisan,
    pgOtherForms,
    pgKurikoshi,
    pgSecKind,
    pgXLBasic,
    pgXLExt,
    kPageCount
  };

  // settings: the program settings; denNo: the book's voucher numbering
  // (null: no book is open, the number box is left empty).
  TfrmConfig(TAppSettings& settings, TIniDenNo* denNo, QWidget* parent = nullptr);
  // Lets go of the fields before the dialog hides itself in ~QDialog: the
  // focus leaving a field then must not reach this half-destroyed window.
  ~TfrmConfig() override;

  // Fills the window, shows it modally and applies it on OK. true when OK
  // was chosen and applied.
  bool Execute(const RConfigOpen& open);
  const RConfigApplied& Applied() const { return lrApplied; }

  // The steps of Execute, for the main window's tests and for drawing.
  void Fill(const RConfigOpen& open);
  // 設定: the leaving rules of every box, the checks, then applying. false
  // when a check failed or the fixed-asset question was answered No.
  bool TryAccept();

  // The message box used for balloons and questions (tests replace it).
  void SetPrompt(TConfigPrompt prompt) { lcPrompt = std::move(prompt); }

  void ShowPage(EPage page);
  EPage CurrentPage() const;
  QWidget* Page(EPage page) const;
  int PageCount() const { return kPageCount; }
  static QString PageCaption(EPage page);

  // Leaves a box as the user would: runs its rewrite rule.
  void LeaveControl(QWidget* control);

 private:
  struct RCheckBind {
    QCheckBox* mcBox;
    QString msKey;
  };
  struct RRadioBind {
    TRadioGroup* mcGroup;
    QString msKey;
  };
  struct RIntBind {
    TFenkEdit* mcEdit;
    QString msKey;
    bool mbTimer;
  };
  struct RTextBind {
    TFenkEdit* mcEdit;
    QString msKey;
    bool mbFolder;
  };
  struct RFontBind {
    QPushButton* mcButton;
    QString msPrefix;
    bool mbHasSize;
  };
  struct RFault {
    EPage mePage;
    QWidget* mcControl;
    QString msText;
    int miGridRow = -1;
  };

  // Building the pages (settings_pages.cpp).
  void BuildWindow();
  QWidget* BuildGeneralPage();
  QWidget* BuildDenListPage();
  QWidget* BuildDenpyoPage();
  QWidget* BuildKoteiShisanPage();
  QWidget* BuildOtherFormsPage();
  QWidget* BuildKurikoshiPage();
  QWidget* BuildSecKindPage();
  QWidget* BuildXLBasicPage();
  QWidget* BuildXLExtPage();
  TFenkEdit* NewEdit(const QString& name, QWidget* parent);
  QCheckBox* BindCheck(const QString& name, const QString& caption, const QString& key, QWidget* parent);
  TRadioGroup* BindRadio(const QString& name, const QString& caption, const QStringList& items, const QString& key,
                         QWidget* parent, const QList<int>& values = {});
  TFenkEdit* BindInt(const QString& name, const QString& key, QWidget* parent, bool timer = false);
  TFenkEdit* BindText(const QString& name, const QString& key, QWidget* parent, bool folder = false);
  QPushButton* BindFont(const QString& name, const QString& prefix, bool hasSize, QWidget* parent);
  void ConnectLeaving(TFenkEdit* edit);

  // Filling and leaving (settings_window.cpp).
  void FillBindings();
  void FillBook(const RBookSettings& book);
  void ShowFont(const RFontBind& bind);
  void ChooseFont(const RFontBind& bind);
  void LeaveDenDir();
  void LeaveAllControls();
  void UpdateEnabling();
  void ApplyReferenceMode();

  // Checks and applying (settings_apply.cpp).
  std::optional<RFault> FirstFault();
  bool ShowFault(const RFault& fault);
  bool ConfirmKsisListCnt();
  void Apply();
  void ApplySectionKinds();
  void ApplySettings();
  void ApplyBookSettings();
  void ShowWriteError(const QString& text);
  int Prompt(QWidget* owner, const QString& text, int flags);

  TAppSettings& lcSettings;
  TIniDenNo* lcDenNo;
  TConfigPrompt lcPrompt;
  RConfigOpen lrOpen;
  RConfigApplied lrApplied;

  QListWidget* lcPageList = nullptr;
  QStackedWidget* lcPages = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  QList<RCheckBind> lcChecks;
  QList<RRadioBind> lcRadios;
  QList<RIntBind> lcInts;
  QList<RTextBind> lcTexts;
  QList<RFontBind> lcFontBinds;
  QHash<QString, RFontSetting> lcFonts;  // prefix -> font shown

  TFenkEdit* txtIniDenDir = nullptr;
  TFenkEdit* txtIniWorkDir = nullptr;
  QCheckBox* chkIniWatchDenDir = nullptr;
  TFenkEdit* txtIniWIntervalDenDir = nullptr;
  TFenkEdit* txtKKType = nullptr;
  QCheckBox* chkSkipRefQZINI = nullptr;
  TFenkEdit* txtIniEscDenImgDir = nullptr;
  QCheckBox* chkIniDupVolEscDenImg = nullptr;
  TRadioGroup* rgAkaDenGenType = nullptr;
  TFenkEdit* txtAkaDenPrefix = nullptr;
  TFenkEdit* txtMaxDenLin = nullptr;
  TFenkEdit* txtMaxKakeiLin = nullptr;
  TFenkEdit* txtIniStartDenNo = nullptr;
  TFenkComboBox* cmbKkdLimit = nullptr;
  TFenkEdit* txtKsisListCnt = nullptr;
  TFenkEdit* txtHikKuriireWari = nullptr;
  TRadioGroup* rgXLDirOpt = nullptr;
  TFenkEdit* txtXLDirPath = nullptr;
  TFenkStringGrid* dgXLLinPPLst = nullptr;

  QString lsShownDenNo;        // the next number as the program showed it
  qint64 liCounterAtShow = 0;  // the book's counter when it was shown
  QString lsShownDenDir;       // the voucher folder that number belongs to
  bool lbKsisListCntChanged = false;
};
