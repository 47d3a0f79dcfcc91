// tallyo-cli find: the vouchers that meet search conditions, as list prints
// them. Each --cond is "TARGET,COMPARISON,PATTERN" by the captions of the
// search dialog (the pattern may hold commas); the conditions are joined by
// AND, at most as many as the dialog has rows.
#include "cli/open_book.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "vouchers/list_columns.h"
#include "vouchers/search_match.h"

namespace {

constexpr const char* kUsage = "find DIR [--work WORKDIR] [--fold MASK] --cond \"TARGET,COMPARISON,PATTERN\" ...";

// Collects every column code from edlcKind through edlcUser and takes the first target whose name
// equals the caption exactly. An unknown caption throws.
RTarget TargetByCaption(const QString& caption) {
  QVector<int> codes;
  for (int code = edlcKind; code <= edlcUser; ++code) codes.append(code);
  for (const RTarget& t : DenSchTargets(codes)) {
    if (t.msName == caption) return t;
  }
  throw CliUserError(QStringLiteral("検索対象欄が不明です: ") + caption);
}

// Needs at least two commas. Target and comparison are split off the front, and everything after
// the second comma is the pattern. So "T,C,a,b" gives target T, comparison C and pattern "a,b".
// The comparison must be one the target's type allows, and any problem CheckSchInfRow reports is
// thrown.
RSchInf ReadCond(const QString& text) {
  if (text.count(QLatin1Char(',')) < 2) {
    throw CliUserError(QStringLiteral("検索条件は \"検索対象欄,検索条件,検索する値\" の形で指定してください: ") + text);
  }
  QString rest = text;
  const QString target = SplitHead(rest, QLatin1Char(','));
  const QString condCaption = SplitHead(rest, QLatin1Char(','));
  RSchInf row;
  row.mrTarget = TargetByCaption(target);
  row.meCond = CondFromCaption(condCaption);
  if (!CondsForType(row.mrTarget.meType).contains(row.meCond)) {
    throw CliUserError(QStringLiteral("検索条件が不明です: ") + condCaption);
  }
  row.msPattern = rest;
  if (const QString problem = CheckSchInfRow(row); !problem.isEmpty()) throw CliUserError(problem);
  return row;
}

// Conditions fill the set's rows from 0 and are capped at kSchRows. --fold is read leniently, and
// only its low 4 bits form the options. The set is compiled before the book opens, so a bad
// condition fails without opening it. Rows marked sds新入力行 are never matched. The limit message
// goes to stderr after all matches are printed.
int Find(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString fold = args.TakeValue(QStringLiteral("--fold"));
  const QStringList conds = args.TakeValues(QStringLiteral("--cond"));
  const QString dir = OneDir(args, kUsage);
  if (conds.isEmpty()) throw CliUsageError(kUsage);
  if (conds.size() > kSchRows) {
    throw CliUserError(QStringLiteral("検索条件は%1つまでです。").arg(kSchRows));
  }
  TSchInfSet set;
  for (int i = 0; i < conds.size(); ++i) set[i] = ReadCond(conds[i]);
  const auto options = SE全半検::fromMask(std::uint8_t(LenientStrToInt(fold) & 0xF));
  if (const QStringList errors = CompileSchInfSet(set, options); !errors.isEmpty()) {
    throw CliUserError(errors.join(QStringLiteral("\r\n")));
  }
  auto cli = OpenCliBook(dir, work);
  for (const auto& e : cli->book->Vouchers()) {
    if (e->msDLStat.has(sds新入力行)) continue;
    if (MatchSchInf(set, *e, cli->book->Accounts())) PrintOut(ListLine(*e));
  }
  if (SchInfSetLimitHit(set)) PrintErr(LimitHitMessage());
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "vouchers meeting every condition", Find);
