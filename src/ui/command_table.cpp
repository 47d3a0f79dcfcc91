/*
 * Holds the command data as static arrays: the names this build carries out, one row per command
 * with its category, caption and key, and hints that replace the caption-derived ones.
 * CommandTable turns the rows into RCommand records once, marking each one built by looking its
 * name up in kBuilt. FindCommand and CommandHint read those records. StripAccessKey derives plain
 * caption text. SkipsSettling decides by name prefix or by exact name which commands skip the
 * settling step. Names are compared as exact, case-sensitive text throughout, so a name must be
 * spelt the same in kBuilt, kRows, OwnHints and SkipsSettling.
 */
#include "ui/command_table.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Commands whose work this build carries out. The others stay in their
// menus, disabled, until their windows are built.
const char* const kBuilt[] = {
    "WindowClose",
    "WriteData",
    "RecalcGenZan",
    "RebuildDenWork",
    "WinResetPos",
    "SetConfig",
    "ChgDefUserNam",
    "StartRef",
    "CreQZAOIRO",
    "CreQZSHIWAKE",
    "CreQZGENKINSUI",
    "CreQZYOKINSUI",
    "CreQZURIKAKE",
    "CreQZKAIKAKE",
    "CreQZUKETORITE",
    "CreQZSHIHARAITE",
    "CreQZHOJYO",
    "CreQZKakeibo",
    // the voucher image files
    "DenImgFlTxtClipCopy",
    "OpenDenImgFl",
    "AddDenImgFl",
    "DelDenImgFl",
    "InvDenImgFl",
    // the voucher entry and voucher list windows
    "NewDenpyo",
    "FlshEdtDenpyo",
    "CanclDenpyo",
    "CopyDenRefModeCell",
    "ChgDenFmtNyu",
    "ChgDenFmtSyu",
    "ChgDenFmtFuri",
    "ChgDenFmtKakei",
    "ChgDenFmtFMatsu",
    "DenpyoDel",
    "DenpyoInv",
    "DenpyoCopy",
    "DenpyoAkaCopy",
    "DenpyoMerge",
    "DenpyoSyncDT",
    "ChkDLFlagB",
    "UnchDLFlagB",
    "SelDLFlagB",
    "SelDLAll",
    "UndoDLSort",
    "ResetFilterDL",
    "FilterDLFlagB",
    "FilterDLOther",
    "FilterDLUser",
    "FilterDLSkamokuSel",
    "FilterDLDateOpen",
    "FilterDLSrch",
    "SchDLFirst",
    "SchDLNext",
    "KkdInpNext",
    "KkdInpDct",
    // the current balance list
    "AddDspZanExp",
    "DelDspZanExp",
    "ResetDspZan",
    "GenZanTxtClipCopy",
    "OnOffMemoCalc",
    "ForwardDen",
    "BackwardDen",
    "ForwardFlgDen",
    "BackwardFlgDen",
    "SelDenpyoProper",
    "DspKisyuZan",
    "ModeKariJime",
    "KurikoshiSyori",
    "ChkKJDen",
    "UnchKJDen",
    "TglSumNouSu",
    // the fixed-asset ledger window and the vouchers made from the ledger
    "NewDaicho",
    "FlushEditKoteiShisan",
    "CanclDaicho",
    "DaichoDel",
    "DaichoInv",
    "DaichoMeisaiDel",
    "SelKLAll",
    "ForwardDaicho",
    "BackwardDaicho",
    "SetGenkaSyokyaku",
    "CreateKSDen",
    "CreateKisyuDenFromKL",
    "SchKLFirst",
    "SchKLNext",
    "KasHikateKeijyo",
    // the clipboard
    "DenTxtClipCopy",
    "DenTxtClipPaste",
    "DenWebPaste",
    "KisyuZanTxtClipCopy",
    "DaichoTxtClipCopy",
    "DaichoTxtClipPaste",
    // the edit commands of the focused text control
    "EditCopy1",
    "EditCut1",
    "EditPaste1",
    "EditDelete1",
};

