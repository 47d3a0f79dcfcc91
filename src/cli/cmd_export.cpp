// tallyo-cli export: the books of one year as CSV files for a tax office's
// request (journal, general ledger, voucher list) plus the history records
// of that year. Layout: docs/export-csv.md. UTF-8 with a byte-order mark,
// CR LF line ends, a header row, fields quoted only when they must be.
#include <QDir>
#include <map>

#include "balances/balance_lists.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/file_util.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "storage/history_check.h"
#include "storage/history_view.h"

namespace {

const char* const kUsage = "export DIR --year Y --out OUTDIR [--work W]";
const QString kCrLf = QStringLiteral("\r\n");
// The counter account of a posting on a line whose other side is empty.
const QString kSundry = QStringLiteral("諸口");

// Returns the text unchanged unless it holds a comma, a double quote, a CR or an LF. Otherwise it
// wraps the text in double quotes and doubles each quote inside, so a"b,c becomes "a""b,c".
QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
      !text.contains(QLatin1Char('\r')))
    return text;
  return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Builds a whole CSV file in memory, one row per Row call. The constructor writes the header row
// first, so every file has it even when no data rows follow. Write puts the UTF-8 byte-order mark
// before the text and writes the file through WriteFileAtomic; a failure throws CliUserError
// naming the path and the error.
class TCsv {
 public:
  explicit TCsv(const QStringList& header) { Row(header); }
  void Row(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& f : fields) quoted << CsvField(f);
    // Every row ends in CR LF, the last row included.
    text_ += quoted.join(QLatin1Char(',')) + kCrLf;
  }
  void Write(const QString& path) const {
    QString error;
    if (!WriteFileAtomic(path, QByteArray("\xEF\xBB\xBF") + text_.toUtf8(), &error))
      throw CliUserError(QStringLiteral("ファイルの書き込みに失敗しました:") + path + QStringLiteral(" (") + error +
                         u')');
  }

 private:
  QString text_;
};

// A zero amount becomes an empty field, so the empty side of a journal line shows blank rather
// than 0. The ledger and the voucher list call CurrToStr directly and do show 0.
QString Amount(Money m) { return m == 0 ? QString() : CurrToStr(m); }

// The vouchers of the year that go into the books, in list order sorted by date.
std::vector<const RIDDenpyo*> YearVouchers(TBook& book, int year, bool withInvalid) {
  const TDateTime first = EncodeDate(year, 1, 1);
  const TDateTime last = EncodeDate(year, 12, 31);
  std::vector<const RIDDenpyo*> list;
  for (auto& e : book.Vouchers()) {
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || (!withInvalid && e->mbInvFlg)) continue;
    book.EnsureRead(*e);
    if (e->mrDp.mtToriBi < first || e->mrDp.mtToriBi > last) continue;
    list.push_back(e.get());
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const RIDDenpyo* a, const RIDDenpyo* b) { return a->mrDp.mtToriBi < b->mrDp.mtToriBi; });
  return list;
}

// Writes one row per detail line, numbered from 1 within its voucher. Vouchers of kind eds家計 are
// left out, and either side of a line may be empty.
void WriteJournal(const std::vector<const RIDDenpyo*>& vouchers, const QString& path) {
  TCsv csv({QStringLiteral("日付"), QStringLiteral("伝票番号"), QStringLiteral("伝票種別"), QStringLiteral("行"),
            QStringLiteral("摘要"), QStringLiteral("借方科目"), QStringLiteral("借方金額"), QStringLiteral("貸方科目"),
            QStringLiteral("貸方金額"), QStringLiteral("入力者"), QStringLiteral("更新者"),
            QStringLiteral("更新日時")});
  for (const RIDDenpyo* e : vouchers) {
    const RDenpyo& d = e->mrDp;
    if (d.meDenSyu == eds家計) continue;
    for (int i = 0; i < d.mrMsi.size(); ++i) {
      const RDMeisai& m = d.mrMsi[i];
      csv.Row({DateToStrYMD(d.mtToriBi), d.msDenNo, DenSyuToStr(d.meDenSyu), QString::number(i + 1), m.msTekiyo,
               m.mrK.Debit().msSKamoku, Amount(m.mrK.Debit().myKingaku), m.mrK.Credit().msSKamoku,
               Amount(m.mrK.Credit().myKingaku), d.msEntUName, d.msUpdUName, DateTimeToStamp(d.mtUpdDateTime)});
    }
  }
  csv.Write(path);
}

