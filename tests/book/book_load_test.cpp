#include <QRegularExpression>
#include <stdexcept>

#include "book/book_fixture.h"
#include "book/work_files.h"
#include "core/encoding.h"
#include "core/sides.h"

TEST_F(BookFixture, EmptyFolderNeedsOpeningBalances) {
  auto book = Open();
  ASSERT_EQ(book->Vouchers().size(), 1u);
  EXPECT_TRUE(book->Vouchers().back()->msDLStat.has(sds新入力行));
  EXPECT_TRUE(book->NeedsOpeningBalances());
  EXPECT_FALSE(status_.texts.contains(S(u"作業ファイルを再構築しました。")));
  EXPECT_EQ(book->Balances().Users(), (QStringList{"", S(u"山田")}));
}

TEST_F(BookFixture, VoucherFolderWithoutWorkFilesIsRebuilt) {
  WriteVoucherFile(Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000), "$1,A.DEN");
  WriteVoucherFile(Voucher(eds出金, 2, "2", S(u"消耗品費"), S(u"現金"), 300), "#2,B.DEN");  // older ANSI file
  WriteVoucherFile(Voucher(eds出金, 3, "3", S(u"雑費"), S(u"現金"), 50), "J3,C.DEN");       // invalid
  auto book = Open();
  ASSERT_EQ(book->Vouchers().size(), 4u);
  EXPECT_FALSE(book->NeedsOpeningBalances());
  EXPECT_TRUE(status_.texts.contains(S(u"作業ファイルを再構築しました。")));
  EXPECT_EQ(Current(*book, u"現金"), 700);
  EXPECT_EQ(Current(*book, u"現金", 1), 700);
  // Files are listed by name: "#2", "$1", "J3".
  const RIDDenpyo& receipt = *book->Vouchers()[1];
  EXPECT_EQ(receipt.msLI_DenNo, "1");
  EXPECT_EQ(receipt.myLI_合計, 1000 * kMoneyScale);
  EXPECT_EQ(receipt.myLI_収益, 1000 * kMoneyScale);
  EXPECT_EQ(receipt.msLI_SKamokuLst.Debit(), QStringList{S(u"現金")});
  EXPECT_EQ(book->Vouchers()[0]->myLI_費用, 300 * kMoneyScale);
  EXPECT_TRUE(book->Vouchers()[2]->mbInvFlg);
}

TEST_F(BookFixture, SavedWorkFilesOpenWithoutReadingVouchers) {
  {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    Enter(*book, Voucher(eds振替, 2, "1,\"2\"", S(u"普通預金"), S(u"現金"), 400));
    ASSERT_TRUE(book->WriteDataExecute());
    EXPECT_TRUE(status_.texts.contains(S(u"データを保存しました。")));
    EXPECT_FALSE(book->Modified());
  }
  EXPECT_EQ(WorkFiles(), (QStringList{"$DENLST.DAT", "$KGZANDAKA.DAT", "$KGZANDAKA1.DAT", "$KGZANUSER.DAT"}));
  auto book = Open();
  ASSERT_EQ(book->Vouchers().size(), 3u);
  const RIDDenpyo& second = *book->Vouchers()[1];
  EXPECT_TRUE(second.msDLStat.has(sds未読出));  // from the list file only
  EXPECT_EQ(second.msLI_DenNo, "1,\"2\"");      // a comma and quotes survive the list file
  EXPECT_EQ(second.msLI_SKamokuLst.Credit(), QStringList{S(u"現金")});
  EXPECT_EQ(Current(*book, u"現金"), 600);
  EXPECT_EQ(Current(*book, u"普通預金", 1), 400);
  EXPECT_TRUE(prompt_.messages().isEmpty());
}

TEST_F(BookFixture, ListWithoutBalancesRecalculates) {
  {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    book->SaveBook(false);
  }
  for (const QString& f : WorkFiles()) {
    if (f.startsWith("$KGZAN")) QFile::remove(work_ + "/" + f);
  }
  auto book = Open();
  EXPECT_EQ(prompt_.texts(), QStringList{S(u"残高の再計算後、起動します。")});
  EXPECT_EQ(Current(*book, u"現金"), 1000);
}

TEST_F(BookFixture, OlderListFormIsRebuiltAfterLoad) {
  {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    book->SaveBook(false);
  }
  // Cut every line after field 13, as an older version wrote them.
  QString list = DecodeText(ReadAll(work_ + "/$DENLST.DAT"), ETextEncoding::Utf8);
  QStringList fields = list.trimmed().split(',');
  WriteAll(work_ + "/$DENLST.DAT", EncodeText(fields.mid(0, 13).join(',') + "\r\n", ETextEncoding::Utf8));
  auto book = Open();
  EXPECT_TRUE(book->OlderListForm());
  EXPECT_TRUE(book->PostLoad().mbOk);
  ASSERT_EQ(book->Vouchers().size(), 2u);
  EXPECT_FALSE(book->Vouchers()[0]->msDLStat.has(sds未読出));
  EXPECT_TRUE(book->Modified());  // the next save writes fresh work files
}

