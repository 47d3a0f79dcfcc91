/*
 * The account-settings edit model. AssingLst copies an account list into rows, the grid's edits
 * change those rows, Check validates them, and Accounts or UpdateLst turn them back into accounts.
 * Each row keeps, in mrInf.mrAEsc, the account as it stood when filled. This lets renames, kind
 * changes and deletions ask through prompt_ whether the old names are in use, which useSKam_
 * decides. Name, kind, delete, move, former-name and type edits set modified_; the plain cell
 * setters do not.
 */
#include "accounts/kamoku_edit.h"

#include <QSet>

#include "accounts/kamoku_builtin.h"
#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_names.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Separator inside a history text: former names come first and the current name comes last, e.g.
// "A>>B".
const QString kSep = QStringLiteral(">>");
const QString kCopySuffix = QStringLiteral("-コピ-");

// Any type other than ekk一般用 maps to ekk一般用.
EKKType OtherType(EKKType type) { return type == ekk一般用 ? ekk農業所得用 : ekk一般用; }

QString TypeName(EKKType type) { return type == ekk一般用 ? QStringLiteral("一般用") : QStringLiteral("農業所得用"); }

// The question icon of the message box.
constexpr int kIconQuestion = 0x20;

// In normal mode, only built-in rows of these two kinds are dropped or added when the account type
// is switched.
bool IsSwitchedKind(EKKind kind) { return kind == ekk経費 || kind == ekkその他の資産; }

// Returns the button code; callers compare it with idYes and idNo.
int Ask(IPrompt& prompt, const QString& text, int icon) { return prompt.ShowMessage(text, mb::YesNo | icon); }

}  // namespace

TKamokuEdit::TKamokuEdit(IPrompt& prompt, UseSKamFn useSKam) : prompt_(prompt), useSKam_(std::move(useSKam)) {}

const QVector<EKKind>& TKamokuEdit::SelectableKinds() {
  static const QVector<EKKind> kinds{ekk経費,     ekk当座預金,   ekk普通預金,   ekk定期預金,  ekkその他の預金,
                                     ekk売上,     ekk売掛金,     ekk仕入,       ekk買掛金,    ekk未収金,
                                     ekk未払金,   ekk前払金,     ekk前受金,     ekk有価証券,  ekkその他の資産,
                                     ekk事業主貸, ekk事業主現金, ekk事業主預金, ekk事業主負債};
  return kinds;
}

bool TKamokuEdit::IsReservedName(const QString& name) {
  static const QStringList reserved{QStringLiteral("諸口"), QStringLiteral("(諸口)"), QString(QChar(0x2026)),
                                    QStringLiteral("製品"), QStringLiteral("農産物")};
  return reserved.contains(name);
}

// --- filling and handing back -----------------------------------------------

RKamokuEditRow TKamokuEdit::RowFromAccount(const RAKamoku& account) const {
  RKamokuEditRow row;
  // The cell shows the whole history. The unedited account is kept whole in mrAEsc for later use
  // questions, Renames, and the attribute and type set handed back.
  row.msSAKamoku = JoinSAKamoku(account.mcSAKamoku);
  row.msDaiInp = account.mr.msDaiInp;
  row.meKKind = account.mr.meKKind;
  row.mbNFUse = account.mr.mbNFUse;
  row.mbKUse = account.mr.mbKUse;
  row.msCap = account.mr.msCap;
  row.mrInf.mrAEsc = account;
  return row;
}

// Refills every row and clears modified_; kkType_ and initMode_ are left untouched.
void TKamokuEdit::AssingLst(const TKamokuLst& list) {
  rows_.clear();
  modified_ = false;
  for (const RAKamoku& account : list.Accounts()) rows_.push_back(RowFromAccount(account));
}

