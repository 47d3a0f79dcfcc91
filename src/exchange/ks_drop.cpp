/*
 * Applies tables dropped on the fixed-asset ledger window, both at the detail panel and at the
 * item list. KsMeisaiOLEDrop matches the dropped titles to detail columns and writes each row into
 * the model's next unused line, as if typed. KsListOLEDrop maps titles to statement fields, then
 * either updates the first live entry with the same asset name or builds a new item in the next
 * empty entry. The order of empty entries comes from DaichoPasteTargets, the same order a paste
 * uses. Both return an RKsDrop with counts and the message the window shows.
 */
#include "exchange/ks_drop.h"

#include <QRegularExpression>
#include <QVector>
#include <algorithm>

#include "assets/ks_kinds.h"
#include "assets/ks_list.h"
#include "assets/ks_meisai.h"
#include "assets/ks_meisai_model.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "exchange/html_table.h"
#include "exchange/ks_clip.h"
#include "storage/den_file.h"

namespace {

QStringList Titles(const QString& head) {
  QStringList titles = head.split(u'\t');
  for (QString& t : titles) t = RemoveBlanks(UnescapeHtmlText(t, false));
  return titles;
}

// The dropped column of each detail column (-1: none): the first with the
// column's group and title, or, for a column without group, its title.
QVector<int> MatchMeisaiColumns(const QStringList& titles) {
  // The taken flags keep two detail columns from claiming the same dropped column when titles
  // repeat.
  QVector<int> columns(KSC_COUNT, -1);
  QVector<bool> taken(titles.size(), false);
  for (int c = 0; c < KSC_COUNT; ++c) {
    const RKSHeader h = KSMeisaiHeader(c);
    const QString full = RemoveBlanks(h.group + h.title);
    for (int d = 0; d < titles.size() && columns[c] < 0; ++d) {
      if (!taken[d] && titles[d] == full) {
        columns[c] = d;
        taken[d] = true;
      }
    }
  }
  return columns;
}

bool LineIsBlank(const TKSMeisaiModel& model, int row) {
  for (int c = 0; c < KSC_COUNT; ++c) {
    if (!model.index(row, c).data().toString().trimmed().isEmpty()) return false;
  }
  return true;
}

// A number as spreadsheets show it ("300,000") is set as typed without
// its thousands separators; other texts stay as they are.
QString CellValue(int col, const QString& text) {
  // Date, 摘要 and その他 columns are never altered. "300,000" becomes "300000", while "a,b" stays as
  // it is because it does not parse as a number.
  if (col == kscTsukiHi || col == kscTekiyo || col == kscSonota || !text.contains(u',')) return text;
  QString plain = text;
  plain.remove(u',');
  bool number = false;
  plain.toDouble(&number);
  return number ? plain : text;
}

QString Added(int n) { return QString::number(n) + QStringLiteral("行のデータを追加しました。"); }
QString NothingDone() { return QStringLiteral("データの更新、追加は一件も行われていません。"); }

}  // namespace

RKsDrop KsMeisaiOLEDrop(TKSMeisaiModel& model, const QStringList& lines) {
  RKsDrop drop;
  const QVector<int> columns = MatchMeisaiColumns(Titles(lines.value(0)));
  if (columns[kscTsukiHi] < 0 || columns[kscTekiyo] < 0) {
    drop.msMessage = QStringLiteral("ドラッグ元の表にキー列(年月日、摘要)が含まれていません。");
    drop.mbWarning = true;
    return drop;
  }
  drop.mbAccepted = true;
  int next = model.rowCount();
  while (next > 0 && LineIsBlank(model, next - 1)) --next;
  // Rows stop once the model has no line left; the drop never adds model rows.
  for (int l = 1; l < lines.size() && next < model.rowCount(); ++l) {
    const QStringList cells = lines[l].split(u'\t');
    bool written = false;
    for (int c = 0; c < KSC_COUNT; ++c) {
      if (columns[c] < 0 || columns[c] >= cells.size()) continue;
      const QString value = CellValue(c, UnescapeHtmlText(cells[columns[c]], false).trimmed());
      const QModelIndex at = model.index(next, c);
      // Empty cells and values equal to the current text are skipped, so they do not count as
      // written.
      if (value.isEmpty() || value == at.data().toString()) continue;
      model.setData(at, value);
      written = true;
    }
    // A row that wrote nothing leaves next unchanged, so the following row reuses the same line.
    if (written) {
      ++drop.miAdded;
      ++next;
    }
  }
  drop.msMessage = drop.miAdded > 0 ? Added(drop.miAdded) : NothingDone();
  drop.mbWarning = drop.miAdded == 0;
  return drop;
}