// Damaged balance files: the balances are computed afresh from the list,
// with a message naming the file and, where there is one, the line.
TEST_F(BookFixture, DamagedBalanceFilesLeadToARecalculation) {
  {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    ASSERT_TRUE(book->SaveBook(false));
  }
  const QString balances = work_ + "/$KGZANDAKA.DAT";
  const QString users = work_ + "/$KGZANUSER.DAT";
  const QByteArray goodBalances = ReadAll(balances);
  const QByteArray goodUsers = ReadAll(users);
  struct Case {
    const char* what;
    QString file;
    QByteArray bytes;  // empty with removeFile: the file is removed
    bool removeFile;
    QString problem;
  } cases[] = {
      {"empty", balances, QByteArray(), false, S(u"空のファイルです")},
      {"cut", balances, goodBalances.left(goodBalances.size() - 7), false, S(u"ファイルが途中で切れています")},
      {"invalid text", balances, goodBalances + S(u"現金\t0\tabc\t0\r\n").toUtf8(), false,
       S(u"行目: 残高の行として読めません")},
      {"absurd name", balances, S(u"\uFEFF現\x01金\t0\t0\t0\r\n").toUtf8() + goodBalances.mid(3), false,
       S(u"1行目: 残高の行として読めません")},
      {"user file gone", work_ + "/$KGZANDAKA1.DAT", QByteArray(), true, S(u"ファイルがありません")},
      {"undecodable user", users, QByteArray("\xEF\xBB\xBF\xff\xfe\r\n"), false, S(u"1行目: 入力者名として読めません")},
      {"control character in a user", users, QByteArray("\xEF\xBB\xBF\x1b[2J\r\n"), false,
       S(u"1行目: 入力者名として読めません")},
  };
  for (const Case& c : cases) {
    WriteAll(balances, goodBalances);
    WriteAll(users, goodUsers);
    const QByteArray kept = ReadAll(c.file);
    if (c.removeFile)
      QFile::remove(c.file);
    else
      WriteAll(c.file, c.bytes);
    auto book = Open();
    ASSERT_GE(prompt_.texts().size(), 1) << c.what;
    const QString message = prompt_.texts()[0];
    const QString failure = c.file == users ? S(u"作業ファイル(残高ユーザ)の読込に失敗しました:")
                                            : S(u"作業ファイル(残高)の読込に失敗しました:");
    EXPECT_TRUE(message.startsWith(failure + c.file)) << c.what << message.toStdString();
    EXPECT_TRUE(message.contains(c.problem)) << c.what << message.toStdString();
    EXPECT_FALSE(message.contains(QChar(0x1b)) || message.contains(QChar(1))) << c.what;
    EXPECT_EQ(Current(*book, u"現金"), 1000) << c.what;
    EXPECT_EQ(Current(*book, u"現金", 1), 1000) << c.what;
    WriteAll(c.file, kept);
  }
}

// A damaged voucher list is rebuilt from the voucher files, with a message
// naming the line; a name in it never reaches a path outside the book.
TEST_F(BookFixture, DamagedVoucherListIsRebuiltFromTheFolder) {
  {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    Enter(*book, Voucher(eds出金, 2, "2", S(u"雑費"), S(u"現金"), 300));
    ASSERT_TRUE(book->SaveBook(false));
  }
  const QString list = work_ + "/$DENLST.DAT";
  const QString good = DecodeText(ReadAll(list), ETextEncoding::Utf8);
  const QStringList lines = good.split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  QString outside = lines[1];
  outside.replace(QRegularExpression("\"\\$2,[^\"]*\\.DEN\""), "\"../../outside.DEN\"");
  ASSERT_NE(outside, lines[1]);
  QString badAmount = lines[1];
  badAmount.replace(QRegularExpression(",300,"), ",99999999999999999999,");
  ASSERT_NE(badAmount, lines[1]);
  struct Case {
    const char* what;
    QString text;
    QString problem;
  } cases[] = {
      {"a name outside the book", lines[0] + "\r\n" + outside + "\r\n", S(u"2行目: 伝票ファイル名が正しくありません")},
      {"an amount out of range", lines[0] + "\r\n" + badAmount + "\r\n", S(u"2行目: ")},
      {"cut inside a line", good.left(good.size() - 10), S(u"ファイルが途中で切れています")},
      {"binary", QString::fromLatin1("\x01\x02\x03\r\n"), S(u"1行目: ")},
  };
  for (const Case& c : cases) {
    WriteAll(list, EncodeText(c.text, ETextEncoding::Utf8));
    auto book = Open();
    ASSERT_GE(prompt_.texts().size(), 1) << c.what;
    const QString message = prompt_.texts()[0];
    EXPECT_TRUE(message.startsWith(S(u"作業ファイル(伝票一覧)の読込に失敗しました:") + list)) << c.what;
    EXPECT_TRUE(message.contains(c.problem)) << c.what << message.toStdString();
    EXPECT_TRUE(message.endsWith(S(u"作業ファイルを再構築します。"))) << c.what;
    EXPECT_FALSE(message.contains(QChar(1))) << c.what;
    ASSERT_EQ(book->Vouchers().size(), 3u) << c.what;
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(book->Vouchers()[i]->msFName.startsWith('$')) << c.what;
    EXPECT_EQ(Current(*book, u"現金"), 700) << c.what;
  }
}

