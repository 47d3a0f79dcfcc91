// A generated book for the benchmarks: vouchers of 1–3 lines written as
// voucher files, and an open-book session over it.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "accounts/kamoku_file.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/sides.h"
#include "storage/den_file.h"

struct RBenchBookShape {
  int miVouchers = 100000;
  bool mbRandomDates = false;  // else the dates follow the voucher number
  int miAnsiEvery = 0;         // every n-th file in the older CP932 form; 0: none
};

// TALLYO_BENCH_DIR names a folder to keep the generated book in (for
// profiling: it is generated once), in a sub-folder of its own; by default
// a temporary folder is used. The benchmarks delete only the work files of
// that sub-folder, whatever the variable holds. A temporary folder that
// cannot be made stops the benchmark: its empty path would put the book,
// and the deleting of work files, into the root or the working folder.
inline QString BenchBookRoot(const QTemporaryDir& tmp) {
  const QString kept = qEnvironmentVariable("TALLYO_BENCH_DIR");
  if (kept.trimmed().isEmpty()) {
    if (!tmp.isValid() || tmp.path().isEmpty()) {
      qFatal("cannot make a temporary folder: %s", qPrintable(tmp.errorString()));
    }
    return tmp.path();
  }
  return QDir(kept).absoluteFilePath(QStringLiteral("tallyo-bench-book"));
}

struct TBenchBook {
  QTemporaryDir tmp;
  QString root = BenchBookRoot(tmp);
  QString den = root + "/den";
  QString work = root + "/work";

  // Deletes the work files an open or save left, and nothing else.
  void RemoveWorkFiles() const {
    const QDir dir(work);
    for (const QString& name : dir.entryList(QDir::Files)) QFile::remove(dir.filePath(name));
  }

  explicit TBenchBook(const RBenchBookShape& shape) {
    if (QDir(den).exists()) return;
    QDir().mkpath(den);
    WriteDefaultKamokuFile(den, ekk一般用);
    const QString debits[] = {QStringLiteral("消耗品費"), QStringLiteral("通信費"), QStringLiteral("現金"),
                              QStringLiteral("食費"), QStringLiteral("旅費交通費")};
    const QString credits[] = {QStringLiteral("現金"), QStringLiteral("売上"), QStringLiteral("事業主借")};
    std::mt19937 rng(42);
    for (int i = 0; i < shape.miVouchers; ++i) {
      RDenpyo v;
      v.meDenSyu = static_cast<EDenSyu>(i % 4);
      v.mtToriBi = shape.mbRandomDates ? EncodeDate(2025, 1 + rng() % 12, 1 + rng() % 28)
                                       : EncodeDate(2025, 1 + i % 12, 1 + i % 28);
      v.msDenNo = QString::number(i + 1);
      v.msEntUName = v.msUpdUName = QStringLiteral("山田");
      v.mtEntDate = v.mtToriBi;
      v.mtUpdDateTime = v.mtToriBi + 0.5;
      const int lines = 1 + static_cast<int>(rng() % 3);
      for (int l = 0; l < lines; ++l) {
        RDMeisai m;
        m.msTekiyo = QStringLiteral("摘要 %1 文具 交通").arg(i);
        const Money amount = (1 + static_cast<Money>(rng() % 100000)) * kMoneyScale;
        m.mrK.Debit() = {debits[rng() % 5], amount};
        m.mrK.Credit() = {credits[rng() % 3], amount};
        v.mrMsi.push_back(m);
      }
      const bool ansi = shape.miAnsiEvery > 0 && i % shape.miAnsiEvery == 0;
      const QString name = (ansi ? QStringLiteral("#") : QStringLiteral("$")) + v.msDenNo + QStringLiteral(",B.DEN");
      QFile f(den + QLatin1Char('/') + name);
      f.open(QIODevice::WriteOnly);
      f.write(EncodeText(DenpyoToText(v), ansi ? ETextEncoding::Ansi : ETextEncoding::Utf8));
    }
  }
};

struct TBenchSession {
  NullPrompt prompt;
  NullStatus status;
  NullProgress progress;
  TKamokuLst accounts;
  KamokuAiteMap aite;
  TBook book{prompt, status, progress, accounts, aite};
  TBenchSession(const QString& den, const QString& work) {
    accounts.InitLst(ekk一般用);
    book.SetFolders({den + "/", work + "/", false});
    book.SetInputUserName(QStringLiteral("山田"));
  }
};