// One command's literal data. The name is the key used to find it in kBuilt and in OwnHints.
struct Row {
  const char* name;
  // Category and caption are UTF-16 literals because they hold Japanese text. They are read with
  // QString::fromUtf16.
  const char16_t* category;
  const char16_t* caption;
  // Written in QKeySequence text form. "" means the command has no shortcut.
  const char* key;
};

// Some keys appear on two rows: Ctrl+A on SelDLAll and SelKLAll, Ctrl+F, F3, and Ctrl+F1/F2 for
// the voucher and ledger variants. TCommandKeys only matches enabled actions. FilterDLDateSel and
// FilterDLSkamokuSel have empty captions, so their hints come out empty too.
const Row kRows[] = {
    {"WindowClose", u"ファイル", u"終了(&C)", "Ctrl+Q"},
    {"WriteData", u"ファイル", u"全て保存(&S)", "Ctrl+S"},
    {"CreQZAOIRO", u"ファイル", u"青色申告連係ファイルの生成(&X)...", ""},
    {"CreQZSHIWAKE", u"ファイル", u"仕訳帳、総勘定元帳、合計残高試算表ファイルの生成(&S)...", ""},
    {"CreQZGENKINSUI", u"ファイル", u"現金出納帳シートの生成(&G)...", ""},
    {"CreQZYOKINSUI", u"ファイル", u"預金出納帳シートの生成(&Y)...", ""},
    {"CreQZURIKAKE", u"ファイル", u"売掛帳(未収金出納帳)シートの生成(&U)...", ""},
    {"CreQZKAIKAKE", u"ファイル", u"買掛帳(未払金、貸倒引当金出納帳)シートの生成(&K)...", ""},
    {"CreQZHOJYO", u"ファイル", u"補助帳簿シートを全て生成(&A)...", ""},
    {"StartRef", u"ファイル", u"伝票の参照(&R)...", ""},
    {"CreQZKakeibo", u"ファイル", u"家計簿ファイルの生成(&K)...", ""},
    {"ChgDefUserNam", u"ファイル", u"入力者名の変更(&U)...", ""},
    {"CreQZUKETORITE", u"ファイル", u"受取手形記入帳シートの生成(&T)...", ""},
    {"CreQZSHIHARAITE", u"ファイル", u"支払手形記入帳シートの生成(&V)...", ""},
    {"NewDenpyo", u"編集", u"新規伝票(&N)", "Ctrl+N"},
    {"DenpyoDel", u"編集", u"伝票を削除(&D)", ""},
    {"DenpyoCopy", u"編集", u"伝票をコピー追加(&I)", ""},
    {"FlushEditKoteiShisan", u"編集", u"固定資産の追加変更(&E)", ""},
    {"DenpyoAkaCopy", u"編集", u"赤伝票を追加(&A)", ""},
    {"DenpyoSyncDT", u"編集", u"日付xxを一括設定する(&Y)", ""},
    {"ChkDLFlagB", u"編集", u"フラッグを設定(&F)", ""},
    {"UnchDLFlagB", u"編集", u"フラッグを解除(&C)", ""},
    {"SelDLFlagB", u"編集", u"フラッグを選択(&F)", ""},
    {"SelDLAll", u"編集", u"全て選択(&A)", "Ctrl+A"},
    {"EditCopy1", u"編集", u"コピー(&C)", "Ctrl+C"},
    {"EditCut1", u"編集", u"切り取り(&T)", "Ctrl+X"},
    {"EditPaste1", u"編集", u"貼り付け(&P)", "Ctrl+V"},
    {"FlshEdtDenpyo", u"編集", u"伝票の追加変更(&E)", "Ctrl+E"},
    {"DenTxtClipCopy", u"編集", u"伝票テキストをクリップボートへコピー(&C)", ""},
    {"DenTxtClipPaste", u"編集", u"クリップボートの伝票テキストを貼付(&P)", ""},
    {"DenWebPaste", u"編集", u"Webブラウザから伝票テキストを取込(&W)...", ""},
    {"DenpyoMerge", u"編集", u"伝票のマージ(&M)", ""},
    {"EditDelete1", u"編集", u"削除(&D)", ""},
    {"DenpyoInv", u"編集", u"伝票を無効にする(&V)", ""},
    {"CopyDenRefModeCell", u"編集", u"コピー(&C)", ""},
    {"SetGenkaSyokyaku", u"編集", u"減価償却費の自動書込(&Y)", ""},
    {"DaichoDel", u"編集", u"台帳項目を削除(&D)", ""},
    {"DaichoInv", u"編集", u"台帳項目を無効にする(&V)", ""},
    {"NewDaicho", u"編集", u"新規台帳項目(&N)", ""},
    {"DaichoTxtClipCopy", u"編集", u"固定資産台帳項目テキストをクリップボートへコピー(&C)", ""},
    {"DaichoTxtClipPaste", u"編集", u"クリップボートの固定資産台帳項目テキストを貼付(&P)", ""},
    {"SelKLAll", u"編集", u"全て選択(&A)", "Ctrl+A"},
    {"DaichoMeisaiDel", u"編集", u"明細指定行以降を削除(&D)", ""},
    {"CreateKSDen", u"編集", u"固定資産減価償却伝票作成(&Z)", ""},
    {"CreateKisyuDenFromKL", u"編集", u"期首伝票の作成", ""},
    {"ChkKJDen", u"編集", u"仮〆伝票に設定", ""},
    {"UnchKJDen", u"編集", u"仮〆伝票を解除", ""},
    {"CanclDenpyo", u"編集", u"編集中伝票の破棄", ""},
    {"CanclDaicho", u"編集", u"編集中台帳項目の破棄", ""},
    {"KkdInpNext", u"編集", u"過去伝票検索入力(&B)", ""},
    {"KkdInpDct", u"編集", u"過去伝票検索方向", ""},
    {"SchDLFirst", u"検索", u"伝票の検索(&F)...", "Ctrl+F"},
    {"SchDLNext", u"検索", u"次の伝票を検索(&N)", "F3"},
    {"SchKLFirst", u"検索", u"固定資産台帳の検索(&F)...", "Ctrl+F"},
    {"SchKLNext", u"検索", u"次の固定資産台帳を検索(&N)", "F3"},
    {"ChgDenFmtNyu", u"表示", u"入金伝票(&N)", ""},
    {"ChgDenFmtSyu", u"表示", u"出金伝票(&S)", ""},
    {"ChgDenFmtFuri", u"表示", u"振替伝票(&F)", ""},
    {"ChgDenFmtKakei", u"表示", u"家計簿(&K)", ""},
    {"ChgDenFmtFMatsu", u"表示", u"期末調整振替伝票(&M)", ""},
    {"UndoDLSort", u"表示", u"以前のソートを復活", "Ctrl+Z"},
    {"ForwardDen", u"表示", u"次の伝票(&Y)", "Ctrl+F2"},
    {"BackwardDen", u"表示", u"前の伝票(&B)", "Ctrl+F1"},
    {"DspKisyuZan", u"表示", u"期首残高の表示(&Z)...", ""},
    {"FilterDLFlagB", u"表示", u"フラッグ(&B)", ""},
    {"FilterDLOther", u"表示", u"フラッグ以外(&O)", ""},
    {"FilterDLSrch", u"表示", u"検索フィルタ(&F)...", ""},
    {"FilterDLDateOpen", u"表示", u"日付フィルタ(&H).", ""},
    {"FilterDLDateSel", u"表示", u"", ""},
    {"FilterDLSkamokuSel", u"表示", u"", ""},
    {"FilterDLUser", u"表示", u"入力者名フィルタ(&U)", ""},
    {"ForwardDaicho", u"表示", u"次の台帳項目(&Y)", "Ctrl+F2"},
    {"BackwardDaicho", u"表示", u"前の台帳項目(&B)", "Ctrl+F1"},
    {"ResetFilterDL", u"表示", u"フィルタを全て解除(&R)", ""},
    {"ForwardFlgDen", u"表示", u"次のフラッグ伝票(&Z)", "Ctrl+Shift+F2"},
    {"BackwardFlgDen", u"表示", u"前のフラッグ伝票(&A)", "Ctrl+Shift+F1"},
    {"TglSumNouSu", u"表示", u"農産物数量集計ｽﾃｰﾀｽ表示(&N)", ""},
    {"SetKamoku", u"科目/残高", u"科目設定(&K)...", ""},
    {"RecalcGenZan", u"科目/残高", u"残高の再計算(&R)", ""},
    {"SelDenpyoProper", u"科目/残高", u"伝票内容チェック(&C)", ""},
    {"KurikoshiSyori", u"科目/残高", u"繰越処理(&I)...", ""},
    {"RebuildDenWork", u"科目/残高", u"作業ファイルの再構築(&B)", ""},
    {"ModeKariJime", u"科目/残高", u"仮〆モード(&J)", ""},
    {"KasHikateKeijyo", u"科目/残高", u"貸倒引当金の繰戻繰入計上(&K)", ""},
    {"AddDspZanExp", u"現在残高一覧", u"表示現在残高の追加(&I)...", ""},
    {"GenZanTxtClipCopy", u"現在残高一覧", u"現在残高をクリップボートへコピー(&C)", ""},
    {"DelDspZanExp", u"現在残高一覧", u"表示現在残高の削除(&D)", ""},
    {"ResetDspZan", u"現在残高一覧", u"現在残高表示をリセット", ""},
    {"KisyuZanTxtClipCopy", u"現在残高一覧", u"残高をクリップボートへコピー(&C)", ""},
    {"OnOffMemoCalc", u"現在残高一覧", u"OnOffMemoCalc", ""},
    {"SetConfig", u"オプション", u"環境設定(&C)...", ""},
    {"WinResetPos", u"ウィンドウ", u"ウィンドウの配置をリセット(&R)", ""},
    {"DenImgFlTxtClipCopy", u"伝票イメージファイル追加", u"ファイル名をクリップボートへコピー(&C)", ""},
    {"OpenDenImgFl", u"伝票イメージファイル追加", u"開く(&O)", ""},
    {"AddDenImgFl", u"伝票イメージファイル追加", u"追加(&A)", ""},
    {"DelDenImgFl", u"伝票イメージファイル追加", u"削除(&D)", ""},
    {"InvDenImgFl", u"伝票イメージファイル追加", u"無効(&I)", ""},
};

