/*
 * Pushes the settings file's values into the frame's open windows and helpers, and writes back
 * what the entry window changes. Apply reads every followed setting in turn: the voucher
 * operations' options, the grid line limits, the calculator's time limit, the entry window's
 * input-assist options, the list and ledger settings, the fonts and the folder watch.
 * ReadEntrySettings keeps a copy of the assist options as read. WriteAssist compares against that
 * copy and writes only the options that differ; it does nothing until the copy exists, so Apply
 * must run before it. Format widths are read and written by their own calls.
 */
#include "ui/settings_follower.h"

#include <QApplication>
#include <QMenuBar>

#include "calc/calc_limit.h"
#include "calc/parser.h"
#include "storage/folder_watch.h"
#include "ui/entry_window.h"
#include "ui/font_setting.h"
#include "ui/ks_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/denpyo_settings.h"
#include "vouchers/entry_model.h"

namespace {

// Builds the voucher operations' options fresh from the settings at every Apply, one read per key.
RDenpyoOpsSettings OpsSettings(const TAppSettings& s) {
  RDenpyoOpsSettings o;
  o.mbDenCpySpcToriBi = s.Bool(QStringLiteral("DENCPY_SPCTORIBI"));
  o.mbDenAkaCpySpcToriBi = s.Bool(QStringLiteral("DENAKACPY_SPCTORIBI"));
  o.miLodDenSyu = s.Int(QStringLiteral("LOD_DEN_SYU"));
  o.miEscLodDenSyu = s.Int(QStringLiteral("ESCLOD_DEN_SYU"));
  o.mbTycAddNo = s.Bool(QStringLiteral("TYC_ADD_NO"));
  o.miTycPos = s.Int(QStringLiteral("TYC_POS"));
  o.msTycFmt = s.Str(QStringLiteral("TYC_FMT"));
  o.mbTycAddSei = s.Bool(QStringLiteral("TYC_ADD_SEI"));
  o.miTycPosAddSei = s.Int(QStringLiteral("TYC_POS_ADD_SEI"));
  o.msTycFmtAddSei = s.Str(QStringLiteral("TYC_FMT_ADD_SEI"));
  return o;
}

// The Boolean input-assist options and their keys.
struct RAssistKey {
  // A pointer to the RDenAssist member lets one table drive both reading in ReadEntrySettings and
  // per-key writing in WriteAssist. An added Boolean option needs only a new row.
  const char* key;
  bool RDenAssist::*flag;
};
const RAssistKey kAssistKeys[] = {
    {"RK_ASS_TORIBIRTMEISAI", &RDenAssist::mbToriBiRtMeisai},
    {"ASS_KINRTBTNADDUPD", &RDenAssist::mbKinRtBtnAddUpd},
    {"RK_ASS_KAMOKUKEEP", &RDenAssist::mbKamokuKeep},
    {"ASS_DISABLETORIBINOW", &RDenAssist::mbDisableToriBiNow},
    {"ASS_TORIBIKEEP", &RDenAssist::mbToriBiKeep},
    {"ASS_DISABLEDENNOINC", &RDenAssist::mbDisableDenNoInc},
    {"ASS_DENNOKEEP", &RDenAssist::mbDenNoKeep},
    {"ASS_MEISAIKAMOKUKEEP", &RDenAssist::mbMeisaiKamokuKeep},
    {"ASS_NO_IME_CTL", &RDenAssist::mbNoImeCtl},
    {"ASS_DEF_KAMOKUDLG", &RDenAssist::mbDefKamokuDlg},
    {"GEN_BUN_PAR_REN", &RDenAssist::mbGenBunParRen},
};
// These two keys are not Boolean, so they are handled outside the table.
const QString kAftFocusKey = QStringLiteral("ASS_AFTADDUPDFOCUS");
const QString kDefYearKey = QStringLiteral("RK_ASS_DEFYEAR");

// "ASS_AFTADDUPDFOCUS" is one integer: 0 off, else the chosen control + 1
// (an older "1", written when it was on, reads as on with the date).
int AftFocusValue(const RDenAssist& a) { return a.mbAftAddUpdFocus ? a.miAftAddUpdFocus + 1 : 0; }
// A value of 0 or less means off. The control index is value − 1 clamped to 0..3. For example, 3
// gives on with control 2, 1 gives on with control 0, and 9 gives on with control 3.
void SetAftFocusValue(RDenAssist& a, int value) {
  a.mbAftAddUpdFocus = value > 0;
  a.miAftAddUpdFocus = std::clamp(value - 1, 0, 3);
}

// The docked windows' font keys, in the order of the sub-window indexes.
const QString* const kSubFormFonts[kSubWindowCount] = {&kFontDenList, &kFontDenpyo, &kFontGenZanList,
                                                       &kFontKoteiShisan};

}  // namespace

// Keeps a reference to the frame, so the frame must outlive this object.
TSettingsFollower::TSettingsFollower(TfrmTallyo& frame) : frame_(frame) {}

TSettingsFollower::~TSettingsFollower() = default;

// The calculator's limit is read, only its timeout replaced and then set back, so the other limit
// fields keep their values. The ledger is optional here; the list window is used without a check.
void TSettingsFollower::Apply() {
  const TAppSettings& settings = frame_.Settings();
  frame_.Ops().SetSettings(OpsSettings(settings));
  SetDenGridRowLimits(settings.Int(QStringLiteral("MAX_DENLIN")), settings.Int(QStringLiteral("MAX_KAKEILIN")));
  ClsParser& calc = frame_.Calculator();
  TCalcLimit limit = calc.Limit();
  limit.timeoutMs = settings.Int(QStringLiteral("DEN_UNI_INTERVAL"));
  calc.SetLimit(limit);
  ReadEntrySettings();
  frame_.DenList()->ReadDisplaySettings();
  if (frame_.Ledger()) frame_.Ledger()->ApplyProgramSettings();
  ApplyFonts();
  ApplyWatchSettings();
}