namespace {

// The statement columns a dropped list can apply, and its key.
enum EListField : int {
  // klfName must stay first, because the statement-column check skips element 0 of the column map.
  klfName,
  klfQuantity,
  klfAcquired,
  klfAmount,
  klfMethod,
  klfLife,
  klfShare,
  klfResidual,
  klfLimit,
  klfCount,
};

// A title without its leading mark ("㋑", "[イ]", "［イ］", "(K)").
QString UnmarkedTitle(const QString& title) {
  // Removes one leading mark: a bracketed text in ASCII or full-width brackets, a single ASCII
  // letter in parentheses, or one character from U+32D0 to U+32FE.
  static const QRegularExpression mark(QStringLiteral(R"(^(\[[^\]]*\]|［[^］]*］|\([A-Za-z]\)|[\x{32D0}-\x{32FE}]))"));
  QString t = title;
  t.remove(mark);
  return t;
}

// Name, amount and share titles match by prefix, so suffixes after them are allowed; the other
// titles must match exactly.
int ListField(const QString& title) {
  const QString t = UnmarkedTitle(title);
  if (t.startsWith(QStringLiteral("減価償却資産の名称等"))) return klfName;
  if (t == QStringLiteral("面積又は数量")) return klfQuantity;
  if (t == QStringLiteral("取得年月") || t == QStringLiteral("取得(成熟)年月")) return klfAcquired;
  if (t.startsWith(QStringLiteral("取得価額")) || t.startsWith(QStringLiteral("取得価格"))) return klfAmount;
  if (t == QStringLiteral("償却方法")) return klfMethod;
  if (t == QStringLiteral("耐用年数")) return klfLife;
  if (t.startsWith(QStringLiteral("事業専用割合"))) return klfShare;
  if (t == QStringLiteral("残存割合")) return klfResidual;
  if (t == QStringLiteral("償却可能限度額割合")) return klfLimit;
  return -1;
}

// The dropped column of each field (-1: none), the first of its title.
QVector<int> MatchListColumns(const QStringList& titles) {
  QVector<int> columns(klfCount, -1);
  for (int d = 0; d < titles.size(); ++d) {
    const int f = ListField(titles[d]);
    if (f >= 0 && columns[f] < 0) columns[f] = d;
  }
  return columns;
}

// What a new item starts with, as the editor gives a new one.
constexpr int kNewLife = 7;
// Used only by NewListItem, so a cell that reads overrides them.
constexpr int kNewShare = 100;
constexpr int kNewResidual = 10;
constexpr int kNewLimit = 5;

// The dropped cells of one row, by field; empty when not given.
using RListCells = QVector<QString>;

RListCells ListCells(const QString& line, const QVector<int>& columns) {
  const QStringList cells = line.split(u'\t');
  RListCells out(klfCount);
  for (int f = 0; f < klfCount; ++f) {
    // A missing column, or a row shorter than the column index, gives an empty cell, which every
    // reader treats as not given.
    if (columns[f] >= 0) out[f] = UnescapeHtmlText(cells.value(columns[f]), false).trimmed();
  }
  return out;
}

// Accepts 1 to 4 ASCII digits only, so toInt cannot overflow. "100" reads, while "12345", "-5" and
// "" do not.
bool ReadCount(const QString& text, int& value) {
  if (text.isEmpty() || text.size() > 4) return false;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  value = text.toInt();
  return true;
}

// An amount as shown ("1,200,000", "合計 30,000"); false when it does not read.
bool ReadAmount(const QString& text, Money& value) {
  QString t = text;
  t.remove(QStringLiteral("合計"));
  t.remove(u',');
  t = t.trimmed();
  bool ok = false;
  t.toDouble(&ok);
  if (!ok) return false;
  value = LenientStrToCurr(t);
  return true;
}

// The method named in the cell ("定額", "旧定率", "一括償却資産", ...); -1 when
// none is named ("--", a number).
int ReadMethod(const QString& text) {
  // Matching is by substring, so "旧定率" finds 定率 and "一括償却資産" finds 一括償却. The lookup indexes names
  // by the enum value, from ESHTeigaku to ESHSyogaku.
  static const char16_t* const names[] = {u"定額", u"定率", u"一括償却", u"少額減価償却"};
  for (int kind = ESHTeigaku; kind <= ESHSyogaku; ++kind) {
    if (text.contains(QString::fromUtf16(names[kind]))) return kind;
  }
  return -1;
}

// A year and month alone ("2024/04") keeps the day when the month is the
// same; a full date is read as typed.
bool ReadAcquired(const QString& text, TDateTime current, TDateTime& value) {
  static const QRegularExpression yearMonth(QStringLiteral(R"(^(\d{4})[/.\-](\d{1,2})$)"));
  const QRegularExpressionMatch m = yearMonth.match(text);
  // With a year and month only, a current date in the same month keeps its day, for example the
  // 15th stays the 15th. Any other month becomes day 1 of that month, and a month outside 1 to 12
  // fails.
  if (m.hasMatch()) {
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), 1);
    if (!d.isValid()) return false;
    const QDate now = current == 0 ? QDate() : DecodeDate(current);
    value = now.isValid() && now.year() == d.year() && now.month() == d.month() ? current
                                                                                : EncodeDate(d.year(), d.month(), 1);
    return true;
  }
  // A full date that does not parse gives 0 and is reported as unread.
  value = text.isEmpty() ? 0 : ParseUserDate(text, QString());
  return value != 0;
}