const QHash<QString, QString>& OwnHints() {
  // Built on the first call and kept for the program's life. An entry with an empty QString gives
  // its action an empty hint instead of one made from the caption. A name missing from this map
  // falls back to the caption.
  static const QHash<QString, QString> hints = {
      {"WriteData", QStringLiteral("追加変更伝票を全て保存")},
      {"CreQZGENKINSUI", QStringLiteral("現金出納帳ファイルの生成")},
      {"CreQZYOKINSUI", QStringLiteral("預金出納帳ファイルの生成")},
      {"CreQZURIKAKE", QStringLiteral("売掛帳(未収金出納帳)ファイルの生成")},
      {"CreQZKAIKAKE", QStringLiteral("買掛帳(未払金、貸倒引当金出納帳)ファイルの生成")},
      {"CreQZUKETORITE", QStringLiteral("受取手形記入帳ファイルの生成")},
      {"CreQZSHIHARAITE", QStringLiteral("支払手形記入帳ファイルの生成")},
      {"CreQZHOJYO", QStringLiteral("補助帳簿ファイルを全て生成")},
      {"SelDenpyoProper", QStringLiteral("伝票内容のチェック")},
      {"ModeKariJime", QStringLiteral("仮〆モードの切り替え")},
      {"TglSumNouSu", QStringLiteral("農産物タグ形式の数量集計をステータス表示")},
      {"OnOffMemoCalc", QStringLiteral("差額メモ欄の表示/非表示")},
      {"DenImgFlTxtClipCopy", QStringLiteral("伝票イメージファイル名をクリップボートへコピー")},
      {"OpenDenImgFl", QStringLiteral("伝票イメージファイルを開く")},
      {"AddDenImgFl", QStringLiteral("伝票イメージファイルを追加する")},
      {"DelDenImgFl", QStringLiteral("伝票イメージファイルを削除する")},
      {"InvDenImgFl", QStringLiteral("伝票イメージファイルを無効にする")},
      {"DenpyoSyncDT", QString()},
      {"KasHikateKeijyo", QString()},
      {"WinResetPos", QString()},
      {"ForwardFlgDen", QString()},
      {"BackwardFlgDen", QString()},
  };
  return hints;
}

}  // namespace