QVector<RAKamoku> TKamokuEdit::Accounts() const {
  QVector<RAKamoku> accounts;
  for (const RKamokuEditRow& row : rows_) {
    RAKamoku a;
    a.mcSAKamoku = SplitSAKamoku(row.msSAKamoku);
    a.mr.msDaiInp = row.msDaiInp;
    a.mr.meKKind = row.meKKind;
    a.mr.mbNFUse = row.mbNFUse;
    // A kUse set earlier survives only if KKindIsKakei accepts the row's current kind.
    a.mr.mbKUse = row.mbKUse && KKindIsKakei(row.meKKind);
    a.mr.msCap = row.msCap;
    // The grid never edits the attribute or the type set, so both come from the remembered
    // account; AddLin and ChgKKType set them there.
    a.mr.meKAttr = row.mrInf.mrAEsc.mr.meKAttr;
    a.mr.msKKType = row.mrInf.mrAEsc.mr.msKKType;
    accounts.push_back(a);
  }
  return accounts;
}

// Replaces the list's contents wholesale with the rows; nothing is merged.
void TKamokuEdit::UpdateLst(TKamokuLst& list) const { list.SetLst(Accounts()); }

int TKamokuEdit::FindRow(const QString& text) const {
  for (int i = 0; i < rows_.size(); ++i) {
    // A row is found by any name in its history, so a former name finds it too.
    if (SAKamokuShareName(rows_[i].msSAKamoku, text)) return i;
  }
  return -1;
}

// --- what may be edited -----------------------------------------------------

bool TKamokuEdit::IsUserRow(int row) const { return rows_.at(row).mrInf.mrAEsc.mr.meKAttr == ekaUser; }

bool TKamokuEdit::CanEditKUse(int row) const {
  const EKKind kind = rows_.at(row).meKKind;
  return kind != EKK_BTM && KKindIsKakei(kind);
}

bool TKamokuEdit::CanEditCap(int row) const { return IsUserRow(row) && KKindHasCap(rows_.at(row).meKKind); }

bool TKamokuEdit::AnyInUse(const QStringList& names) const { return !InUse(names).isEmpty(); }

QStringList TKamokuEdit::InUse(const QStringList& names) const {
  QStringList used;
  for (const QString& name : names) {
    // Empty and duplicate names are skipped, so useSKam_ is asked about each name once, and the
    // result keeps first-seen order.
    if (!name.isEmpty() && !used.contains(name) && useSKam_(name)) used.push_back(name);
  }
  return used;
}

// --- edits ------------------------------------------------------------------

QHash<QString, QString> TKamokuEdit::Renames() const {
  QHash<QString, QString> renames;
  for (const RKamokuEditRow& r : rows_) {
    // Rows whose current name is empty add nothing. Every remembered name that differs from the
    // current one maps to it; when two rows remembered the same name, the later row wins.
    const QString now = LastSAKamoku(r.msSAKamoku);
    if (now.isEmpty()) continue;
    for (const QString& before : r.mrInf.mrAEsc.mcSAKamoku) {
      if (before != now) renames.insert(before, now);
    }
  }
  return renames;
}

int TKamokuEdit::AddLin(int current, bool copy) {
  // The insert position is clamped to 0..size. With 3 rows, current 2 gives 3 (append), and
  // current -1 gives 0.
  const int at = rows_.isEmpty() ? 0 : qBound(0, current + 1, static_cast<int>(rows_.size()));
  RKamokuEditRow row;
  if (copy && current >= 0 && current < rows_.size()) {
    const RKamokuEditRow& from = rows_[current];
    row.msSAKamoku = LastSAKamoku(from.msSAKamoku) + kCopySuffix;
    row.msDaiInp = from.msDaiInp;
    // A kind that KKindSelectable rejects becomes ekk経費, so the copy always has a kind the
    // selector offers.
    row.meKKind = KKindSelectable(from.meKKind) ? from.meKKind : ekk経費;
    row.mbNFUse = from.mbNFUse;
    row.mbKUse = from.mbKUse;
    row.msCap = from.msCap;
  }
  // A new row remembers only its starting name and is always a user row. A blank row keeps the
  // defaults: ekk経費, with mbNFUse and mbKUse set.
  row.mrInf.mrAEsc.mcSAKamoku = row.msSAKamoku.isEmpty() ? QStringList() : QStringList{row.msSAKamoku};
  row.mrInf.mrAEsc.mr.meKKind = row.meKKind;
  row.mrInf.mrAEsc.mr.meKAttr = ekaUser;
  rows_.insert(at, row);
  return at;
}