// Each docked window that exists gets its font from the settings, falling back to the application
// font; missing windows are skipped. The picker then takes the entry window's font, so it must
// follow the loop.
void TSettingsFollower::ApplyFonts() {
  const TAppSettings& settings = frame_.Settings();
  TfrmSubDenList* denList = frame_.DenList();
  TfrmSubDenpyo* denpyo = frame_.Denpyo();
  TfrmSubKoteiShisan* ledger = frame_.Ledger();
  for (int i = 0; i < kSubWindowCount; ++i) {
    if (TTallyoSubForm* form = frame_.SubForm(i))
      form->setFont(SettingFont(settings.Font(*kSubFormFonts[i]), QApplication::font()));
  }
  if (denList && denpyo) denList->SetPickerFont(denpyo->font());
  // The ledger's detail lines have a font of their own.
  if (ledger) ledger->MeisaiGrid()->setFont(SettingFont(settings.Font(kFontKsMeisai), ledger->font()));
  // The household accounts keep the entry window's size.
  RFontSetting household = settings.Font(kFontKKamoku);
  household.miSize = 0;
  denpyo->SetHouseholdAccountFont(SettingFont(household, denpyo->font()));
}

// The default interval of 1 is passed through WatchInterval. Resume is called only when the watch
// is inactive, a book is open and the menu bar is enabled.
void TSettingsFollower::ApplyWatchSettings() {
  TFolderWatch* watch = frame_.FolderWatch();
  if (!watch) return;
  const TAppSettings& settings = frame_.Settings();
  watch->SetWatchSetting(settings.Bool(QStringLiteral("WATCH_DEN_DIR")));
  watch->SetInterval(WatchInterval(settings.Int(QStringLiteral("WATCH_INTERVAL_DEN_DIR"), 1)));
  // Switched on while commands may run: the watch starts from now.
  if (!watch->Active() && frame_.BookOpen() && frame_.menuBar()->isEnabled()) watch->Resume();
}

// Starts from the entry window's current assist options, so fields outside the table and the two
// extra keys keep their values. The stored copy is created on the first read and overwritten on
// every read after that.
void TSettingsFollower::ReadEntrySettings() {
  const TAppSettings& settings = frame_.Settings();
  TfrmSubDenpyo* denpyo = frame_.Denpyo();
  RDenAssist a = denpyo->Assist();
  for (const RAssistKey& k : kAssistKeys) a.*k.flag = settings.Bool(QString::fromLatin1(k.key));
  SetAftFocusValue(a, settings.Int(kAftFocusKey));
  a.msDefYear = settings.Str(kDefYearKey);
  denpyo->SetAssist(a);
  if (!assistStored_) assistStored_ = std::make_unique<RDenAssist>();
  *assistStored_ = a;
}

// Compares each option with the stored copy and writes only the ones that differ, then updates the
// copy so the next call compares against what is now in the file. The focus option is compared as
// its combined integer, so changing the control while the option is off gives 0 both times and
// writes nothing.
void TSettingsFollower::WriteAssist(const RDenAssist& a) {
  if (frame_.lbRefMode || !assistStored_) return;
  TAppSettings& settings = frame_.Settings();
  // Only the option the user changed is written: the others may have been
  // changed in the settings window since they were read.
  RDenAssist& stored = *assistStored_;
  for (const RAssistKey& k : kAssistKeys) {
    if (a.*k.flag != stored.*k.flag) settings.SetBool(QString::fromLatin1(k.key), a.*k.flag);
  }
  if (AftFocusValue(a) != AftFocusValue(stored)) settings.SetInt(kAftFocusKey, AftFocusValue(a));
  if (a.msDefYear != stored.msDefYear) settings.SetStr(kDefYearKey, a.msDefYear);
  stored = a;
}

// A missing width reads as 0.
void TSettingsFollower::ReadFormatWidths() {
  const TAppSettings& settings = frame_.Settings();
  RDenFormatWidths w;
  w.miNyuDen = settings.Int(QStringLiteral("WW_NYUDEN"), 0);
  w.miFuriDen = settings.Int(QStringLiteral("WW_FURIDEN"), 0);
  w.miKakeiDen = settings.Int(QStringLiteral("WW_KAKEIDEN"), 0);
  frame_.Denpyo()->SetFormatWidths(w);
}

// Unlike WriteAssist, this writes every width and the format unconditionally. In reference mode it
// writes nothing.
void TSettingsFollower::WriteEntrySettings() {
  if (frame_.lbRefMode) return;
  TAppSettings& settings = frame_.Settings();
  TfrmSubDenpyo* denpyo = frame_.Denpyo();
  const RDenFormatWidths w = denpyo->FormatWidths();
  settings.SetInt(QStringLiteral("WW_NYUDEN"), w.miNyuDen);
  settings.SetInt(QStringLiteral("WW_FURIDEN"), w.miFuriDen);
  settings.SetInt(QStringLiteral("WW_KAKEIDEN"), w.miKakeiDen);
  settings.SetInt(QStringLiteral("ESCLOD_DEN_SYU"), static_cast<int>(denpyo->GetDenFmtDenSyu()));
  frame_.DenList()->SaveSettings();
  frame_.Ledger()->SaveSettings();
}
