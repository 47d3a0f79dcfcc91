// Our linkage workbook template as LibreOffice reads it: an amount format
// whose negative section starts with a bare "-" loses the sign there, so a
// negative balance would print as a positive one.
#include <gtest/gtest.h>

#include <QRegularExpression>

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