bool TKamokuEdit::DelLin(int row) {
  // A system row or the EKK_BTM row only gets a non-modal notice; no question is asked.
  if (row < 0 || row >= rows_.size() || !IsUserRow(row) || rows_[row].meKKind == EKK_BTM) {
    prompt_.ShowMessage(QStringLiteral("指定行は削除出来ません。"), mb::OK | mb::IconInformation | mb::NonModal);
    return false;
  }
  if (Ask(prompt_, QStringLiteral("指定行1行を削除しますか?\r\n(警告! 削除した行は、復帰出来ません)"), kIconQuestion) !=
      idYes) {
    return false;
  }
  const RKamokuEditRow& r = rows_[row];
  // Both the names now in the cell and the names remembered from the fill are checked, so a
  // renamed row is still guarded by its old names.
  if (AnyInUse(SplitSAKamoku(r.msSAKamoku) + r.mrInf.mrAEsc.mcSAKamoku) &&
      Ask(prompt_,
          QStringLiteral("科目「") + r.msSAKamoku + QStringLiteral("」は既に伝票等で使用されています。") + kCrLf +
              QStringLiteral("本当に、指定行1行を削除しますか?"),
          mb::IconWarning) != idYes) {
    return false;
  }
  // The grid keeps at least one row: deleting the last one resets it to an empty user row of ekk経費
  // instead of removing it.
  if (rows_.size() == 1) {
    rows_[0] = RKamokuEditRow{};
    rows_[0].mrInf.mrAEsc.mr.meKKind = ekk経費;
    rows_[0].mrInf.mrAEsc.mr.meKAttr = ekaUser;
    rows_[0].msDaiInp.clear();
    rows_[0].mbNFUse = rows_[0].mbKUse = false;
  } else {
    rows_.remove(row);
  }
  modified_ = true;
  return true;
}

bool TKamokuEdit::EditName(int row, const QString& typed) {
  RKamokuEditRow& r = rows_[row];
  const QString text = typed.trimmed();
  // Leaving the editor with unchanged text is not an edit and leaves modified_ as it was.
  if (text == r.msSAKamoku) return true;
  QString result = text;
  QStringList collected;
  const QStringList former = SplitSAKamoku(r.msSAKamoku).mid(0, SplitSAKamoku(r.msSAKamoku).size() - 1);
  if (!text.contains(kSep)) {
    // Typing back a former name makes it current by moving it to the end, with no question; e.g.
    // cell "A>>B" with A typed becomes "B>>A".
    if (!text.isEmpty() && former.contains(text)) {
      QStringList names = SplitSAKamoku(r.msSAKamoku);
      names.removeAll(text);
      names.push_back(text);
      result = JoinSAKamoku(names);
    } else {
      // For a plain new name, every remembered name still in use, other than the typed one, is
      // offered to be kept as a former name.
      collected = InUse(r.mrInf.mrAEsc.mcSAKamoku);
      collected.removeAll(text);
    }
  } else {
    const QStringList fresh = SplitSAKamoku(text);
    // For a typed history, only the in-use remembered names that the history leaves out are asked
    // about.
    for (const QString& name : InUse(r.mrInf.mrAEsc.mcSAKamoku)) {
      if (!fresh.contains(name)) collected.push_back(name);
    }
  }
  if (!collected.isEmpty()) {
    const QString names = collected.join(QStringLiteral("、"));
    const int answer =
        Ask(prompt_,
            QStringLiteral("変更前科目名「") + names + QStringLiteral("」は既に伝票等で使用されています。") + kCrLf +
                QStringLiteral("科目名「") + names + QStringLiteral("」を残しますか?"),
            mb::IconWarning);
    // Yes puts the kept names before the typed text; e.g. used A and typed C give "A>>C". No takes
    // the text as typed, and any other answer leaves the cell unchanged.
    if (answer == idYes) {
      result = JoinSAKamoku(collected) + kSep + text;
    } else if (answer != idNo) {
      return false;
    }
  }
  r.msSAKamoku = result;
  modified_ = true;
  return true;
}

