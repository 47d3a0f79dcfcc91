// The current balance list onto the clipboard through the clipboard layer:
// the text and the described HTML document side by side, read back as the
// same table.
#include <gtest/gtest.h>

#include "accounts/kamoku_lst.h"
#include "balances/balance_lists.h"
#include "balances/gen_zan_list.h"
#include "exchange/clip_html.h"
#include "exchange/gen_zan_clip.h"
#include "exchange/html_table.h"
#include "support/text_literal.h"

namespace {

class GenZanClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    accounts_.InitLst(ekk一般用);
    balances_.SetInputUserName(S(u"A"));
    balances_.SyncBalanceLists(true);
    balances_.List(0)[balances_.ScanZandakaLst(S(u"現金"))].mrZ.myGenZan = 12345 * kMoneyScale;
    list_.SetLine(-1, S(u"<現金>&\"手元\""), S(u"\"現金\""));
    list_.SetInput(0, "10000");
    list_.SetLine(-1, S(u"借入金"), S(u"\"借入金\""));
  }
  TKamokuLst accounts_;
  TBalanceLists balances_{accounts_};
  TGenZanList list_{balances_};
  TMemoryClipHTML clip_;
};

TEST_F(GenZanClipTest, TheLinesGoAsTextAndAsADescribedHtmlTable) {
  EXPECT_EQ(GenZandakaTxtClipCopy(list_, {0, 1}, clip_), 2);
  EXPECT_EQ(clip_.Text(), S(u"<現金>&\"手元\"\t12,345\t10,000\t2,345\r\n借入金\t0\t\t\r\n"));
  ASSERT_TRUE(clip_.HasHtml());
  EXPECT_TRUE(clip_.HtmlBytes().startsWith("Version:0.9\r\n"));
  QStringList rows;
  ParseHtmlTable(clip_.GetAsHTMLText(), rows, false);
  // The reader leaves the entities as they are.
  EXPECT_EQ(rows, (QStringList{S(u"&lt;現金&gt;&amp;&quot;手元&quot;\t12,345\t10,000\t2,345"), S(u"借入金\t0\t\t")}));
  EXPECT_TRUE(clip_.GetAsHTMLText().contains(S(u"<td align=\"right\">12,345</td>")));
}

TEST_F(GenZanClipTest, RowsOutsideTheListAreLeftOutAndNothingIsWrittenForNone) {
  clip_.SetText(S(u"before"));
  EXPECT_EQ(GenZandakaTxtClipCopy(list_, {5, -1}, clip_), 0);
  EXPECT_EQ(clip_.Text(), S(u"before"));
  EXPECT_FALSE(clip_.HasHtml());
  EXPECT_EQ(GenZandakaTxtClipCopy(list_, {1, 7}, clip_), 1);
  EXPECT_EQ(clip_.Text(), S(u"借入金\t0\t\t\r\n"));
}

}  // namespace