// The list read at start is compared with the folder: a voucher another
// user saved since, or one gone, makes the load rebuild with a message.
TEST_F(BookFixture, ListThatNoLongerMatchesTheFolderIsRebuilt) {
  {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    Enter(*book, Voucher(eds出金, 2, "2", S(u"雑費"), S(u"現金"), 300));
    ASSERT_TRUE(book->SaveBook(false));
  }
  const QStringList saved = QDir(den_).entryList({"*.DEN"}, QDir::Files, QDir::Name);
  ASSERT_EQ(saved.size(), 2);
  {
    auto book = Open();
    EXPECT_TRUE(prompt_.texts().isEmpty()) << "a list that matches is used as it is";
    EXPECT_TRUE(book->Vouchers()[0]->msDLStat.has(sds未読出));
  }
  WriteVoucherFile(Voucher(eds出金, 3, "3", S(u"雑費"), S(u"現金"), 50), "$3,C.DEN");
  {
    auto book = Open();
    ASSERT_EQ(prompt_.texts().size(), 1);
    EXPECT_EQ(prompt_.texts()[0],
              S(u"作業ファイル(伝票一覧)が伝票フォルダと一致しません(一覧にない伝票 1件、見つからない伝票 0件)。"
                u"\r\n作業ファイルを再構築します。"));
    EXPECT_EQ(book->Vouchers().size(), 4u);
    EXPECT_EQ(Current(*book, u"現金"), 650);
  }
  QFile::remove(den_ + "/" + saved[0]);
  {
    auto book = Open();
    ASSERT_EQ(prompt_.texts().size(), 1);
    EXPECT_TRUE(prompt_.texts()[0].contains(S(u"一覧にない伝票 1件、見つからない伝票 1件")));
    EXPECT_EQ(book->Vouchers().size(), 3u);
  }
}

// A list that names one voucher twice and leaves another out has as many
// lines as the folder has files, yet it would show and count the one twice.
TEST_F(BookFixture, ListNamingAVoucherTwiceIsRebuilt) {
  {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    Enter(*book, Voucher(eds出金, 2, "2", S(u"雑費"), S(u"現金"), 300));
    ASSERT_TRUE(book->SaveBook(false));
  }
  const QString list = work_ + "/$DENLST.DAT";
  const QStringList lines = DecodeText(ReadAll(list), ETextEncoding::Utf8).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  WriteAll(list, EncodeText(lines[0] + "\r\n" + lines[0] + "\r\n", ETextEncoding::Utf8));
  auto book = Open();
  ASSERT_EQ(prompt_.texts().size(), 1);
  EXPECT_TRUE(prompt_.texts()[0].startsWith(S(u"作業ファイル(伝票一覧)が伝票フォルダと一致しません")));
  ASSERT_EQ(book->Vouchers().size(), 3u);
  EXPECT_NE(book->Vouchers()[0]->msFName, book->Vouchers()[1]->msFName);
  EXPECT_EQ(Current(*book, u"現金"), 700);
}

TEST_F(BookFixture, RebuildKeepsUnsavedChanges) {
  WriteVoucherFile(Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000), "$1,A.DEN");
  struct ListWatch : BookObserver {
    const TBook* book = nullptr;
    std::vector<size_t> sizes;
    void VoucherListChanged() override { sizes.push_back(book->Vouchers().size()); }
  } watch;
  auto book = Open();
  watch.book = book.get();
  book->SetObserver(&watch);
  RIDDenpyo& saved = *book->Vouchers()[0];
  saved.mrDp.mrMsi[0].mrK.Debit().myKingaku = saved.mrDp.mrMsi[0].mrK.Credit().myKingaku = 2000 * kMoneyScale;
  saved.msDLStat.include(sds未登録);
  Enter(*book, Voucher(eds出金, 2, "2", S(u"雑費"), S(u"現金"), 100));
  prompt_.Answer(idNo);
  EXPECT_FALSE(book->RebuildWorkFiles(true));
  ASSERT_TRUE(book->RebuildWorkFiles(true));
  EXPECT_EQ(prompt_.texts().last(), S(u"作業ファイルを再構築しますか"));
  ASSERT_EQ(book->Vouchers().size(), 3u);
  EXPECT_EQ(book->Vouchers()[0]->mrDp.mrMsi[0].mrK.Debit().myKingaku, 2000 * kMoneyScale);  // matched by name
  EXPECT_EQ(book->Vouchers()[1]->msLI_DenNo, "2");  // unsaved new one appended
  EXPECT_EQ(Current(*book, u"現金"), 1900);
  // Windows showing the list let go of the old entries before the load
  // refills it (a window may repaint while the progress is shown).
  ASSERT_FALSE(watch.sizes.empty());
  EXPECT_EQ(watch.sizes.front(), 0u);
  EXPECT_EQ(watch.sizes.back(), 3u);
  book->SetObserver(nullptr);
}