bool TKamokuEdit::ChangeKind(int row, EKKind chosen) {
  RKamokuEditRow& r = rows_[row];
  // EKK_BTM from the selector means nothing was chosen, and is taken as ekk経費.
  const EKKind kind = chosen == EKK_BTM ? ekk経費 : chosen;
  if (kind == r.meKKind) return true;
  RRowInf& inf = r.mrInf;
  // No question is asked when going back to the kind from the fill or to a kind already agreed to.
  // A yes is remembered, so toggling between two kinds asks only once.
  if (kind != inf.mrAEsc.mr.meKKind && kind != inf.meAgreKKnd) {
    const QStringList used = InUse(inf.mrAEsc.mcSAKamoku);
    if (!used.isEmpty()) {
      const int answer = Ask(prompt_,
                             QStringLiteral("変更科目種別「") + used.join(QStringLiteral("、")) +
                                 QStringLiteral("」は既に伝票等で使用されています。") + kCrLf +
                                 QStringLiteral("科目種別を変更しますか?"),
                             mb::IconWarning);
      if (answer != idYes) return false;
      inf.meAgreKKnd = kind;
    }
  }
  // A caption still equal to the old kind's default is swapped for the new kind's default. A
  // caption the user changed is kept unless it is empty.
  if (r.msCap == KKindDefCap(r.meKKind)) r.msCap.clear();
  r.meKKind = kind;
  if (r.msCap.isEmpty()) r.msCap = KKindDefCap(kind);
  if (!KKindIsKakei(kind)) r.mbKUse = false;
  modified_ = true;
  return true;
}

// Plain cell setters; none of them sets modified_.
void TKamokuEdit::SetDaiInp(int row, const QString& text) { rows_[row].msDaiInp = text; }
void TKamokuEdit::SetNFUse(int row, bool on) { rows_[row].mbNFUse = on; }
// The value on is ignored while the row's kind does not allow editing kUse.
void TKamokuEdit::SetKUse(int row, bool on) { rows_[row].mbKUse = on && CanEditKUse(row); }
void TKamokuEdit::SetCap(int row, const QString& text) { rows_[row].msCap = text; }

void TKamokuEdit::ClearDropMarks() {
  // The drop marks do not affect modified_.
  for (RKamokuEditRow& r : rows_) r.mrInf.mbModUpd = r.mrInf.mbModAdd = false;
}

void TKamokuEdit::MarkDropped(int row, bool added) {
  RRowInf& inf = rows_[row].mrInf;
  (added ? inf.mbModAdd : inf.mbModUpd) = true;
}

void TKamokuEdit::MoveRow(int from, int to) {
  // Equal or out-of-range positions do nothing; otherwise the row ends up at index to.
  if (from == to || from < 0 || to < 0 || from >= rows_.size() || to >= rows_.size()) return;
  rows_.move(from, to);
  modified_ = true;
}

int TKamokuEdit::DelKyuKam(int row) { return DropFormerNames({row}); }

int TKamokuEdit::DelAllKyuKam() {
  QVector<int> all;
  for (int i = 0; i < rows_.size(); ++i) all.push_back(i);
  return DropFormerNames(all);
}

QString TKamokuEdit::KyuKamDroppedStatus(int rows) {
  return QString::number(rows) + QStringLiteral("行の旧科目名を削除しました。");
}

int TKamokuEdit::DropFormerNames(const QVector<int>& candidates) {
  QVector<int> rows;
  QStringList former;
  for (int i : candidates) {
    if (i < 0 || i >= rows_.size()) continue;
    const QStringList names = SplitSAKamoku(rows_[i].msSAKamoku);
    // A row with fewer than two names has no former names and is skipped.
    if (names.size() < 2) continue;
    rows.push_back(i);
    former += names.mid(0, names.size() - 1);
  }
  if (rows.isEmpty()) return 0;
  const QStringList used = InUse(former);
  // One question covers all the chosen rows. It lists only the used former names when any are
  // used, and then shows the warning icon.
  const QString question = used.isEmpty()
                               ? QStringLiteral("旧科目名「") + former.join(QStringLiteral("、")) +
                                     QStringLiteral("」を削除します。") + kCrLf + QStringLiteral("宜しいですか?")
                               : QStringLiteral("旧科目名「") + used.join(QStringLiteral("、")) +
                                     QStringLiteral("」は既に伝票に使用されています。") + kCrLf +
                                     QStringLiteral("削除して宜しいですか?");
  if (Ask(prompt_, question, used.isEmpty() ? kIconQuestion : mb::IconWarning) != idYes) return 0;
  // Each row keeps only its current name. Any row whose caption is the reference to a former name
  // is repointed to the current name.
  for (int i : rows) {
    const QStringList names = SplitSAKamoku(rows_[i].msSAKamoku);
    const QString current = names.constLast();
    for (const QString& old : names.mid(0, names.size() - 1)) {
      for (RKamokuEditRow& other : rows_) {
        if (other.msCap == MakeCapRef(old)) other.msCap = MakeCapRef(current);
      }
    }
    rows_[i].msSAKamoku = current;
  }
  modified_ = true;
  // Counts rows changed, not names dropped.
  return static_cast<int>(rows.size());
}