// One side of one detail line: a pointer into a voucher's data plus the line index and the side.
// It stays usable only while the book's vouchers stay unchanged.
struct RPosting {
  const RDenpyo* mpVoucher;
  int miLine;
  ESide miSide;
};

void WriteLedger(TBook& book, const std::vector<const RIDDenpyo*>& vouchers, const QString& path) {
  const TKamokuLst& accounts = book.Accounts();
  // Accounts in the account list's order; names it does not know last.
  std::map<std::pair<int, QString>, std::vector<RPosting>> postings;
  for (const RIDDenpyo* e : vouchers) {
    const RDenpyo& d = e->mrDp;
    if (d.meDenSyu == eds家計) continue;
    for (int i = 0; i < d.mrMsi.size(); ++i) {
      for (ESide side : kBothSides) {
        const RKariKashi& k = d.mrMsi[i].mrK[side];
        // A side with no account or a zero amount is not a posting.
        if (k.msSKamoku.isEmpty() || k.myKingaku == 0) continue;
        const QString name = accounts.SLS(k.msSKamoku);
        const int order = accounts.OrdrKamokuLst(name);
        postings[{order == 0 ? INT_MAX : order, name}].push_back({&d, i, side});
      }
    }
  }
  TCsv csv({QStringLiteral("勘定科目"), QStringLiteral("日付"), QStringLiteral("伝票番号"), QStringLiteral("摘要"),
            QStringLiteral("相手科目"), QStringLiteral("借方金額"), QStringLiteral("貸方金額"),
            QStringLiteral("残高")});
  for (const auto& [key, list] : postings) {
    const EBalanceClass cls = BalanceClassOf(accounts.GetKKind(key.second));
    // Liability and capital accounts grow with credits; every other class grows with debits.
    const bool creditNature = cls == EBalanceClass::Liability || cls == EBalanceClass::Capital;
    Money balance = 0;
    for (const RPosting& p : list) {
      const RDMeisai& m = p.mpVoucher->mrMsi[p.miLine];
      const Money amount = m.mrK[p.miSide].myKingaku;
      // The balance starts at zero for each account and sums only this year's postings. For an
      // asset account, a debit of 1000 and then a credit of 300 show 1000 and then 700. A credit
      // of 500 to a liability shows +500.
      balance += (p.miSide == ESide::Credit) == creditNature ? amount : -amount;
      // The counter account is the other side of the same line. When that side is empty, it is
      // shown as kSundry.
      const QString counter = m.mrK[Other(p.miSide)].msSKamoku;
      csv.Row({key.second, DateToStrYMD(p.mpVoucher->mtToriBi), p.mpVoucher->msDenNo, m.msTekiyo,
               counter.isEmpty() ? kSundry : counter, p.miSide == ESide::Debit ? CurrToStr(amount) : QString(),
               p.miSide == ESide::Credit ? CurrToStr(amount) : QString(), CurrToStr(balance)});
    }
  }
  csv.Write(path);
}