TEST_F(BookFixture, RecalculationStopsOnEsc) {
  WriteVoucherFile(Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000), "$1,A.DEN");
  WriteVoucherFile(Voucher(eds入金, 2, "2", S(u"現金"), S(u"売上"), 10), "$2,A.DEN");
  auto book = Open();
  progress_.cancelAfter = progress_.steps + 1;
  EXPECT_FALSE(book->RecalcGenZanExecute());
  EXPECT_EQ(prompt_.texts().last(), S(u"Escキーにより処理を中断しました。"));
  progress_.cancelAfter = -1;
  progress_.cancelled = false;
  EXPECT_TRUE(book->RecalcGenZanExecute());
  EXPECT_EQ(Current(*book, u"現金"), 1010);
  EXPECT_EQ(status_.texts.last(), S(u"残高の再計算を終了しました。"));
}

TEST(WorkFileLines, ListLineRoundTrip) {
  RIDDenpyo e;
  e.meLI_DenSyu = eds家計;
  e.mtLI_ToriBi = EncodeDate(2025, 3, 1);
  e.msLI_DenNo = "7";
  e.msLI_SeiTeki = S(u"店 \"特売\", 食品");
  e.myLI_合計 = 12345;
  e.msFName = "$7,X.DEN";
  e.msLI_UpdUName = S(u"山田");
  e.mbFlag[1] = true;
  e.msLI_SKamokuLst = {QStringList{S(u"食費"), "a\\b"}, QStringList{S(u"事業主借")}};
  e.myLI_家計支出 = 12345;
  e.mbLI_伝票イメFlg = true;
  e.msLI_伝票イメ名Lst = "a.png\tb.png";
  const QString line = DenLstLine(e);
  EXPECT_EQ(line, S(u"3,2025/03/01,\"7\",\"店 \"\"特売\"\", 食品\",1.2345,\"$7,X.DEN\",\"山田\",0,0,0,1,"
                    u"\"食費\\ta\\\\b\",\"事業主借\",0,0,1.2345,0,1,\"a.png\\tb.png\""));
  RIDDenpyo back;
  bool older = true;
  ParseDenLstLine(line, back, older);
  EXPECT_FALSE(older);
  EXPECT_EQ(DenLstLine(back), line);
  EXPECT_EQ(back.msLI_SKamokuLst.Debit(), (QStringList{S(u"食費"), "a\\b"}));
  EXPECT_EQ(back.msLI_伝票イメ名Lst, "a.png\tb.png");
}

TEST_F(BookFixture, BalancesWithoutTheListAreRebuiltFromTheVouchers) {
  {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    ASSERT_TRUE(book->SaveBook(false));
  }
  QFile::remove(work_ + "/$DENLST.DAT");
  auto book = Open();
  ASSERT_EQ(book->Vouchers().size(), 2u);  // not an empty book that stays empty
  EXPECT_EQ(Current(*book, u"現金"), 1000);
}

// A list cut into many parts reads as the same entries, in order, as one
// part; a bad line ends its part with the reason, after the lines before it.
TEST(WorkFileLines, ListReadInPartsMatchesOnePart) {
  QString text;
  for (int i = 0; i < 60; ++i) {
    RIDDenpyo e;
    e.mtLI_ToriBi = EncodeDate(2025, 3, 1 + i % 28);
    e.msLI_DenNo = QString::number(i);
    e.msLI_SeiTeki = S(u"摘要, \"") + QString::number(i);
    e.myLI_合計 = i * kMoneyScale;
    e.msFName = QString("$%1,X.DEN").arg(i);
    e.msLI_SKamokuLst = {QStringList{S(u"現金")}, QStringList{S(u"売上"), S(u"雑収入")}};
    text += DenLstLine(e) + (i % 2 ? "\r\n" : "\n");
  }
  const QByteArray bytes = text.toUtf8();
  auto read = [&bytes](qsizetype bytesPerPart, QStringList& lines, QString& error) {
    auto parts = ParseDenLstBytes(
        bytes, ETextEncoding::Utf8,
        [&](RIDDenpyo& e, const RDenLstPart& part, int, qsizetype index) { e.miDenID = part.miFirstByte + index; },
        bytesPerPart);
    for (const RDenLstPart& part : parts) {
      for (const auto& e : part.mlEntries) lines << DenLstLine(*e) + QString::number(e->miDenID - part.miFirstByte);
      if (error.isEmpty()) error = part.msError;
    }
    return parts.size();
  };
  QStringList whole, inParts;
  QString error;
  EXPECT_EQ(read(1 << 20, whole, error), 1u);
  EXPECT_GT(read(500, inParts, error), 1u);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(whole.size(), 60);
  // Ids count from each part's start: compare the lines without them.
  for (QString& l : whole) l.chop(l.size() - l.lastIndexOf(u'"') - 1);
  for (QString& l : inParts) l.chop(l.size() - l.lastIndexOf(u'"') - 1);
  EXPECT_EQ(inParts, whole);

  QByteArray broken = bytes;
  broken.insert(broken.indexOf("\n", bytes.size() / 2) + 1, "x,2025/03/01\n");
  auto parts = ParseDenLstBytes(broken, ETextEncoding::Utf8, nullptr, 500);
  size_t before = 0;
  QString reason;
  for (const RDenLstPart& part : parts) {
    before += part.mlEntries.size();
    if (!part.msError.isEmpty()) {
      reason = part.msError;
      break;
    }
  }
  EXPECT_EQ(reason, "'x' is not a valid voucher kind");
  EXPECT_GE(before, 30u);
  EXPECT_LE(before, 31u);
}

