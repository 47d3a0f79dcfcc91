// The small book of the linkage workbook tests, made through tallyo-cli: a
// year of sales, purchases, expenses and owner's drawings, two fixed assets
// depreciated and vouchered, and the bad-debt allowance. Header only.
#pragma once

#include <QStringList>

#include "support/cli_book_fixture.h"

class CliWorkbook : public CliBookFixture {
 protected:
  void SetUp() override {
    CliBookFixture::SetUp();
    AddAccountsOfTheirKind({u"売掛金", u"買掛金", u"普通預金"});
    Add(u"振", u"2025/01/01", {u"開業資金,現金,500000,元入金,500000"});
    Add(u"振", u"2025/01/01", {u"開業資金,普通預金,1000000,元入金,1000000"});
    Add(u"入", u"2025/01/15", {u"{りんご:100} 現金売上,現金,50000,売上,50000"});
    Add(u"振", u"2025/02/10", {u"{りんご:200} 掛売上,売掛金,120000,売上,120000"});
    Add(u"振", u"2025/03/05", {u"掛入金,普通預金,120000,売掛金,120000"});
    Add(u"出", u"2025/03/20", {u"仕入,仕入,50000,現金,50000"});
    Add(u"振", u"2025/04/02", {u"掛仕入,仕入,80000,買掛金,80000"});
    Add(u"出", u"2025/04/10", {u"文具,消耗品費,3000,現金,3000", u"切手,通信費,2000,現金,2000"});
    Add(u"振", u"2025/05/31", {u"電気代,水道光熱費,8800,普通預金,8800"});
    Add(u"出", u"2025/06/30", {u"生活費,家計その他,30000,現金,30000"});
    Add(u"入", u"2025/07/01", {u"追加資金,現金,20000,事業主借,20000"});
    Add(u"振", u"2025/08/08", {u"利息,普通預金,15,雑収入,15"});
    Add(u"振", u"2025/09/30", {u"売掛,売掛金,200000,売上,200000"});
    Ok({"asset-add", book_, "--account", S(u"工具器具備品"), "--name", S(u"パソコン"), "--acquired", "2025/04/01",
        "--life", "4", "--method", S(u"定額法"), "--cost", "240000"});
    Ok({"asset-add", book_, "--account", S(u"機械装置"), "--name", S(u"包装機"), "--acquired", "2025/07/01", "--life",
        "5", "--method", S(u"定率法"), "--cost", "1000000"});
    Add(u"振", u"2025/04/01", {u"パソコン,工具器具備品,240000,普通預金,240000"});
    Add(u"振", u"2025/07/01", {u"包装機,機械装置,1000000,普通預金,1000000"});
    Ok({"depreciate", book_, "--name", S(u"パソコン"), "--through", "2025"});
    Ok({"depreciate", book_, "--name", S(u"包装機"), "--through", "2025"});
    RunCli({"asset-vouchers", book_, "--year", "2025", "--save"});
    Ok({"allowance", book_, "--year", "2025", "--rate", "5.5", "--save"});
  }

  // The depreciation statement rows of the book's items as the ledger
  // computes them (tallyo-cli assets), figures without separators, fields
  // joined by "|".
  QStringList AssetStatementRows() {
    QStringList rows;
    for (const QString& line : Ok({"assets", book_, "--year", "2025"}).lines().mid(1, 2)) {
      QStringList f = line.split('\t');
      f.replaceInStrings(",", "");
      rows << f.mid(1, 16).join('|');
    }
    return rows;
  }
  // The same rows as a read-back sheet numbers them 1 and 2.
  static QStringList SheetStatementRows(const TSheet& sheet) {
    QStringList rows;
    for (const char* no : {"1", "2"}) {
      QStringList f = Row(sheet, no).mid(1, 16);
      f[13].remove('%');  // the share is shown as a percentage there
      rows << f.join('|');
    }
    return rows;
  }
};
