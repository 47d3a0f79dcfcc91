// The settings the open program follows. They are read when the windows
// open and again after the settings window's OK, so that a change takes
// effect at once: the voucher operations' options, the line limits, the
// calculator's time limit, the list's display options, the fonts of the
// docked windows, the folder watch, and the input-assist options.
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
const QString kAftFocusKey = QStringLiteral("ASS_AFTADDUPDFOCUS");
const QString kDefYearKey = QStringLiteral("RK_ASS_DEFYEAR");

// "ASS_AFTADDUPDFOCUS" is one integer: 0 off, else the chosen control + 1
// (an older "1", written when it was on, reads as on with the date).
int AftFocusValue(const RDenAssist& a) { return a.mbAftAddUpdFocus ? a.miAftAddUpdFocus + 1 : 0; }
void SetAftFocusValue(RDenAssist& a, int value) {
  a.mbAftAddUpdFocus = value > 0;
  a.miAftAddUpdFocus = std::clamp(value - 1, 0, 3);
}

// The docked windows' font keys, in the order of the sub-window indexes.
const QString* const kSubFormFonts[kSubWindowCount] = {&kFontDenList, &kFontDenpyo, &kFontGenZanList,
                                                       &kFontKoteiShisan};

}  // namespace

void TfrmTallyo::ApplyProgramSettings() {
  ops_->SetSettings(OpsSettings(settings_));
  SetDenGridRowLimits(settings_.Int(QStringLiteral("MAX_DENLIN")), settings_.Int(QStringLiteral("MAX_KAKEILIN")));
  TCalcLimit limit = calc_->Limit();
  limit.timeoutMs = settings_.Int(QStringLiteral("DEN_UNI_INTERVAL"));
  calc_->SetLimit(limit);
  ReadEntrySettings();
  denList_->ReadDisplaySettings();
  if (ledger_) ledger_->ApplyProgramSettings();
  ApplyFonts();
  ApplyWatchSettings();
  ApplyImageSettings();
}

void TfrmTallyo::ApplyFonts() {
  for (int i = 0; i < kSubWindowCount; ++i) {
    if (subForms_[i]) subForms_[i]->setFont(SettingFont(settings_.Font(*kSubFormFonts[i]), QApplication::font()));
  }
  if (denList_ && denpyo_) denList_->SetPickerFont(denpyo_->font());
  // The ledger's detail lines have a font of their own.
  if (ledger_) ledger_->MeisaiGrid()->setFont(SettingFont(settings_.Font(kFontKsMeisai), ledger_->font()));
  // The household accounts keep the entry window's size.
  RFontSetting household = settings_.Font(kFontKKamoku);
  household.miSize = 0;
  denpyo_->SetHouseholdAccountFont(SettingFont(household, denpyo_->font()));
}

void TfrmTallyo::ApplyWatchSettings() {
  if (!watch_) return;
  watch_->SetWatchSetting(settings_.Bool(QStringLiteral("WATCH_DEN_DIR")));
  watch_->SetInterval(WatchInterval(settings_.Int(QStringLiteral("WATCH_INTERVAL_DEN_DIR"), 1)));
  // Switched on while commands may run: the watch starts from now.
  if (!watch_->Active() && bookOpen_ && menuBar()->isEnabled()) watch_->Resume();
}

void TfrmTallyo::ReadEntrySettings() {
  RDenAssist a = denpyo_->Assist();
  for (const RAssistKey& k : kAssistKeys) a.*k.flag = settings_.Bool(QString::fromLatin1(k.key));
  SetAftFocusValue(a, settings_.Int(kAftFocusKey));
  a.msDefYear = settings_.Str(kDefYearKey);
  denpyo_->SetAssist(a);
  if (!assistStored_) assistStored_ = std::make_unique<RDenAssist>();
  *assistStored_ = a;
}

void TfrmTallyo::WriteAssist(const RDenAssist& a) {
  if (lbRefMode || !assistStored_) return;
  // Only the option the user changed is written: the others may have been
  // changed in the settings window since they were read.
  RDenAssist& stored = *assistStored_;
  for (const RAssistKey& k : kAssistKeys) {
    if (a.*k.flag != stored.*k.flag) settings_.SetBool(QString::fromLatin1(k.key), a.*k.flag);
  }
  if (AftFocusValue(a) != AftFocusValue(stored)) settings_.SetInt(kAftFocusKey, AftFocusValue(a));
  if (a.msDefYear != stored.msDefYear) settings_.SetStr(kDefYearKey, a.msDefYear);
  stored = a;
}