namespace {

// Every field of an entry that a list line sets, exactly (null or empty
// texts told apart).
QStringList ListFieldsOf(const RIDDenpyo& e) {
  auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("<null>") : QLatin1Char('[') + t + u']'; };
  return {QString::number(static_cast<int>(e.meLI_DenSyu)),
          QString::number(e.mtLI_ToriBi),
          text(e.msLI_DenNo),
          text(e.msLI_SeiTeki),
          QString::number(e.myLI_合計),
          text(e.msFName),
          text(e.msLI_UpdUName),
          QString::number(e.mbLI_KisyuFlg),
          QString::number(e.mbLI_CanDeleteFlg),
          QString::number(e.mbFlag[0]),
          QString::number(e.mbFlag[1]),
          e.msLI_SKamokuLst.Debit().join(u'|'),
          e.msLI_SKamokuLst.Credit().join(u'|'),
          QString::number(e.myLI_費用),
          QString::number(e.myLI_収益),
          QString::number(e.myLI_家計支出),
          QString::number(e.myLI_家計収入),
          QString::number(e.mbLI_伝票イメFlg),
          text(e.msLI_伝票イメ名Lst)};
}

// The entries (or the reason) each line of the bytes gives when the bytes
// are decoded first and each line parsed as text.
QStringList ParsedAsText(const QByteArray& bytes) {
  QStringList out;
  TNameListCache cache;
  for (const QString& line : TextLines(DecodeText(bytes, ETextEncoding::Utf8))) {
    RIDDenpyo e;
    bool older = false;
    try {
      ParseDenLstLine(line, e, older, &cache);
    } catch (const std::runtime_error& ex) {
      out << QString::fromUtf8(ex.what());
      break;
    }
    out << ListFieldsOf(e).join(u';') + (older ? "/older" : "");
  }
  return out;
}

// The same read as the book reads a list file: straight from the bytes.
QStringList ParsedAsBytes(const QByteArray& bytes) {
  QStringList out;
  for (const RDenLstPart& part : ParseDenLstBytes(bytes, ETextEncoding::Utf8, nullptr, 1 << 20)) {
    for (size_t i = 0; i < part.mlEntries.size(); ++i) {
      out << ListFieldsOf(*part.mlEntries[i]).join(u';') + (part.mlOlder[i] ? "/older" : "");
    }
    if (!part.msError.isEmpty()) {
      out << part.msError;
      break;
    }
  }
  return out;
}

}  // namespace

// The list is read from its bytes without decoding it whole: every line,
// also a damaged one, reads as its decoded text does.
TEST(WorkFileLines, ListBytesReadAsTheirDecodedText) {
  const QByteArray ok = "0,2025/03/01,\"7\",";
  const QByteArray tail =
      ",1.5,\"$7,X.DEN\",\"山田\",0,1,0,1,\"食費\\t雑費\",\"現金\",1.5,0,0,0,1,\"a.png\\tb\\\\c.png\"";
  const QByteArray cases[] = {
      ok + "\"店 \"\"特売\"\", 食品\"" + tail,
      ok + "\"\"" + tail,
      ok + "\"\"\"\"" + tail,
      ok + "\"" + tail,                                      // an unclosed quote takes the rest of the line
      ok + "ab\"c\"d" + tail,                                // quotes inside an unquoted field
      ok + "\"絵文字 \xF0\x9F\x98\x80 と ｶﾅ と é\"" + tail,  // beyond U+FFFF, half-width, two-byte
      ok + "\"cut \xE3\x81\"" + tail,                        // a character cut short before the quote
      ok + "cut \xE3\x81" + tail,                            // ... before the comma
      ok + "\"cut \xE3\x81\"\"q\"\"\xE3\"" + tail,           // ... among doubled quotes
      ok + "\"\xEF\xBF\xBE \xED\xA0\x80 \xC0\xAF \xE0\x80\xAF \xEF\xB7\x90 \xF4\x90\x80\x80\"" + tail,
      ok + "\"\xEF\xBB\xBF mark\"" + tail,
      "\xEF\xBB\xBF" + ok + "\"mark first\"" + tail,
      "0,2025/03/01,\"1\",\"s\",１２３" + tail.mid(tail.indexOf(',', 1)),  // full-width digits
      "0,2025/3/1,\"1\",\"s\",1" + tail.mid(tail.indexOf(',', 1)),         // a date of another form
      "0,2025/03/01,\"1\",\"s\",12345678901234567890123456789012345678901234" + tail.mid(tail.indexOf(',', 1)),
      "0,2025/03/01,\"1\",\"s\",1,\"$1,X.DEN\",\"u\",2, 1,x,\xE3,\"a\",\"b\"",  // older form, odd flags
      "0,2025/03/01,\"1\",\"s\",1,\"$1,X.DEN\",\"u\",0,0,0,0,\"\xE3\x81\",\"b\",",
      "0,2025/03/01",
      "x,2025/03/01",
      "0,2025/03/01,\"1\",\"s\",1\xE3" + tail.mid(tail.indexOf(',', 1)),
      ok + "\"s\"" + tail + "\xE3\x81",  // a cut character ends the text
      // Quotes in an unquoted field that begins or ends with a character of
      // several bytes (found by fuzzing): the reader drops whole characters.
      "3,2025/06/01,\"7\",\"s\",1,\"$7,X.DEN\",\xE5\xA3\xB2\"\",0,1,0,0,\"\",\"\"",
      ok + "\xE5\xA3\xB2\"x\"\xE5\xA3\xB2" + tail,
  };
  for (const QByteArray& line : cases) {
    for (const char* end : {"\n", "\r\n", "\r", ""}) {
      const QByteArray bytes = line + end + line;
      EXPECT_EQ(ParsedAsBytes(bytes), ParsedAsText(bytes)) << line.toStdString() << " / " << end;
    }
  }
}

