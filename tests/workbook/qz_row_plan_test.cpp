// A compiled section writes the text that the same placeholder
// replacements give on the section, and writes a value that holds a
// placeholder of its own as it is.
#include <gtest/gtest.h>

#include "support/text_literal.h"
#include "workbook/qz_row_plan.h"
#include "workbook/qz_text.h"
#include "workbook/xlsx_aside_rows.h"

namespace {

using EReplace = TQZRowPlan::EReplace;

// The replacements made one after another on the section text.
QString Replaced(QString section, const std::vector<TQZRowPlan::RStep>& steps, const std::vector<QString>& values) {
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].how == EReplace::First) {
      ReplaceFirst(section, steps[i].name, values[i]);
    } else {
      ReplaceEvery(section, steps[i].name, values[i]);
    }
  }
  return section;
}

QString Planned(const QString& section, const std::vector<TQZRowPlan::RStep>& steps, const std::vector<QString>& values,
                bool chop = false) {
  QByteArray out;
  TQZRowPlan(section, steps, chop).AppendTo(out, values.data());
  return QString::fromUtf8(out);
}

}  // namespace

TEST(QZRowPlan, WritesWhatTheReplacementsGiveForEveryKindOfValue) {
  const QString section =
      S(u"<Cell ${Opt}><Data ss:Type=\"${Tsuki_Typ}\">${Tsuki}</Data></Cell>"
        u"<Cell ss:StyleID=\"t${Style}\">${Kamo}</Cell><Cell>${Kin}</Cell>"
        u"<Cell>${Kin}</Cell><Cell ss:Type=\"${Kin_Typ}\">${Style}</Cell>\r\n");
  const std::vector<TQZRowPlan::RStep> steps{{"Tsuki"}, {"Kamo"},   {"Kin"}, {"Style", EReplace::Every},
                                             {"Opt"},   {"Missing"}};
  const std::vector<std::vector<QString>> rows{
      {"12", S(u"売上 &amp;"), "-1500", "red", S(u"ss:Index=\"2\""), "x"},
      {"", "", "", "", "", ""},
      {"3.5", S(u"(現金)"), "1,200", "", "", ""},
      {"+7", S(u"文具　代"), "0.25", S(u"色"), "", ""},
  };
  for (const auto& values : rows) {
    EXPECT_EQ(Planned(section, steps, values), Replaced(section, steps, values)) << values[0].toStdString();
  }
  QString chopped = Replaced(section, steps, rows[0]);
  chopped.chop(2);
  EXPECT_EQ(Planned(section, steps, rows[0], true), chopped);
}

TEST(QZRowPlan, AValueHoldingAPlaceholderIsWrittenAsItIs) {
  const QString section = S(u"<c>${Kamo}</c><c>${Kin}</c>");
  EXPECT_EQ(Planned(section, {{"Kamo"}, {"Kin"}}, {S(u"${Kin} 円"), "100"}), S(u"<c>${Kin} 円</c><c>100</c>"));
}

// A row put aside keeps apart only the values that are a cell's whole
// data; values in attributes or beside other text stay in its shape, and
// the shape with its values put back is the row the workbook would hold.
TEST(QZRowPlan, AShapedRowKeepsApartOnlyTheWholeDataOfItsCells) {
  const QString section =
      S(u"<Row><Cell ss:StyleID=\"jc${TBorder}\"><Data ss:Type=\"${Tsuki_Typ}\">${Tsuki}</Data></Cell>"
        u"<Cell><Data ss:Type=\"String\">${Kamo}</Data></Cell><Cell><Data ss:Type=\"String\">令和${NenDo}</Data></Cell>"
        u"<Cell ${CMergeDown}><ss:Data ss:Type=\"String\">${Kamo}</ss:Data></Cell></Row>\r\n");
  const std::vector<TQZRowPlan::RStep> steps{
      {"TBorder"}, {"Tsuki"}, {"Kamo", EReplace::Every}, {"NenDo"}, {"CMergeDown"}};
  const std::vector<QString> values{"tsl", "12", S(u"現金&amp;預金 \x1E"), "7", "ss:MergeDown=\"1\""};
  const TQZRowPlan plan(section, steps);
  QByteArray shape;
  RQZRowValues shaped;
  plan.AppendTo(shape, values.data(), &shaped);
  EXPECT_EQ(QString::fromUtf8(shape), S(u"<Row><Cell ss:StyleID=\"jctsl\"><Data ss:Type=\"Number\">\x1E"
                                        u"0\x1F</Data></Cell><Cell><Data ss:Type=\"String\">\x1E"
                                        u"1\x1F</Data></Cell><Cell><Data ss:Type=\"String\">令和7</Data></Cell>"
                                        u"<Cell ss:MergeDown=\"1\"><ss:Data ss:Type=\"String\">\x1E"
                                        u"2\x1F</ss:Data></Cell></Row>\r\n"));
  ASSERT_EQ(shaped.ends.size(), 3U);
  std::vector<QByteArrayView> views;
  for (size_t i = 0, from = 0; i < shaped.ends.size(); from = static_cast<size_t>(shaped.ends[i++])) {
    views.push_back(QByteArrayView(shaped.bytes)
                        .sliced(static_cast<qsizetype>(from), shaped.ends[i] - static_cast<qsizetype>(from)));
  }
  QByteArray whole;
  ASSERT_TRUE(AppendShapedRow(whole, shape, views));
  EXPECT_EQ(QString::fromUtf8(whole), Planned(section, steps, values));
}