QString TKamokuEdit::ChgKKTypeCaption(const QString& designed) const {
  QString caption = designed;
  // Every "$" is replaced; e.g. while kkType_ is ekk一般用, "$に切替" becomes "農業所得用に切替".
  return caption.replace(u'$', TypeName(OtherType(kkType_)));
}

bool TKamokuEdit::ChgKKType() {
  const EKKType oldType = kkType_;
  const EKKType newType = OtherType(kkType_);
  // A row matches a built-in when its kind is the same and its history holds the built-in's name.
  auto matches = [](const RKamokuEditRow& row, const RSKamoku& b) {
    return row.meKKind == b.mr.meKKind && SAKamokuHasName(row.msSAKamoku, b.msSKamoku);
  };
  auto builtinRow = [](const RSKamoku& b) {
    RKamokuEditRow row;
    row.msSAKamoku = b.msSKamoku;
    row.meKKind = b.mr.meKKind;
    row.mbNFUse = b.mr.mbNFUse;
    row.mbKUse = b.mr.mbKUse;
    row.msCap = b.mr.msCap;
    row.mrInf.mrAEsc = RAKamoku{{b.msSKamoku}, b.mr};
    return row;
  };
  auto makeBuiltin = [](RKamokuEditRow& row, const RSKamoku& b) {
    row.mrInf.mrAEsc.mr.meKAttr = b.mr.meKAttr;
    row.mrInf.mrAEsc.mr.msKKType = b.mr.msKKType;
  };
  // First-run mode rebuilds the rows in built-in order for newType. Each built-in reuses the
  // user's matching row, keeping its cells but taking the built-in's attribute and type set, or
  // gets a fresh row.
  if (initMode_) {
    if (Ask(prompt_,
            QStringLiteral("経費等科目を") + TypeName(newType) + QStringLiteral("に切替えます。") + kCrLf +
                QStringLiteral("宜しいですか?"),
            kIconQuestion) != idYes) {
      return false;
    }
    QVector<RKamokuEditRow> rebuilt;
    QVector<bool> reused(rows_.size(), false);
    for (const RSKamoku& b : BuiltinKamokuTable()) {
      if (!b.mr.msKKType.has(newType)) continue;
      auto it = std::find_if(rows_.begin(), rows_.end(), [&](const RKamokuEditRow& r) { return matches(r, b); });
      if (it == rows_.end()) {
        rebuilt.push_back(builtinRow(b));
      } else {
        // Marks the reused row so it is not appended a second time below.
        reused[it - rows_.begin()] = true;
        rebuilt.push_back(*it);
        makeBuiltin(rebuilt.back(), b);
      }
    }
    // The rows the user added (not rows of the old type's table) stay,
    // after the table, in their order.
    auto fromOldTable = [&](const RKamokuEditRow& r) {
      const QVector<RSKamoku>& table = BuiltinKamokuTable();
      return std::any_of(table.begin(), table.end(),
                         [&](const RSKamoku& b) { return b.mr.msKKType.has(oldType) && matches(r, b); });
    };
    for (int i = 0; i < rows_.size(); ++i) {
      // Rows from the old type's table that the new type lacks are dropped here without a
      // question.
      if (!reused[i] && !fromOldTable(rows_[i])) rebuilt.push_back(rows_[i]);
    }
    rows_ = rebuilt;
  } else {
    // In normal mode, only expense and other-asset rows that belong to the old type alone are at
    // stake, and their names go into one question.
    QVector<int> oldOnly;
    QStringList oldNames;
    for (const RSKamoku& b : BuiltinKamokuTable()) {
      if (!IsSwitchedKind(b.mr.meKKind) || !b.mr.msKKType.has(oldType) || b.mr.msKKType.has(newType)) continue;
      for (int i = 0; i < rows_.size(); ++i) {
        if (matches(rows_[i], b) && !oldOnly.contains(i)) {
          oldOnly.push_back(i);
          oldNames.push_back(LastSAKamoku(rows_[i].msSAKamoku));
        }
      }
    }
    bool remove = false;
    if (!oldOnly.isEmpty()) {
      remove =
          Ask(prompt_,
              QStringLiteral("以下の経費科目、その他資産科目を削除します\r\n「") + oldNames.join(QStringLiteral(", ")) +
                  QStringLiteral("」") + kCrLf + QStringLiteral("宜しいですか?"),
              kIconQuestion) == idYes;
    }
    // Working from the highest index down keeps the remaining indices valid. When the question is
    // declined, the rows stay but become user rows.
    std::sort(oldOnly.begin(), oldOnly.end(), std::greater<int>());
    for (int i : oldOnly) {
      if (remove) {
        rows_.remove(i);
      } else {
        rows_[i].mrInf.mrAEsc.mr.meKAttr = ekaUser;
      }
    }
    // Each new-type expense or other-asset built-in then marks its matching row as built-in, or is
    // appended at the end when there is none.
    for (const RSKamoku& b : BuiltinKamokuTable()) {
      if (!IsSwitchedKind(b.mr.meKKind) || !b.mr.msKKType.has(newType)) continue;
      auto it = std::find_if(rows_.begin(), rows_.end(), [&](const RKamokuEditRow& r) { return matches(r, b); });
      if (it == rows_.end()) {
        rows_.push_back(builtinRow(b));
      } else {
        makeBuiltin(*it, b);
      }
    }
  }
  // The type switches even when the removal question was declined.
  kkType_ = newType;
  modified_ = true;
  return true;
}