// A book large enough to be read on several threads and its list in parts
// opens from its work files as it was built from its voucher files.
TEST_F(BookFixture, LargeBookOpensAlikeFromVouchersAndFromWorkFiles) {
  const QString accounts[] = {S(u"消耗品費"), S(u"通信費"), S(u"普通預金"), S(u"旅費交通費")};
  for (int i = 0; i < 3000; ++i) {
    const QString name = QString(i % 7 ? "$%1,A.DEN" : "#%1,A.DEN").arg(i, 5, 10, QLatin1Char('0'));
    WriteVoucherFile(Voucher(eds出金, 1 + i % 28, QString::number(i), accounts[i % 4], S(u"現金"), 1 + i), name);
  }
  auto describe = [this](const TBook& book) {
    QStringList out;
    TDenID lastId = 0;
    for (const auto& e : book.Vouchers()) {
      if (e->msDLStat.has(sds新入力行)) continue;
      out << e->msFName + "," + e->msLI_DenNo + "," + QString::number(e->myLI_合計) + "," +
                 e->msLI_SKamokuLst.Debit().join(u'/');
      EXPECT_GT(e->miDenID, lastId);  // ids follow the list order
      lastId = e->miDenID;
    }
    out << QString::number(Current(book, u"現金")) << QString::number(Current(book, u"通信費", 1));
    return out;
  };
  QStringList built;
  {
    auto book = Open();
    built = describe(*book);
    ASSERT_TRUE(book->SaveBook(false));
  }
  ASSERT_GT(QFileInfo(work_ + "/$DENLST.DAT").size(), 256 * 1024);
  auto book = Open();
  EXPECT_TRUE(book->Vouchers()[0]->msDLStat.has(sds未読出));  // from the list, not the files
  EXPECT_EQ(describe(*book), built);
  EXPECT_EQ(built.size(), 3002);
  EXPECT_EQ(built[3000], QString::number(-(3000 * 3001 / 2)));
  // A voucher added after the load gets an id of its own.
  const TDenID next = book->NextDenID();
  for (const auto& e : book->Vouchers()) EXPECT_NE(e->miDenID, next);
}

// The list line is written straight into the list's text; its text fields
// must come out as the field helpers make them, for any content.
TEST(WorkFileLines, TextFieldsAsTheFieldHelpersWriteThem) {
  const QString texts[] = {"", "plain", S(u"店 \"特売\""), "a\tb\r\nc\rd\ne", "back\\slash", "\"", "\r\n\r\n"};
  // A CR or LF that EscapeFieldText leaves (one not of a CR LF pair) would
  // end the line: it is written as a space.
  auto Escaped = [](const QString& t) {
    QString escaped = EscapeFieldText(t);
    escaped.replace(u'\r', u' ').replace(u'\n', u' ');
    return escaped;
  };
  for (const QString& t : texts) {
    RIDDenpyo e;
    e.msLI_SeiTeki = t;
    e.msLI_SKamokuLst.Debit() = QStringList{t, "x"};
    e.msLI_伝票イメ名Lst = t;
    const QStringList fields = {"0",
                                "",
                                QuoteCsvText(""),
                                QuoteCsvText(FlattenField(t)),
                                "0",
                                QuoteCsvText(""),
                                QuoteCsvText(""),
                                "0",
                                "0",
                                "0",
                                "0",
                                QuoteCsvText(Escaped(t + "\tx")),
                                QuoteCsvText(Escaped("")),
                                "0",
                                "0",
                                "0",
                                "0",
                                "0",
                                QuoteCsvText(Escaped(t))};
    EXPECT_EQ(DenLstLine(e), fields.join(u',')) << t.toStdString();
  }
}