const QVector<RCommand>& CommandTable() {
  // The lambda runs once, on the first call. The vector is never changed afterwards, so the
  // references handed out, and the pointers FindCommand returns, stay valid.
  static const QVector<RCommand> table = [] {
    QVector<RCommand> t;
    for (const Row& r : kRows) {
      bool built = false;
      // A linear scan with an exact, case-sensitive match. A row whose name is absent from kBuilt
      // keeps built == false.
      for (const char* b : kBuilt) built = built || qstrcmp(b, r.name) == 0;
      // Name and key are plain Latin-1, while category and caption are UTF-16, each read with the
      // matching QString factory.
      t.push_back({QString::fromLatin1(r.name), QString::fromUtf16(r.category), QString::fromUtf16(r.caption),
                   QString::fromLatin1(r.key), built});
    }
    return t;
  }();
  return table;
}

const RCommand* FindCommand(const QString& name) {
  for (const RCommand& c : CommandTable()) {
    // Returns the first record whose name matches exactly and case-sensitively. Any other name
    // gives nullptr.
    if (c.msName == name) return &c;
  }
  return nullptr;
}

QString StripAccessKey(const QString& caption) {
  QString t = caption;
  // Removes "(&" plus any single character plus ")", so "伝票の参照(&R)..." becomes "伝票の参照...".
  t.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  // Then removes any '&' that was not inside such parentheses, so a caption like "&Open" also
  // loses its marker.
  t.remove(u'&');
  return t;
}

