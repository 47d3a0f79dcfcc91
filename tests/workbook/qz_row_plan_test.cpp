// A compiled section writes the text that the same placeholder
// replacements give on the section, and writes a value that holds a
// placeholder of its own as it is.
#include <gtest/gtest.h>

#include "support/text_literal.h"
#include "workbook/qz_row_plan.h"
#include "workbook/qz_text.h"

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