TEST_F(BookFixture, EmptyOrDamagedVoucherFilesAreErrorEntriesNamingTheFile) {
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
  WriteAll(den_ + "/$2,B.DEN", QByteArray());
  WriteAll(den_ + "/$3,C.DEN", QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00", 8));
  auto book = Open();
  ASSERT_EQ(book->Vouchers().size(), 4u);
  int errors = 0;
  for (size_t i = 0; i + 1 < book->Vouchers().size(); ++i) {
    const RIDDenpyo& e = *book->Vouchers()[i];
    const bool damaged = e.msFName != "$1,A.DEN";
    EXPECT_EQ(e.msDLStat.has(sds未仕訳フ削除), damaged) << e.msFName.toStdString();
    if (damaged) ++errors;
  }
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(Current(*book, u"現金"), -10);
  const QStringList texts = prompt_.texts();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts.filter("$2,B.DEN").first().contains(S(u"空のファイルです")));
  EXPECT_TRUE(texts.filter("$3,C.DEN").first().contains(S(u"1行目: テキストとして読めない文字があります")));
  for (const QString& t : texts) EXPECT_FALSE(t.contains(QChar(0x7f)) || t.contains(QChar(0)));
  EXPECT_EQ(book->CheckBeforeSave(0), idNo);
}

TEST_F(BookFixture, DamagedVoucherWithAReadableBackupOffersIt) {
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.BAK");
  WriteAll(den_ + "/$1,A.DEN", QByteArray());
  for (int answer : {idNo, idYes}) {
    prompt_.Answer(idOK);  // the message about the damaged file
    prompt_.Answer(answer);
    auto book = Open();
    const RIDDenpyo& e = *book->Vouchers()[0];
    ASSERT_EQ(prompt_.messages().size(), 2);
    EXPECT_TRUE(prompt_.messages()[1].text.contains(den_ + "/$1,A.BAK"));
    EXPECT_EQ(prompt_.messages()[1].flags & mb::ButtonMask, mb::YesNo);
    EXPECT_EQ(e.msDLStat.has(sds未仕訳フ削除), answer == idNo);
    EXPECT_EQ(Current(*book, u"現金"), answer == idNo ? 0 : -10);
    EXPECT_EQ(ReadAll(den_ + "/$1,A.DEN").isEmpty(), answer == idNo);
  }
}

TEST_F(BookFixture, ARebuildListsTheVoucherFilesInTheOrderOfTheirNumbers) {
  for (int n : {6, 60, 7, 61, 10}) {
    WriteVoucherFile(Voucher(eds入金, 1, QString::number(n), S(u"現金"), S(u"売上"), n),
                     "$" + QString::number(n) + ",A.DEN");
  }
  auto book = Open();
  ASSERT_TRUE(book->RebuildWorkFiles(false));
  QStringList numbers;
  for (const auto& e : book->Vouchers()) {
    if (!e->msDLStat.has(sds新入力行)) numbers << e->msLI_DenNo;
  }
  EXPECT_EQ(numbers, (QStringList{"6", "7", "10", "60", "61"}));
}

// Voucher files of an older book in forms the reader takes: each counts in
// the balances, with no message and no error entry.
TEST_F(BookFixture, OlderFormsOfVoucherFilesCountInTheBalances) {
  const char* files[][2] = {
      {"$1,A.DEN",
       "2\t2025/03/01\t1\t山田\t2025/03/01\t山田\t2025/03/01.10:00:00.0\r\n"
       "振替\t普通預金\t1000\t現金\t1000\r\n"},
      {"$2,B.DEN", "入\t2025/03/02\t2\r\n売上\t現金\t5000\t売上\t5000\r\n"},
      {"$3,C.DEN",
       "出\t2025/03/03\t3\t山田\t2025/03/03\t山田\t2025/03/03.10:00:00.0\told\r\n"
       "文具\t消耗品費\t300\t現金\t300\t\textra\r\n"},
  };
  for (const auto& f : files) WriteAll(den_ + "/" + f[0], QByteArray("\xEF\xBB\xBF") + f[1]);
  auto book = Open();
  EXPECT_TRUE(prompt_.texts().isEmpty()) << prompt_.texts().join("|").toStdString();
  ASSERT_EQ(book->Vouchers().size(), 4u);
  for (size_t i = 0; i + 1 < book->Vouchers().size(); ++i)
    EXPECT_FALSE(book->Vouchers()[i]->msDLStat.has(sds未仕訳フ削除)) << i;
  EXPECT_EQ(book->Vouchers()[0]->meLI_DenSyu, eds振替);
  EXPECT_EQ(Current(*book, u"現金"), 5000 - 1000 - 300);
  EXPECT_EQ(Current(*book, u"普通預金"), 1000);
  EXPECT_EQ(book->CheckBeforeSave(0), idYes);
}

