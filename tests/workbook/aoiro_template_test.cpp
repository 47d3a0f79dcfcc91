// Our workbook templates as LibreOffice reads and prints them: an amount
// format whose negative section starts with a bare "-" loses the sign there,
// so a negative balance would print as a positive one; a sheet wider than
// the page prints its last columns on pages of their own; a rate in the
// general format prints with as many decimals as the column has room for.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QVector>
#include <algorithm>

#include "support/temp_dir.h"
#include "support/text_literal.h"

TEST(AoiroTemplate, EveryNegativeAmountFormatKeepsItsSign) {
  const QString text =
      QString::fromUtf8(ReadAll(QStringLiteral(TALLYO_SOURCE_DIR "/templates/") + S(u"$QZAOIRO連係.xml")));
  ASSERT_FALSE(text.isEmpty());
  const QRegularExpression format(QStringLiteral("ss:Format=\"([^\"]*)\""));
  int amounts = 0;
  for (const QRegularExpressionMatch& m : format.globalMatch(text)) {
    const QStringList sections = m.captured(1).split(';');
    if (sections.size() < 2) continue;
    ++amounts;
    EXPECT_FALSE(sections[1].startsWith('-')) << m.captured(1).toStdString();
  }
  EXPECT_GT(amounts, 0);
}

namespace {

// LibreOffice takes none of a workbook's page setup (its import names each
// sheet's page style apart from the name the sheet refers to), so every
// sheet prints on its default page: A4 portrait, 2 cm margins, full size.
constexpr double kPrintableWidthPt = 595.3 - 2 * 56.7;

QString TemplateText(const char16_t* name) {
  return QString::fromUtf8(ReadAll(QStringLiteral(TALLYO_SOURCE_DIR "/templates/") + S(name)));
}

// Each worksheet of a template: its name and text.
QVector<QPair<QString, QString>> Worksheets(const QString& text) {
  QVector<QPair<QString, QString>> sheets;
  const QRegularExpression sheet(QStringLiteral("<Worksheet ss:Name=\"([^\"]*)\">(.*?)</Worksheet>"),
                                 QRegularExpression::DotMatchesEverythingOption);
  for (const QRegularExpressionMatch& m : sheet.globalMatch(text)) sheets.append({m.captured(1), m.captured(2)});
  return sheets;
}

int IntAttribute(const QString& element, const QString& name, int otherwise) {
  const QRegularExpressionMatch m = QRegularExpression(name + QStringLiteral("=\"(\\d+)\"")).match(element);
  return m.hasMatch() ? m.captured(1).toInt() : otherwise;
}

// The width of the columns a worksheet's rows use, in points.
double UsedWidth(const QString& sheet) {
  int used = 0;
  const QRegularExpression row(QStringLiteral("<Row[ >].*?(</Row>|/>)"),
                               QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression cell(QStringLiteral("<Cell [^>]*>"));
  for (const QRegularExpressionMatch& r : row.globalMatch(sheet)) {
    int column = 0;
    for (const QRegularExpressionMatch& c : cell.globalMatch(r.captured(0))) {
      column = IntAttribute(c.captured(0), QStringLiteral("ss:Index"), column + 1);
      column += IntAttribute(c.captured(0), QStringLiteral("ss:MergeAcross"), 0);
      used = std::max(used, column);
    }
  }
  double width = 0;
  int column = 0;
  const QRegularExpression col(QStringLiteral("<Column [^>]*/>"));
  for (const QRegularExpressionMatch& c : col.globalMatch(sheet)) {
    const double w =
        QRegularExpression(QStringLiteral("ss:Width=\"([\\d.]+)\"")).match(c.captured(0)).captured(1).toDouble();
    for (int n = 0; n <= IntAttribute(c.captured(0), QStringLiteral("ss:Span"), 0) && column < used; ++n, ++column) {
      width += w;
    }
  }
  return width;
}

// The NumberFormat of a style of a template.
QString FormatOf(const QString& text, const QString& style) {
  const QRegularExpression def(QStringLiteral("<Style ss:ID=\"") + QRegularExpression::escape(style) +
                               QStringLiteral("\">(.*?)</Style>"));
  const QString body = def.match(text).captured(1);
  return QRegularExpression(QStringLiteral("<NumberFormat ss:Format=\"([^\"]*)\"/>")).match(body).captured(1);
}

}  // namespace

TEST(AoiroTemplate, EverySheetOfEveryWorkbookFitsTheWidthOfTheA4PageLibreOfficePrints) {
  for (const char16_t* name : {u"$QZAOIRO連係.xml", u"$仕訳帳総勘定元帳.xml", u"$補助帳簿.xml", u"$家計簿.xml"}) {
    const QVector<QPair<QString, QString>> sheets = Worksheets(TemplateText(name));
    EXPECT_FALSE(sheets.isEmpty());
    for (const auto& [sheet, body] : sheets) {
      EXPECT_LE(UsedWidth(body), kPrintableWidthPt)
          << QString::fromUtf16(name).toStdString() << " " << sheet.toStdString();
    }
  }
}

TEST(AoiroTemplate, DepreciationRatesPrintWithTheirThreeDecimals) {
  const QString text = TemplateText(u"$QZAOIRO連係.xml");
  const QRegularExpression cell(QStringLiteral("<Cell ss:StyleID=\"([^\"]*)\""));
  for (const auto& [sheet, body] : Worksheets(text)) {
    if (sheet != S(u"減価償却費の計算") && sheet != S(u"農業減価償却費") && sheet != S(u"固定資産台帳")) continue;
    int rows = 0;
    for (const QString& line : body.split(QStringLiteral("\r\n"))) {
      // The entry rows: the rate is their tenth cell.
      if (!line.contains(S(u"固定資産台帳!R[-1]C")) && !line.contains(QStringLiteral("${DSyoritsuOrKai}"))) continue;
      QStringList styles;
      for (const QRegularExpressionMatch& m : cell.globalMatch(line)) styles << m.captured(1);
      ASSERT_EQ(styles.size(), 18) << sheet.toStdString();
      EXPECT_EQ(FormatOf(text, styles[9]), QStringLiteral("0.000")) << sheet.toStdString();
      ++rows;
    }
    EXPECT_GT(rows, 0) << sheet.toStdString();
  }
}
