/*
 * Recognises statement column headings by the words they contain, after folding full-width forms
 * to plain ones and dropping spaces, so a heading typed with spaces between its letters tests the
 * same as one without. The single-role tests feed StatementRoleOf, whose fixed order settles
 * headings that match more than one test. IsStatementHeadingRow builds on StatementRoleOf to pick
 * a heading row, and HeadingRowKey turns a heading row's text into the key under which layouts and
 * page accounts are stored.
 */
#include "exchange/statement_headings.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Full-width letters and digits to their plain forms, spaces removed.
QString Folded(const QString& text) {
  QString t = text.normalized(QString::NormalizationForm_KC);
  // NFKC has already turned the ideographic space into a plain one, so this drops both kinds.
  t.remove(u' ');
  return t;
}

bool ContainsAny(const QString& text, std::initializer_list<const char16_t*> words) {
  return std::any_of(words.begin(), words.end(), [&text](const char16_t* w) { return text.contains(QStringView(w)); });
}

bool IsNumberCell(const QString& text) {
  const QString t = Folded(text);
  if (t.isEmpty()) return false;
  // Digits, commas, points and minus signs alone make a number, so "-" or "1.2.3" count as
  // numbers.
  return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit() || c == u',' || c == u'.' || c == u'-'; });
}

}  // namespace

bool IsPayDateHeading(const QString& text) {
  const QString t = Folded(text);
  return ContainsAny(t, {u"支払日", u"支払予定日", u"引落日", u"引落予定日", u"引落し日", u"振替日"});
}

bool IsDateHeading(const QString& text) {
  const QString t = Folded(text);
  return ContainsAny(
      t, {u"日付", u"取引日", u"日時", u"利用日", u"年月日", u"取扱日", u"入出金日", u"勘定日", u"起算日", u"計算日"});
}

bool IsSignedHeading(const QString& text) {
  const QString t = Folded(text);
  // A heading holding 入出金 is the signed column unless it names the content, the date or the detail
  // list, so "入出金額" is signed while "入出金日" is not.
  if (t.contains(u"入出金")) return !ContainsAny(t, {u"入出金内容", u"入出金日", u"入出金明細"});
  return t == u"金額" || t == u"取引金額" || t == u"お取引金額" || t == u"金額(円)";
}

bool IsPaymentHeading(const QString& text) {
  const QString t = Folded(text);
  // Words of kind, method or count, and any payment-date heading, rule out a payment amount; "出金"
  // counts only outside "入出金", which IsSignedHeading takes.
  if (ContainsAny(t, {u"区分", u"方法", u"回数"}) || IsPayDateHeading(t)) return false;
  if (t.contains(u"出金")) return !t.contains(u"入出金");
  return ContainsAny(t, {u"支払", u"支出", u"引出", u"引き出", u"引落", u"払出", u"払戻", u"利用金額", u"利用額"});
}

bool IsReceiptHeading(const QString& text) {
  const QString t = Folded(text);
  return ContainsAny(t, {u"預り", u"預かり", u"収入", u"入金", u"預入", u"預け入", u"受入"});
}

bool IsBalanceHeading(const QString& text) {
  const QString t = Folded(text);
  // A balance needs 残 or 貸 together with 高 anywhere in the text, as in 差引残高, or else 残額.
  return ((t.contains(u'残') || t.contains(u'貸')) && t.contains(u'高')) || t.contains(u"残額");
}

bool IsSummaryHeading(const QString& text) {
  const QString t = Folded(text);
  return ContainsAny(t, {u"摘要", u"内容", u"備考", u"店名", u"利用先", u"取引先", u"相手", u"振込依頼人", u"メモ"});
}

EStatementRole StatementRoleOf(const QString& heading) {
  if (IsPayDateHeading(heading)) return EStatementRole::PayDate;
  if (IsDateHeading(heading)) return EStatementRole::Date;
  if (IsSignedHeading(heading)) return EStatementRole::Signed;
  if (IsPaymentHeading(heading)) return EStatementRole::Payment;
  if (IsReceiptHeading(heading)) return EStatementRole::Receipt;
  if (IsBalanceHeading(heading)) return EStatementRole::Balance;
  if (IsSummaryHeading(heading)) return EStatementRole::Summary;
  return EStatementRole::None;
}

QString HeadingRowKey(const QString& text) {
  // h stays below the modulus, so 2h plus one UTF-16 unit fits easily in 64 bits; for "AB", h goes
  // 65, then 2·65 + 66 = 196, giving "196".
  constexpr quint64 kModulus = 4294967295ULL;
  quint64 h = 0;
  for (QChar c : text) h = (2 * h + c.unicode()) % kModulus;
  return QString::number(h);
}

bool IsStatementHeadingRow(const QStringList& cells) {
  bool date = false, amount = false;
  for (const QString& c : cells) {
    // One cell that reads as a number marks a data row, so the whole row is refused at once.
    if (IsNumberCell(c)) return false;
    switch (StatementRoleOf(c)) {
      case EStatementRole::Date: date = true; break;
      case EStatementRole::Payment:
      case EStatementRole::Receipt:
      // Balance, summary and payment-date headings do not count toward the amount, so a card
      // heading row still needs a Date heading besides its payment date.
      case EStatementRole::Signed: amount = true; break;
      default: break;
    }
  }
  return date && amount;
}
