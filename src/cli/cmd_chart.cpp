// tallyo-cli chart: a chart of the book's year drawn headless as the chart
// window draws it (PNG or SVG), or the figures it would draw as CSV, one
// line per month, category or day. The household book's option 家事消費
// (KK_INC_URIKAJI) comes from the program settings, as for the workbooks.
#include <QFileInfo>
#include <QRegularExpression>

#include "charts/chart_build.h"
#include "charts/draw/chart_figure.h"
#include "cli/cli_settings.h"
#include "cli/open_book.h"
#include "core/tallyo_error.h"
#include "workbook/qz_command.h"

namespace {

const char* const kUsage =
    "chart DIR [--work W] --year Y --kind monthly|expenses|household-expenses|household|balance [--month M] "
    "[--user NAME] [--account NAME,...] [--settings FILE] (--out FILE.png|FILE.svg [--size WxH] | --csv)";

// Throws and never returns, so every bad option combination ends with the usage text.
[[noreturn]] void Usage() { throw CliUsageError(kUsage); }

QSize SizeOf(const QString& text) {
  // With no --size, the default size is used.
  if (text.isEmpty()) return kChartDefaultSize;
  // Each side must be 1 to 5 digits and lie within kChartMinSide..kChartMaxSide; for example
  // "800x600" gives QSize(800, 600) when both sides are in range.
  static const QRegularExpression form(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) Usage();
  const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
  for (const int side : {size.width(), size.height()}) {
    if (side < kChartMinSide || side > kChartMaxSide) Usage();
  }
  return size;
}

int NumberIn(const QString& text, int low, int high, int fallback) {
  // Empty text gives the fallback; otherwise the number must parse and lie within low..high
  // inclusive, so a month of "13" against a high of 12 ends in Usage.
  if (text.isEmpty()) return fallback;
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < low || n > high) Usage();
  return n;
}

// The user must be one of the book's input users.
void CheckUser(TBook& book, const QString& user) {
  // An empty user means no user filter and is accepted.
  if (!user.isEmpty() && !ChartUsersOf(book).contains(user)) {
    throw CliUserError(QStringLiteral("入力者がいません: ") + user);
  }
}

// The accounts named, by their current names; each must carry a balance.
QStringList CheckedAccounts(TBook& book, const QString& text) {
  QStringList out;
  // Splits on commas, skips empty parts and trims each name, so "a, ,b" yields a and b.
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString name = part.trimmed();
    const int at = book.Accounts().Find(name);
    // The name must be a known account and must also have an entry in the balance list.
    if (at < 0 || book.Balances().ScanZandakaLst(name) < 0) {
      throw CliUserError(QStringLiteral("残高のある科目ではありません: ") + name);
    }
    // CurrentNameAt is stored, so the request always carries the current name, whichever name Find
    // matched.
    out << book.Accounts().CurrentNameAt(at);
  }
  return out;
}

int Chart(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const QString kindText = args.TakeValue(QStringLiteral("--kind"));
  const QString monthText = args.TakeValue(QStringLiteral("--month"));
  const QString user = args.TakeValue(QStringLiteral("--user"));
  const QString accountsText = args.TakeValue(QStringLiteral("--account"));
  const QString settingsFile = args.TakeValue(QStringLiteral("--settings"));
  const QString out = args.TakeValue(QStringLiteral("--out"));
  const QString sizeText = args.TakeValue(QStringLiteral("--size"));
  const bool csv = args.TakeFlag(QStringLiteral("--csv"));
  const QString dir = OneDir(args, kUsage);

  RChartRequest request;
  // The kind must be known, and exactly one of --csv and --out is needed: csv == !out.isEmpty() is
  // true when both are given or neither is.
  if (!ChartKindOfName(kindText, request.kind) || csv == !out.isEmpty()) Usage();
  // --size applies only to an image file.
  if (csv && !sizeText.isEmpty()) Usage();
  constexpr int kLastYear = 9999;
  constexpr int kLastMonth = 12;
  request.year = NumberIn(yearText, 1, kLastYear, 0);
  // The year is required: a missing value comes back as the fallback 0, which is refused.
  if (request.year == 0) Usage();
  // The month is optional; 0 means none was given.
  request.month = NumberIn(monthText, 1, kLastMonth, 0);
  const bool household = request.kind == EChartKind::Household || request.kind == EChartKind::HouseholdExpenses;
  const bool balance = request.kind == EChartKind::Balance;
  // --month is allowed only with breakdown kinds, --user only with the household kinds or balance,
  // and --account only with balance.
  if ((request.month != 0 && !IsBreakdownKind(request.kind)) || (!user.isEmpty() && !household && !balance) ||
      (!accountsText.isEmpty() && !balance)) {
    Usage();
  }
  const QSize size = SizeOf(sizeText);

  RChartSettings settings;
  // Only incUriKaji is taken from the settings file, which is read before the book is opened.
  settings.incUriKaji = ReadQZBookSettings(*OpenCliSettings(settingsFile)).incUriKaji;
  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  CheckUser(book, user);
  request.user = user;
  request.accounts = CheckedAccounts(book, accountsText);

  RChartData data;
  NullProgress progress;
  // Errors raised while building the chart become user errors carrying their message.
  try {
    BuildChart(book, request, settings, progress, data);
  } catch (const ETallyoError& e) {
    throw CliUserError(e.message());
  }
  if (csv) {
    for (const QString& line : ChartCsvLines(data)) PrintOut(line);
    return kExitOk;
  }
  QString error;
  // On success, the absolute path of the written file is printed.
  if (!WriteChartFile(data, out, size, error)) {
    throw CliUserError(QStringLiteral("ファイル出力に失敗しました:") + out + QStringLiteral(" (") + error +
                       QLatin1Char(')'));
  }
  PrintOut(QFileInfo(out).absoluteFilePath());
  return kExitOk;
}

}  // namespace

TALLYO_CLI_DRAWING_COMMAND(kUsage, "a chart of the year, or its figures", Chart);