// Writes one row per voucher, invalid ones included and marked 無効. eds家計 vouchers are not skipped
// here. Debit and credit totals sum every line and show 0 when empty. The description is the first
// line's, and the entry date is blank unless mtEntDate is above zero.
void WriteVoucherList(const std::vector<const RIDDenpyo*>& vouchers, const QString& path) {
  TCsv csv({QStringLiteral("日付"), QStringLiteral("伝票番号"), QStringLiteral("伝票種別"), QStringLiteral("状態"),
            QStringLiteral("借方合計"), QStringLiteral("貸方合計"), QStringLiteral("摘要"), QStringLiteral("入力者"),
            QStringLiteral("入力日"), QStringLiteral("更新者"), QStringLiteral("更新日時"),
            QStringLiteral("ファイル")});
  for (const RIDDenpyo* e : vouchers) {
    const RDenpyo& d = e->mrDp;
    Money debit = 0;
    Money credit = 0;
    for (const RDMeisai& m : d.mrMsi) {
      debit += m.mrK.Debit().myKingaku;
      credit += m.mrK.Credit().myKingaku;
    }
    csv.Row({DateToStrYMD(d.mtToriBi), d.msDenNo, DenSyuToStr(d.meDenSyu),
             e->mbInvFlg ? QStringLiteral("無効") : QStringLiteral("有効"), CurrToStr(debit), CurrToStr(credit),
             d.mrMsi.isEmpty() ? QString() : d.mrMsi[0].msTekiyo, d.msEntUName,
             d.mtEntDate > 0 ? DateToStrYMD(d.mtEntDate) : QString(), d.msUpdUName, DateTimeToStamp(d.mtUpdDateTime),
             e->msFName});
  }
  csv.Write(path);
}

// The records of the year: those of vouchers dated in it, and the others
// made in it.
void WriteHistory(const QString& dir, int year, const QString& path) {
  const RHistoryRead read = ReadHistory(dir);
  TCsv csv({QStringLiteral("記録番号"), QStringLiteral("日時"), QStringLiteral("入力者"),
            QStringLiteral("コンピュータ"), QStringLiteral("操作"), QStringLiteral("伝票番号"),
            QStringLiteral("伝票日付"), QStringLiteral("ファイル"), QStringLiteral("変更前ファイル"),
            QStringLiteral("変更前SHA-256"), QStringLiteral("変更後SHA-256"), QStringLiteral("変更内容"),
            QStringLiteral("遅延入力"), QStringLiteral("前の記録のSHA-256"), QStringLiteral("記録のSHA-256")});
  const QString prefix = QString::number(year) + QLatin1Char('/');
  for (const RHistRecord& r : read.maRecords) {
    const bool inYear = r.msDate.isEmpty() ? HistRecordDate(r).year() == year : r.msDate.startsWith(prefix);
    if (!inYear) continue;
    csv.Row({QString::number(r.miSeq), r.msTime, r.msUser, r.msHost, HistActionText(r.msAction), r.msNumber, r.msDate,
             r.msFile, r.msFrom, r.msOldHash, r.msNewHash, HistChanges(r).join(QStringLiteral("; ")),
             IsLateHistEntry(r, kDefaultLateMonths) ? QStringLiteral("遅延") : QString(), r.msPrev, r.msHash});
  }
  csv.Write(path);
}

// Options are taken before OneDir, so the remaining positional is DIR. The year must parse within
// 1 to 9999, and --out is required. The output folder is created only after the book opens. Files
// are written in sequence, so a failure throws and leaves the earlier files in place. On success
// the output folder is printed with native separators.
int Export(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const QString out = args.TakeValue(QStringLiteral("--out"));
  const QString dir = OneDir(args, kUsage);
  bool ok = false;
  const int year = yearText.toInt(&ok);
  if (!ok || year < 1 || year > 9999 || out.isEmpty()) throw CliUsageError(kUsage);
  auto cli = OpenCliBook(dir, work);
  if (!QDir().mkpath(out)) throw CliUserError(QStringLiteral("フォルダ作成に失敗しました:") + out);
  TBook& book = *cli->book;
  // The journal and the ledger use valid vouchers only. The voucher list reads the year again with
  // invalid ones included.
  const std::vector<const RIDDenpyo*> valid = YearVouchers(book, year, false);
  WriteJournal(valid, JoinPath(out, QStringLiteral("journal.csv")));
  WriteLedger(book, valid, JoinPath(out, QStringLiteral("general-ledger.csv")));
  WriteVoucherList(YearVouchers(book, year, true), JoinPath(out, QStringLiteral("vouchers.csv")));
  WriteHistory(dir, year, JoinPath(out, QStringLiteral("history.csv")));
  PrintOut(QDir::toNativeSeparators(out));
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "the year's books and history as CSV files", Export);
