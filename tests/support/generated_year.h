// A generated year of a small business with its household, for the tests
// that compare figures drawn from the book with the postings themselves:
// one-line vouchers of a few plain kinds (cash and credit sales,
// miscellaneous income, purchases on credit, expenses paid in cash,
// household spending from a purse or from the business's cash, money put
// into the purse) by two input users, plus a few vouchers of the year
// before, which a chart of the year leaves out. Written as voucher files
// into a book's voucher folder that holds the accounts named here (the
// standard chart plus 売掛金, 買掛金 and the purse 財布 of kind 事業主現金).
// Header only; test thread.
#pragma once

#include <QDate>
#include <QFile>
#include <random>
#include <vector>

#include "core/dates.h"
#include "core/sides.h"
#include "core/types.h"
#include "storage/den_file.h"
#include "support/text_literal.h"

// What a voucher of the generated year stands for.
enum class EGeneratedKind {
  CashSale,
  CreditSale,
  OtherIncome,
  Purchase,
  Expense,
  PurseSpending,
  CashSpending,
  PurseIn
};

struct RGeneratedPosting {
  EGeneratedKind kind;
  QDate date;
  QString user;
  QString account;  // the expense account or household category; empty for the others
  Money amount;     // yen * kMoneyScale
  RDenpyo voucher;
};

inline QString PurseName() { return S(u"財布"); }
inline QStringList GeneratedUsers() { return {S(u"山田"), S(u"佐藤")}; }

inline RGeneratedPosting GeneratedPosting(EGeneratedKind kind, const QDate& date, const QString& user,
                                          const QString& account, Money yen, int number) {
  // debit, credit and voucher kind of each kind of posting
  struct Shape {
    EDenSyu den;
    QString debit, credit;
  };
  Shape s{eds振替, {}, {}};
  switch (kind) {
    case EGeneratedKind::CashSale: s = {eds入金, S(u"現金"), S(u"売上")}; break;
    case EGeneratedKind::CreditSale: s = {eds振替, S(u"売掛金"), S(u"売上")}; break;
    case EGeneratedKind::OtherIncome: s = {eds入金, S(u"現金"), S(u"雑収入")}; break;
    case EGeneratedKind::Purchase: s = {eds振替, S(u"仕入"), S(u"買掛金")}; break;
    case EGeneratedKind::Expense: s = {eds出金, account, S(u"現金")}; break;
    case EGeneratedKind::PurseSpending: s = {eds家計, account, PurseName()}; break;
    case EGeneratedKind::CashSpending: s = {eds出金, account, S(u"現金")}; break;
    case EGeneratedKind::PurseIn: s = {eds家計, PurseName(), S(u"事業主借")}; break;
  }
  RDenpyo v;
  v.meDenSyu = s.den;
  v.mtToriBi = EncodeDate(date);
  v.msDenNo = QString::number(number);
  v.msEntUName = v.msUpdUName = user;
  v.mtEntDate = v.mtToriBi;
  v.mtUpdDateTime = v.mtToriBi + 0.5;
  RDMeisai m;
  m.msTekiyo = S(u"摘要") + QString::number(number);
  m.mrK.Debit() = {s.debit, yen * kMoneyScale};
  m.mrK.Credit() = {s.credit, yen * kMoneyScale};
  v.mrMsi = {m};
  return {kind, date, user, account, yen * kMoneyScale, v};
}

// count vouchers dated in year, and three of the year before, from seed.
inline std::vector<RGeneratedPosting> GenerateYear(int year, int count, unsigned seed) {
  const QStringList expenses{S(u"消耗品費"), S(u"通信費"), S(u"旅費交通費"), S(u"地代家賃")};
  const QStringList categories{S(u"食費"), S(u"住居･光熱"), S(u"交通･通信"), S(u"教育･修養")};
  constexpr int kKinds = 8;
  constexpr int kMaxYen = 90000;
  constexpr int kDaysInYear = 365;
  std::mt19937 rng(seed);
  std::vector<RGeneratedPosting> out;
  auto add = [&](const QDate& date, int number) {
    const auto kind = static_cast<EGeneratedKind>(rng() % kKinds);
    const bool household = kind == EGeneratedKind::PurseSpending || kind == EGeneratedKind::CashSpending;
    const QString account = kind == EGeneratedKind::Expense ? expenses[rng() % expenses.size()]
                            : household                     ? categories[rng() % categories.size()]
                                                            : QString();
    const QString user = GeneratedUsers()[rng() % 2];
    out.push_back(GeneratedPosting(kind, date, user, account, 1 + static_cast<Money>(rng() % kMaxYen), number));
  };
  for (int i = 0; i < count; ++i) add(QDate(year, 1, 1).addDays(rng() % kDaysInYear), i + 1);
  for (int i = 0; i < 3; ++i) add(QDate(year - 1, 12, 1 + i * 10), count + i + 1);
  return out;
}

// The vouchers as files of the voucher folder den.
inline void WriteGeneratedYear(const QString& den, const std::vector<RGeneratedPosting>& year) {
  for (const RGeneratedPosting& p : year) {
    const QString name = QStringLiteral("$") + p.voucher.msDenNo + QStringLiteral(",B.DEN");
    QFile f(den + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly)) continue;
    f.write(EncodeText(DenpyoToText(p.voucher), ETextEncoding::Utf8));
  }
}