// However many input users the vouchers have, the user file a save writes
// is one the next open reads: no recalculation, no message.
TEST_F(BookFixture, UserFileOfManyUsersIsReadBack) {
  constexpr int kUsers = 1003;
  for (int u = 0; u < kUsers; ++u) {
    RDenpyo v = Voucher(eds出金, 1 + u % 28, QString::number(u + 1), S(u"雑費"), S(u"現金"), 1);
    v.msUpdUName = S(u"入力者") + QString::number(u);
    WriteVoucherFile(v, QStringLiteral("$%1,A.DEN").arg(u + 1));
  }
  {
    auto book = Open();
    EXPECT_GT(book->Balances().UserCount(), kUsers);
    ASSERT_TRUE(book->SaveBook(false));
  }
  auto book = Open();
  EXPECT_TRUE(prompt_.texts().isEmpty()) << prompt_.texts().join("|").left(300).toStdString();
  EXPECT_TRUE(book->Vouchers()[0]->msDLStat.has(sds未読出));  // from the list file only
  EXPECT_GT(book->Balances().UserCount(), kUsers);
  EXPECT_EQ(Current(*book, u"現金"), -kUsers);
}

// The list keeps each voucher file's size and time after the 19 fields;
// an image name holding a lone CR or LF (which has no escape) is written
// as a space, so the line stays one line.
TEST(WorkFileLines, FileStampAndImageNamesWithBreaksKeepTheLineWhole) {
  RIDDenpyo e;
  e.msFName = "$7,X.DEN";
  e.mbLI_伝票イメFlg = true;
  e.msLI_伝票イメ名Lst = S(u"a\rb.png\tc\nd.png\te\r\nf.png");
  e.miLI_FileSize = 123;
  e.miLI_FileTime = 1702500000123456789;
  const QString line = DenLstLine(e);
  EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
  EXPECT_TRUE(line.endsWith(S(u",1,\"a b.png\\tc d.png\\te\\nf.png\",123:1702500000123456789"))) << line.toStdString();
  for (const bool bytes : {false, true}) {
    RIDDenpyo back;
    bool older = true;
    if (bytes) {
      const QByteArray utf8 = (line + "\r\n").toUtf8();
      const auto parts =
          ParseDenLstBytes(utf8, ETextEncoding::Utf8, [](RIDDenpyo&, const RDenLstPart&, int, qsizetype) {});
      ASSERT_EQ(parts.size(), 1u);
      ASSERT_EQ(parts[0].mlEntries.size(), 1u) << parts[0].msError.toStdString();
      back = *parts[0].mlEntries[0];
    } else {
      ParseDenLstLine(line, back, older);
      EXPECT_FALSE(older);
    }
    EXPECT_EQ(back.miLI_FileSize, 123) << bytes;
    EXPECT_EQ(back.miLI_FileTime, 1702500000123456789) << bytes;
    EXPECT_EQ(back.msLI_伝票イメ名Lst, S(u"a b.png\tc d.png\te\r\nf.png")) << bytes;
  }
  // A list line of the form before: the stamp is unknown.
  RIDDenpyo older;
  bool olderForm = true;
  e.miLI_FileSize = -1;
  ParseDenLstLine(DenLstLine(e), older, olderForm);
  EXPECT_EQ(older.miLI_FileSize, -1);
}

// A voucher file rewritten under its own name after the work files were
// written (by another program, a backup put back): the open finds its size
// or time changed and rebuilds, so the balances show the file's figures.
TEST_F(BookFixture, VoucherFileRewrittenUnderItsNameIsNoLongerTrustedFromTheList) {
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
  WriteVoucherFile(Voucher(eds出金, 2, "2", S(u"雑費"), S(u"現金"), 20), "$2,B.DEN");
  {
    auto book = Open();
    ASSERT_TRUE(book->SaveBook(false));
  }
  {
    auto book = Open();
    EXPECT_TRUE(prompt_.texts().isEmpty());
    EXPECT_EQ(Current(*book, u"現金"), -30);
  }
  struct Case {
    const char* what;
    int yen;
    bool sameSize;
  } cases[] = {{"other size", 1000, false}, {"same size, other time", 90, true}};
  int expected = -20;
  for (const Case& c : cases) {
    const QString path = den_ + "/$1,A.DEN";
    const QDateTime before = QFileInfo(path).lastModified();
    WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), c.yen), "$1,A.DEN");
    if (c.sameSize) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.setFileTime(before.addSecs(-60), QFileDevice::FileModificationTime);
    }
    expected = -20 - c.yen;
    auto book = Open();
    ASSERT_EQ(prompt_.texts().size(), 1) << c.what;
    EXPECT_TRUE(prompt_.texts()[0].contains(S(u"一覧の後に書き換えられた伝票 1件"))) << c.what;
    EXPECT_EQ(Current(*book, u"現金"), expected) << c.what;
    ASSERT_TRUE(book->SaveBook(false));
  }
  // Saved again, the list is trusted again.
  auto book = Open();
  EXPECT_TRUE(prompt_.texts().isEmpty());
  EXPECT_TRUE(book->Vouchers()[0]->msDLStat.has(sds未読出));
  EXPECT_EQ(Current(*book, u"現金"), expected);
}