// Sets changed only when the cell reads and differs, so an unreadable cell leaves the field and
// the flag untouched.
void SetInt(const QString& text, int& field, bool& changed) {
  int v = 0;
  if (ReadCount(text, v) && v != field) {
    field = v;
    changed = true;
  }
}

// The last 新規購入 line and how many there are.
int LastPurchaseLine(const RKoteiShisan& k, int& count) {
  int last = -1;
  count = 0;
  for (int i = 0; i < k.mrKMsi.size(); ++i) {
    if (FindKTKndInStr(k.mrKMsi[i].msTekiyo) == EKTKounyuu) {
      last = i;
      ++count;
    }
  }
  return last;
}

void SetMoneyCell(const QString& text, QString& field, bool& changed) {
  Money v = 0;
  if (!ReadAmount(text, v)) return;
  // An unfilled field is always written. A filled one is written only when its amount differs.
  if (IsFilledCell(field) && LenientStrToCurr(field) == v) return;
  field = CurrToStr(v);
  changed = true;
}

// Applies the row's readable cells that differ; true when anything changed.
bool ApplyListCells(RKoteiShisan& k, const RListCells& c, int decFract) {
  bool changed = false;
  TDateTime acquired = 0;
  if (ReadAcquired(c[klfAcquired], k.mtSyutokuBi, acquired) && acquired != k.mtSyutokuBi) {
    k.mtSyutokuBi = acquired;
    changed = true;
  }
  SetInt(c[klfLife], k.miTaiyoNensu, changed);
  const int method = ReadMethod(c[klfMethod]);
  if (method >= 0 && StrToSHKnd(k.msSyokayuHouhou) != method) {
    k.msSyokayuHouhou = SHKndToStr(method);
    changed = true;
  }
  SetInt(c[klfShare], k.miDefSenWariai, changed);
  SetInt(c[klfResidual], k.miZanzonWariai, changed);
  SetInt(c[klfLimit], k.miSKanoGendoWariai, changed);
  int purchases = 0;
  // Header changes are already recorded. The quantity and amount go on the last 新規購入 line only,
  // and an item without one changes no line.
  const int line = LastPurchaseLine(k, purchases);
  if (line < 0) return changed;
  bool lineChanged = false;
  RKMeisai& m = k.mrKMsi[line];
  SetMoneyCell(c[klfQuantity], m.msySytSuryo, lineChanged);
  // For 少額減価償却資産 with several purchase lines, the amount column is their sum, so it is not written
  // back to one line.
  if (StrToSHKnd(k.msSyokayuHouhou) != ESHSyogaku || purchases == 1)
    SetMoneyCell(c[klfAmount], m.msySytKingaku, lineChanged);
  // Recalculation runs only when a line cell changed; header changes alone leave the running
  // amounts as they are.
  if (lineChanged) {
    TKSMeisaiGrid grid(k, decFract);
    grid.RecalcKSMeisaiLin(line, TKSMeisaiGrid::rsQuantity | TKSMeisaiGrid::rsRunning | TKSMeisaiGrid::rsExpense);
  }
  return changed || lineChanged;
}

