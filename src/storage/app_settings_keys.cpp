// The table of every key of the program settings file.
#include <QHash>

#include "storage/app_settings.h"
#include "storage/history_view.h"

namespace {

using K = RAppSettingKey;

// Adds one entry per name, all with the same section, type, default and range. Duplicate names are
// not checked here; FindAppSettingKey keeps the last entry of a repeated name.
void AddFamily(std::vector<K>& keys, const QStringList& names, EAppSection section, EAppValueType type,
               const QString& def, int min = INT_MIN, int max = INT_MAX) {
  for (const QString& name : names) keys.push_back({name, section, type, def, min, max});
}

// The five section keys default to "0", "0", "0", "2" and "2", each limited to 0..3. A stored
// value outside that range, or one that does not parse, reads as the default. KSISLIST_CNT has
// only a lower bound: 0 reads as 11, while any value of 1 or more is kept.
void AddGeneral(std::vector<K>& k) {
  // The section keys themselves are always in "GENERAL".
  k.push_back({kSectionKeys[0], easGeneral, eavInt, "0", 0, 3});
  k.push_back({kSectionKeys[1], easGeneral, eavInt, "0", 0, 3});
  k.push_back({kSectionKeys[2], easGeneral, eavInt, "0", 0, 3});
  k.push_back({kSectionKeys[3], easGeneral, eavInt, "2", 0, 3});
  k.push_back({kSectionKeys[4], easGeneral, eavInt, "2", 0, 3});
  k.push_back({"MOTOCYO_KIND", easGeneral, eavInt, "0", 0, 1});
  k.push_back({"KSISLIST_CNT", easGeneral, eavInt, "11", 1});
  k.push_back({"TYC_ADD_NO", easGeneral, eavBool, "0"});
  k.push_back({"TYC_POS", easGeneral, eavInt, "0", 0, 1});
  k.push_back({"TYC_FMT", easGeneral, eavText, "(%s)"});
  k.push_back({"TYC_ADD_SEI", easGeneral, eavBool, "0"});
  k.push_back({"TYC_POS_ADD_SEI", easGeneral, eavInt, "0", 0, 1});
  k.push_back({"TYC_FMT_ADD_SEI", easGeneral, eavText, "%s、"});
  k.push_back({"GEN_BUN_PAR_REN", easGeneral, eavBool, "1"});
  k.push_back({"XL_PACK_KLIN", easGeneral, eavBool, "0"});
  k.push_back({"XL_SPC_INV_LIN", easGeneral, eavBool, "1"});
  k.push_back({"XL_SPC_SYO_LIN", easGeneral, eavBool, "1"});
  k.push_back({"HIK_KURIIRE_WARI", easGeneral, eavText, "5.5"});
  k.push_back({"ADDDENIFL_UNSET_TS", easGeneral, eavBool, "0"});
  k.push_back({"ASS_DEC_FRACT", easGeneral, eavInt, "2", 0, 3});
  k.push_back({"KLSORT_SEQ", easGeneral, eavLongText, ""});
  // The history window flags a voucher entered more than this many months
  // after its date (late entry).
  k.push_back({kHistLateMonthsKey, easGeneral, eavInt, QString::number(kDefaultLateMonths), 1, kMaxLateMonths});
}

void AddComputer(std::vector<K>& k) {
  // Counts of lines have a lower bound of 1 and no upper bound, so 0 or a negative number reads as
  // the default.
  k.push_back({"MAX_DENLIN", easComputer, eavInt, "10", 1});
  k.push_back({"MAX_KAKEILIN", easComputer, eavInt, "100", 1});
  k.push_back({"MAX_KS_MEISAI", easComputer, eavInt, "10", 1});
  // Each rows-per-page key takes the default at the same index in kLinesPerPageDefaults, with a
  // minimum of 2. For example, MAX_KAKEILINPERPAGE, the eighth key, defaults to 52 and the others
  // to 51.
  for (size_t i = 0; i < kLinesPerPageKeys.size(); ++i)
    k.push_back({kLinesPerPageKeys[i], easComputer, eavInt, QString::number(kLinesPerPageDefaults[i]), 2});
  AddFamily(k, {"DTC_REPLACE_YEAR", "DENCPY_SPCTORIBI", "DENAKACPY_SPCTORIBI", "NONINQ_UNCHKDEN", "SKIP_REF_QZ_INI"},
            easComputer, eavBool, "0");
  AddFamily(k, {"KK_INC_URIKAJI", "XLLIN_ADD_JIZENGETSU", "XLXML_2003", "WATCH_DEN_DIR", "SKAM_SONSCOLOR"}, easComputer,
            eavBool, "1");
  k.push_back({"WATCH_INTERVAL_DEN_DIR", easComputer, eavInt, "1", 1});
  k.push_back({"AFTER_CREATE_QZ", easComputer, eavInt, "1", 0, 3});
  // The format of a workbook (XLXML_2003 on): 0 .xlsx, 1 XML Spreadsheet 2003.
  k.push_back({"XLFILE_FORMAT", easComputer, eavInt, "0", 0, 1});
  k.push_back({"KSRECALC_GENKIN", easComputer, eavInt, "2", 0, 2});
  k.push_back({"KKD_LIMIT", easComputer, eavInt, "1", 0, 2});
  k.push_back({"LOD_DEN_SYU", easComputer, eavInt, "1", 0, 5});
  // The upper bound follows the enumeration's end marker, so every voucher kind before EDS_BTM is
  // accepted.
  k.push_back({"ESCLOD_DEN_SYU", easComputer, eavInt, "1", 0, EDS_BTM - 1});
  // The default 50 is also the minimum, so any stored value below 50 reads as 50.
  k.push_back({"DEN_UNI_INTERVAL", easComputer, eavInt, "50", 50, 9999});
  k.push_back({"SMEMO_UNI_INTERVAL", easComputer, eavInt, "1000", 50, 9999});
  k.push_back({"DENTXTCLIP_FORMAT", easComputer, eavInt, "1", 0, 1});
  // Adds REOPEN_STARTREF1 through REOPEN_STARTREF5, with numbering starting at 1.
  for (int i = 1; i <= 5; ++i) k.push_back({"REOPEN_STARTREF" + QString::number(i), easComputer, eavText, ""});
  // Each prefix gets the same three search keys, for example DLSEARCHINF and KLSEARCHINF.
  for (const QString& prefix : {QStringLiteral("DL"), QStringLiteral("KL")}) {
    k.push_back({prefix + "SEARCHINF", easComputer, eavText, ""});
    k.push_back({prefix + "SEARCHDIR", easComputer, eavInt, "0"});
    k.push_back({prefix + "SEARCHOPT_ZH", easComputer, eavInt, "0"});
  }
  AddFamily(k,
            {"ASS_KINRTBTNADDUPD", "ASS_DISABLEDENNOINC", "ASS_DENNOKEEP", "RK_ASS_KAMOKUKEEP", "ASS_MEISAIKAMOKUKEEP",
             "RK_ASS_TORIBIRTMEISAI", "ASS_TORIBIKEEP", "ASS_DISABLETORIBINOW", "ASS_NO_IME_CTL", "ASS_DEF_KAMOKUDLG"},
            easComputer, eavBool, "0");
  k.push_back({"ASS_AFTADDUPDFOCUS", easComputer, eavInt, "0"});
  k.push_back({"RK_ASS_DEFYEAR", easComputer, eavText, ""});
}

void AddSelectable(std::vector<K>& k) {
  // Folder keys default to empty, which means "not set".
  k.push_back({"WORKDIR", easPath, eavFolder, ""});
  k.push_back({"DENPYODIR", easPath, eavFolder, ""});
  k.push_back({"ESCDENIMGDIR", easPath, eavFolder, ""});
  k.push_back({"DUPVOL_ESCDENIMGD", easPath, eavBool, "0"});
  k.push_back({"XLDIR_OPT", easPath, eavInt, "0", 0, 1});
  k.push_back({"XLDIR_PATH", easPath, eavFolder, ""});

  k.push_back({"FILT_DLDATE", easSortFilt, eavInt, "0"});
  AddFamily(k, {"FILT_DLFLAGB", "FILT_DLOTHER", "FILT_DLSRCH", "FILT_DLUSER"}, easSortFilt, eavBool, "0");
  AddFamily(k, {"FILT_DLSKAMOMU", "DLSFILTERINF", "DLSORTINF", "DLUNDOSORTINF", "DSP_CLCLST"}, easSortFilt, eavText,
            "");
  k.push_back({"DLSFILTEROPT_ZH", easSortFilt, eavInt, "0"});
  k.push_back({"DLDSP_DUP_KAMOKU", easSortFilt, eavInt, "0", 0, 1});

  // The two account-use lists default to "-1" rather than empty. They are long-value keys, so they
  // are read with the long reader.
  AddFamily(k, {"NFUSE", "KUSE"}, easKamokuDK, eavLongText, "-1");
  AddFamily(k, {"ORD_KAMOKULST", "WEBPASTE_SKAMOKU_LST", "CSV_IMPORT_PROFILES"}, easKamokuDK, eavLongText, "");
  k.push_back({"WEB_PASTE_KEY_VAL_RMTAG", easKamokuDK, eavBool, "0"});

  k.push_back({"DSPZANEXP", easGenZanList, eavLongText, ""});
  AddFamily(k, {"MEMOCALC_GZCAP", "MEMOCALC_INPVAL"}, easGenZanList, eavText, "");
}

void AddScreen(std::vector<K>& k) {
  // Placements and fonts default to the windows' designed values, which
  // only the windows know: the caller passes them as the fallback.
  AddFamily(k, {"HEIGHT", "WIDTH", "TOP", "LEFT"}, easScreen, eavInt, "");
  k.push_back({"WINDOWSTATE", easScreen, eavInt, "0"});
  // Each of the four docked-window prefixes gets eight keys: six integers for placement, window
  // state and font size, and two texts for font style and name.
  for (const QString& p : {kFontDenList, kFontDenpyo, kFontGenZanList, kFontKoteiShisan}) {
    AddFamily(k, {p + "TOP", p + "LEFT", p + "WIDTH", p + "HEIGHT", p + "WINDOWSTATE", p + "FONT_SIZE"}, easScreen,
              eavInt, "");
    AddFamily(k, {p + "FONT_STYLE", p + "FONT_NAME"}, easScreen, eavText, "");
  }
  // The chart window's placement.
  AddFamily(k, {"SUBCHART_TOP", "SUBCHART_LEFT", "SUBCHART_WIDTH", "SUBCHART_HEIGHT", "SUBCHART_WINDOWSTATE"},
            easScreen, eavInt, "");
  AddFamily(k, {kFontKKamoku + "FONT_NAME", kFontKKamoku + "FONT_STYLE"}, easScreen, eavText, "");
  // The ledger detail grid stores only a font, never a placement.
  k.push_back({kFontKsMeisai + "FONT_SIZE", easScreen, eavInt, ""});
  AddFamily(k, {kFontKsMeisai + "FONT_STYLE", kFontKsMeisai + "FONT_NAME"}, easScreen, eavText, "");
  AddFamily(k, {"DSP_CLCWIDLST", "DSP_KLWIDLST", "DSP_KSMWIDLST"}, easScreen, eavText, "");
  AddFamily(k, {"WW_NYUDEN", "WW_FURIDEN", "WW_KAKEIDEN"}, easScreen, eavInt, "0");
  k.push_back({"DSP_KLHGT", easScreen, eavInt, "180"});
  k.push_back({"CS_RK_GZ_MEMO_CALC", easScreen, eavBool, "0"});
}

// Entries are built in group order: general, computer, selectable sections, then screen.
std::vector<K> BuildKeys() {
  std::vector<K> keys;
  AddGeneral(keys);
  AddComputer(keys);
  AddSelectable(keys);
  AddScreen(keys);
  return keys;
}

}  // namespace

const std::vector<RAppSettingKey>& AppSettingKeys() {
  // The table is built once, on the first call, as a function-local static, and is never changed
  // afterwards. Pointers into it therefore stay valid for the whole run.
  static const std::vector<RAppSettingKey> keys = BuildKeys();
  return keys;
}

const RAppSettingKey* FindAppSettingKey(const QString& key) {
  // The index maps each key to the address of its entry in the static table. It is built once on
  // the first lookup.
  static const QHash<QString, const RAppSettingKey*> index = [] {
    QHash<QString, const RAppSettingKey*> h;
    for (const RAppSettingKey& k : AppSettingKeys()) h.insert(k.msKey, &k);
    return h;
  }();
  // Only the argument is upper-cased, so table keys must be written in upper case to be found. An
  // unknown key answers null.
  return index.value(key.toUpper(), nullptr);
}
