/*
 * Tests the text helpers: splitting that consumes the head of a string, CSV quoting, the field,
 * control and comma escape forms, file-name character replacement, blank and numeral handling,
 * full-width conversion by class, bracket parameters, base-N numbers, DenSyu and KKind ordinals,
 * and line splitting.
 */
#include <gtest/gtest.h>

#include "core/text_util.h"
#include "core/types.h"
#include "support/text_literal.h"

// SplitHead removes the field and its separator from the string it is given. Once the string is
// empty, it returns a null QString.
TEST(Split, HeadTakesFieldsUntilEmpty) {
  QString t = QStringLiteral("a\tb");
  EXPECT_EQ(SplitHead(t, u'\t'), QStringLiteral("a"));
  EXPECT_EQ(t, QStringLiteral("b"));
  EXPECT_EQ(SplitHead(t, u'\t'), QStringLiteral("b"));
  EXPECT_TRUE(t.isEmpty());
  EXPECT_EQ(SplitHead(t, u'\t'), QString());

  QString h = QStringLiteral("x>>y>>z");
  EXPECT_EQ(SplitHeadStr(h, QStringLiteral(">>")), QStringLiteral("x"));
  EXPECT_EQ(h, QStringLiteral("y>>z"));
}

TEST(Split, CsvFieldsHonourQuotes) {
  // The input holds a quoted comma, doubled quotes that collapse to a single quote, and an empty
  // field between two commas.
  QString line = QStringLiteral("1,\"a,b\",\"say \"\"hi\"\"\",,last");
  const QStringList expected = {"1", "a,b", "say \"hi\"", "", "last"};
  for (const QString& e : expected) EXPECT_EQ(SplitCsvField(line, u','), e);
  EXPECT_TRUE(line.isEmpty());
  // Quoting and splitting round-trip.
  for (const QString& s : {QStringLiteral("plain"), QStringLiteral("a\"b,c"), QString()}) {
    QString q = QuoteCsvText(s) + QStringLiteral(",next");
    EXPECT_EQ(SplitCsvField(q, u','), s);
    EXPECT_EQ(q, QStringLiteral("next"));
  }
}

TEST(Escaping, FieldCtlAndCommaForms) {
  struct Case {
    QString plain, escaped;
  };
  // A literal backslash-n is escaped to a doubled backslash, so unescaping cannot mistake it for a
  // line break. CRLF escapes to a single \n.
  const Case field[] = {
      {"a\\b", "a\\\\b"}, {"a\tb", "a\\tb"}, {"l1\r\nl2", "l1\\nl2"}, {"\\n", "\\\\n"}, {"", ""},
  };
  for (const Case& c : field) {
    EXPECT_EQ(EscapeFieldText(c.plain), c.escaped);
    EXPECT_EQ(UnescapeFieldText(c.escaped), c.plain);
  }
  EXPECT_EQ(UnescapeFieldText(QStringLiteral("a\\xb\\")), QStringLiteral("a\\xb\\"));  // lone backslashes stay
  // In this form a backslash stays single, CR becomes \a and LF becomes \n.
  EXPECT_EQ(EscapeCtlText(QStringLiteral("a\\b\tc\r\n")), QStringLiteral("a\\b\\tc\\a\\n"));
  // In the comma form a comma becomes \s and a backslash is doubled. When unescaping, an unknown
  // \n is kept as written.
  EXPECT_EQ(EscapeCommaText(QStringLiteral("a,b\\c")), QStringLiteral("a\\sb\\\\c"));
  EXPECT_EQ(UnescapeCommaText(QStringLiteral("a\\sb\\\\c\\n")), QStringLiteral("a,b\\c\\n"));
}