// A new item of that name with one 新規購入 line, before the row's cells.
RKoteiShisan NewListItem(const QString& name, const RListCells& c) {
  // The purchase line's date is the acquisition date, or 0 when the cell did not read.
  RKoteiShisan k;
  k.msShisanMei = name;
  k.miTaiyoNensu = kNewLife;
  k.msSyokayuHouhou = SHKndToStr(ESHTeigaku);
  k.miDefSenWariai = kNewShare;
  k.miZanzonWariai = kNewResidual;
  k.miSKanoGendoWariai = kNewLimit;
  TDateTime acquired = 0;
  if (ReadAcquired(c[klfAcquired], 0, acquired)) k.mtSyutokuBi = acquired;
  RKMeisai m;
  m.mtTsukiHi = k.mtSyutokuBi;
  m.msTekiyo = KTKndToStr(EKTKounyuu);
  k.mrKMsi << m;
  return k;
}

// The first entry with that name that is not deleted or empty.
PKsis FindByName(TDaichoOps& ops, const QString& name) {
  // Each live entry is read before its name is compared. The name given is already trimmed by
  // ListCells.
  for (const auto& e : ops.Book().LedgerItems()) {
    if (e->mbDelFlg || e->mbEmptyFlg) continue;
    ops.EnsureRead(*e);
    if (e->mrKs.msShisanMei.trimmed() == name) return e.get();
  }
  return nullptr;
}

QString ListResult(int updated, int added) {
  if (updated > 0 && added > 0) return QString::number(updated) + QStringLiteral("行のデータを更新、") + Added(added);
  if (updated > 0) return QString::number(updated) + QStringLiteral("行のデータを更新しました。");
  return added > 0 ? Added(added) : NothingDone();
}

}  // namespace

RKsDrop KsListOLEDrop(TDaichoOps& ops, const std::vector<PKsis>& view, TDenID editing, const QStringList& lines,
                      int year) {
  RKsDrop drop;
  const QVector<int> columns = MatchListColumns(Titles(lines.value(0)));
  // Starts as a warning, so each early refusal is shown as one; cleared at the end when anything
  // was applied.
  drop.mbWarning = true;
  if (columns[klfName] < 0) {
    drop.msMessage = QStringLiteral("ドラッグ元の表にキー列(減価償却資産の名称等)が含まれていません。");
    return drop;
  }
  // A name column with no field the drop can apply means the list comes from another sheet and is
  // refused.
  if (std::all_of(columns.begin() + 1, columns.end(), [](int c) { return c < 0; })) {
    drop.msMessage =
        QStringLiteral("QZAOIROシート以外の一覧データはドロップ出来ません。明細データをドラッグ&ドロップして下さい。");
    return drop;
  }
  drop.mbAccepted = true;
  TBook& book = ops.Book();
  const std::vector<PKsis> targets = DaichoPasteTargets(view, editing);
  size_t nextTarget = 0;
  const SEntDenpyoOpt unchecked{eedUnChk};
  for (qsizetype l = 1; l < lines.size(); ++l) {
    const RListCells cells = ListCells(lines[l], columns);
    const QString& name = cells[klfName];
    if (name.isEmpty()) continue;
    const PKsis found = FindByName(ops, name);
    if (found) {
      // An entry flagged invalid with the same name is skipped, and no new item is created for
      // that name.
      if (found->mbInvFlg) continue;
      RKoteiShisan k = found->mrKs;
      // Rows that change nothing are not entered and not counted. An update sets only the update
      // user, not the entry user.
      if (!ApplyListCells(k, cells, ops.DecFract())) continue;
      k.msUpdUName = book.InputUserName();
      drop.mcChanged.push_back(ops.EntDaicho(found->miDenID, false, KoteiShisanToText(k), unchecked, year));
      ++drop.miUpdated;
      continue;
    }
    // Emptiness is checked again when an entry is used, and the entry being edited is passed over
    // even when it is empty.
    while (nextTarget < targets.size() &&
           (!targets[nextTarget]->mbEmptyFlg || targets[nextTarget]->miDenID == editing)) {
      ++nextTarget;
    }
    // Once the empty entries run out, further new names are dropped without a note.
    if (nextTarget >= targets.size()) continue;
    const PKsis target = targets[nextTarget++];
    RKoteiShisan k = NewListItem(name, cells);
    // The row's cells go on top of the defaults; the change flag is ignored because a new item is
    // always entered.
    ApplyListCells(k, cells, ops.DecFract());
    k.msUpdUName = k.msEntUName = book.InputUserName();
    k.msBango = target->mrKs.msBango;
    drop.mcChanged.push_back(ops.EntDaicho(target->miDenID, true, KoteiShisanToText(k), unchecked, year));
    ++drop.miAdded;
  }
  drop.msMessage = ListResult(drop.miUpdated, drop.miAdded);
  drop.mbWarning = drop.miUpdated + drop.miAdded == 0;
  return drop;
}