QString CommandHint(const RCommand& command) {
  // An entry found by the command's name wins even when its text is empty.
  const auto own = OwnHints().constFind(command.msName);
  if (own != OwnHints().constEnd()) return *own;
  // Example: "日付フィルタ(&H)." becomes "日付フィルタ.", and the loop then chops the dot. "環境設定(&C)..." ends
  // as "環境設定". An empty caption gives an empty hint.
  QString t = StripAccessKey(command.msCaption);
  while (t.endsWith(u'.')) t.chop(1);
  return t;
}

bool SkipsSettling(const QString& name) {
  // Matched with case-sensitive startsWith. "EditCopy1" matches "Edit", "FilterDLDateSel" matches
  // "FilterDL", and "SelDLAll" matches "SelDL".
  static const char* const kPrefixes[] = {"Edit", "ChkDL", "UnchDL", "FilterDL", "SelDL", "ChgDenFmt"};
  for (const char* p : kPrefixes) {
    if (name.startsWith(QLatin1String(p))) return true;
  }
  // Whole names are checked only after no prefix matched, and only by exact equality.
  static const char* const kNames[] = {
      "WindowClose",         "SetKamoku",    "RebuildDenWork", "FlshEdtDenpyo", "FlushEditKoteiShisan",
      "DaichoMeisaiDel",     "CanclDenpyo",  "CanclDaicho",    "KkdInpNext",    "KkdInpDct",
      "DenImgFlTxtClipCopy", "OpenDenImgFl", "AddDenImgFl",    "DelDenImgFl",   "InvDenImgFl",
  };
  for (const char* n : kNames) {
    if (name == QLatin1String(n)) return true;
  }
  // Any other name, such as "WriteData" or "DenpyoDel", goes through the settling step.
  return false;
}