TEST(TextHelpers, FileNamesSpacesNumerals) {
  // Each reserved file-name character becomes its full-width counterpart, and the backslash
  // becomes ￥.
  EXPECT_EQ(SafeFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j")), S(u"a￥b／c：d＊e？f”g＜h＞i｜j"));
  // Matches do not overlap: "aa" fits twice into "aaaaa". An empty needle counts 0.
  EXPECT_EQ(CountOccurrences(QStringLiteral("aa"), QStringLiteral("aaaaa")), 2);
  EXPECT_EQ(CountOccurrences(QString(), QStringLiteral("abc")), 0);
  // The ideographic space counts as a blank. Runs of blanks become one space, and the ends are
  // trimmed.
  EXPECT_EQ(NormalizeSpaces(S(u"\r\n a\tb\u3000c ")), QStringLiteral("a b c"));
  EXPECT_EQ(RemoveBlanks(QStringLiteral(" a b\r\nc")), QStringLiteral("abc"));
  // ASCII and full-width digits, Ⅱ, ①, 〇 and 十 are all dropped.
  EXPECT_EQ(RemoveNumerals(S(u"家賃3月分Ⅱ①１〇十x")), S(u"家賃月分x"));
  // CR and LF each become a space, so CRLF gives two spaces.
  EXPECT_EQ(FlattenField(QStringLiteral("a\tb\r\nc")), QStringLiteral("a b  c"));
}

TEST(TextHelpers, FullWidthByClass) {
  EXPECT_EQ(ToFullWidth(S(u"aZ9ｶﾞ"), kAll全半検), S(u"ａＺ９ガ"));
  // ﾊﾟ combines into パ. The two extra ﾞ have nothing to join, so each becomes a standalone ゛.
  EXPECT_EQ(ToFullWidth(S(u"ﾊﾟﾞﾞｱ"), kAll全半検), S(u"パ゛゛ア"));
  EXPECT_EQ(ToFullWidth(S(u"ﾟx"), kAll全半検), S(u"゜ｘ"));
  // Only the symbol class is converted here, and letters and digits stay half-width.
  EXPECT_EQ(ToFullWidth(S(u"a1!\\~"), SE全半検{se全半検_記号}), S(u"a1！￥～"));
  EXPECT_EQ(ToFullWidth(S(u"a1ｱ"), SE全半検{se全半検_数字}), S(u"a１ｱ"));
}

TEST(Brackets, FindAndSplitParameters) {
  // The 《 at index 4 is inside [ ] and is passed over, so the first one outside is at index 8.
  EXPECT_EQ(FindBracketPos(u'《', S(u"  [x《y]》《a::b》rest")), 8);
  EXPECT_EQ(FindBracketPos(u'{', QStringLiteral("no group")), -1);
  QStringList params;
  QString rest;
  // The text before the bracket is dropped, and rest keeps only what follows the closing bracket.
  GetBracketParams(u'《', S(u"摘要《減価償却::12::x》後"), QStringLiteral("::"), 2, params, rest);
  EXPECT_EQ(params, (QStringList{S(u"減価償却"), "12", "x"}));
  EXPECT_EQ(rest, S(u"後"));
  GetBracketParams(u'{', QStringLiteral("{a}"), QStringLiteral(","), 2, params, rest);
  // The list always holds the requested count plus one entry, padded with empty strings. When no
  // bracket is found, rest is empty.
  EXPECT_EQ(params, (QStringList{"a", "", ""}));
  GetBracketParams(u'{', QStringLiteral("none"), QStringLiteral(","), 1, params, rest);
  EXPECT_EQ(params, (QStringList{"", ""}));
  EXPECT_TRUE(rest.isEmpty());
}

TEST(TextHelpers, BaseText) {
  EXPECT_EQ(IntToBaseText(36, 20250319123456789ULL), QStringLiteral("5JE506ECZ6D"));
  EXPECT_EQ(IntToBaseText(36, 0), QStringLiteral("0"));
  // A base above 36 still prints 35 as Z.
  EXPECT_EQ(IntToBaseText(99, 35), QStringLiteral("Z"));
  EXPECT_EQ(IntToBaseText(2, 5), QStringLiteral("101"));
}

TEST(DenSyu, MarksAndOrdinals) {
  EXPECT_EQ(StrToDenSyu(S(u" 家 ")), eds家計);
  EXPECT_EQ(StrToDenSyu(QStringLiteral("4")), eds振期末);
  EXPECT_EQ(StrToDenSyu(QStringLiteral("2")), eds振替);
  // Ordinals outside the known range, high or negative, give the end marker, which prints as "-1".
  EXPECT_EQ(StrToDenSyu(QStringLiteral("9")), EDS_BTM);  // out of range: the end marker
  EXPECT_EQ(StrToDenSyu(QStringLiteral("-3")), EDS_BTM);
  EXPECT_EQ(DenSyuToStr(eds出金), S(u"出"));
  EXPECT_EQ(DenSyuToStr(EDS_BTM), QStringLiteral("-1"));
  EXPECT_EQ(KKindFromOrdinal(35), EKK_BTM);
  EXPECT_EQ(KKindFromOrdinal(200), EKK_BTM);
  EXPECT_EQ(KKindFromOrdinal(17), ekk損益);
}

// CRLF, a lone CR and a lone LF each end a line, and a final line end adds no empty line. In
// "a\r\r\nb\r" the CR followed by CRLF yields one empty line.
TEST(TextHelpers, LinesEndInCrLfCrOrLf) {
  const struct {
    const char* text;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\nb\r", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\n\r", {"", ""}},
  };
  for (const auto& c : cases) {
    QStringList lines;
    ForEachLine(QString::fromLatin1(c.text), [&lines](QStringView line) { lines << line.toString(); });
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}