// --- acceptance -------------------------------------------------------------

QString TKamokuEdit::CheckNameText(const QString& text) {
  // Checks run in this order, and only the first failure's message is returned.
  if (text.isEmpty()) return QStringLiteral("科目を指定して下さい。");
  const QStringList names = SplitSAKamoku(text);
  for (const QString& name : names) {
    if (IsReservedName(name)) return QStringLiteral("「") + name + QStringLiteral("」は科目名に使用できません。");
  }
  if (text.contains(u':')) return QStringLiteral("文字「:」は科目名に使用できません。");
  if (text.startsWith(kSep)) return QStringLiteral("文字「>>」の前に旧科目名を指定してください。");
  if (text.endsWith(kSep)) return QStringLiteral("文字「>>」の後に新科目名を指定してください。");
  // A history with an empty name between two ">>", or a name holding a
  // field or line separator, would not survive the account file.
  for (const QString& name : names) {
    if (name.trimmed().isEmpty()) return QStringLiteral("文字「>>」と「>>」の間に科目名を指定してください。");
  }
  if (text.contains(u'\t') || text.contains(u'\r') || text.contains(u'\n')) {
    return QStringLiteral("タブや改行は科目名に使用できません。");
  }
  return {};
}

RKamokuCheckFailure TKamokuEdit::Check() {
  // The trimmed text stays in the rows even when a later check fails.
  for (RKamokuEditRow& row : rows_) row.msSAKamoku = row.msSAKamoku.trimmed();
  for (int i = 0; i < rows_.size(); ++i) {
    const QString message = CheckNameText(rows_[i].msSAKamoku);
    if (!message.isEmpty()) return {i, message};
  }
  // Each pair is compared once, and the later row of the first clashing pair is reported; e.g. row
  // 0 "A" and row 3 "B>>A" report row 3.
  for (int i = 1; i < rows_.size(); ++i) {
    for (int j = 0; j < i; ++j) {
      if (SAKamokuShareName(rows_[i].msSAKamoku, rows_[j].msSAKamoku)) {
        return {i, QStringLiteral("科目が重複しています。")};
      }
    }
  }
  return {};
}
