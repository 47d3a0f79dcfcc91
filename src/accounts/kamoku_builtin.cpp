/*
 * Builds the built-in chart of accounts once, from a constant row table. Each row becomes an
 * RSKamoku carrying its kind, use flags, attribute, optional caption, and the set of account types
 * it belongs to. BuiltinKamokuTable makes the vector on its first call and returns the same
 * reference every time after that. TKamokuEdit::ChgKKType walks it in this order to rebuild or
 * extend the rows of an account type.
 */
#include "accounts/kamoku_builtin.h"

namespace {

// Bit flags tested one by one in ToRecord. G puts a row in ekk一般用, F puts it in ekk農業所得用, and GF
// equals G|F, so it puts the row in both.
enum Types { G = 1, F = 2, GF = 3 };

struct Row {
  const char16_t* name;
  // The closing 前期繰越 row uses EKK_BTM; the edit model refuses to delete that row and locks its
  // msDaiInp and mbNFUse cells.
  EKKind kind;
  bool nfUse;
  // True in this table only for the 事業主貸 and 事業主借 rows; TKamokuEdit::Accounts keeps mbKUse only
  // where KKindIsKakei accepts the kind.
  bool kUse;
  EKAttr attr;
  Types types;
  bool shopCap;  // carries the placeholder title of a shop
};

// Short aliases so that each row fits on one line. Rows marked S are not ekaUser, so TKamokuEdit
// will neither rename nor delete them.
constexpr EKAttr S = ekaSystem;
constexpr EKAttr U = ekaUser;

// Order matters: it is the order a new book's accounts are shown in.
constexpr Row kRows[] = {
    {u"元入金", ekk資本金, false, false, S, GF, false},
    {u"事業主元入金", ekk事業主元入金, false, false, S, GF, false},
    {u"現金", ekk現金, true, false, S, GF, false},
    {u"売上", ekk売上, true, false, U, GF, true},
    {u"雑収入", ekk雑収入, true, false, S, GF, false},
    {u"家事消費", ekk家事消費, true, false, S, GF, false},
    {u"仕入", ekk仕入, true, false, U, GF, true},
    {u"租税公課", ekk経費, true, false, S, GF, false},
    {u"荷造運賃", ekk経費, true, false, S, G, false},
    {u"水道光熱費", ekk経費, true, false, S, G, false},
    {u"旅費交通費", ekk経費, true, false, S, G, false},
    {u"通信費", ekk経費, true, false, S, G, false},
    {u"広告宣伝費", ekk経費, true, false, S, G, false},
    {u"接待交際費", ekk経費, true, false, S, G, false},
    {u"損害保険料", ekk経費, true, false, S, G, false},
    {u"種苗費", ekk経費, true, false, S, F, false},
    {u"素畜費", ekk経費, true, false, S, F, false},
    {u"肥料費", ekk経費, true, false, S, F, false},
    {u"飼料費", ekk経費, true, false, S, F, false},
    {u"農具費", ekk経費, true, false, S, F, false},
    {u"農薬衛生費", ekk経費, true, false, S, F, false},
    {u"諸材料費", ekk経費, true, false, S, F, false},
    {u"修繕費", ekk経費, true, false, S, GF, false},
    {u"消耗品費", ekk経費, true, false, S, G, false},
    {u"動力光熱費", ekk経費, true, false, S, F, false},
    {u"作業用衣料費", ekk経費, true, false, S, F, false},
    {u"農業共済掛金", ekk経費, true, false, S, F, false},
    {u"減価償却費", ekk経費, true, false, S, GF, false},
    {u"福利厚生費", ekk経費, true, false, S, G, false},
    {u"給料賃金", ekk経費, true, false, S, G, false},
    {u"外注工賃", ekk経費, true, false, S, G, false},
    {u"荷造運賃手数料", ekk経費, true, false, S, F, false},
    {u"雇人費", ekk経費, true, false, S, F, false},
    {u"利子割引料", ekk経費, true, false, S, GF, false},
    {u"地代家賃", ekk経費, true, false, S, G, false},
    {u"貸倒金", ekk経費, true, false, S, G, false},
    {u"地代・賃借料", ekk経費, true, false, S, F, false},
    {u"土地改良費", ekk経費, true, false, S, F, false},
    {u"新聞図書費", ekk経費, true, false, U, GF, false},
    {u"雑費", ekk経費, true, false, S, GF, false},
    {u"食費", ekk事業主貸, true, true, U, GF, false},
    {u"住居･光熱", ekk事業主貸, true, true, U, GF, false},
    {u"衣服･器具", ekk事業主貸, true, true, U, GF, false},
    {u"教育･修養", ekk事業主貸, true, true, U, GF, false},
    {u"保健･衛生", ekk事業主貸, true, true, U, GF, false},
    {u"交際･娯楽", ekk事業主貸, true, true, U, GF, false},
    {u"交通･通信", ekk事業主貸, true, true, U, GF, false},
    {u"貯金･保険", ekk事業主貸, true, true, U, GF, false},
    {u"家計その他", ekk事業主貸, true, true, S, GF, false},
    {u"事業主借", ekk事業主借, true, true, S, GF, false},
    {u"貸付金", ekk貸付金, true, false, S, GF, false},
    {u"借入金", ekk借入金, true, false, S, GF, false},
    {u"預り金", ekk預り金, true, false, S, GF, false},
    {u"受取手形", ekk受取手形, true, false, S, G, false},
    {u"支払手形", ekk支払手形, true, false, S, G, false},
    {u"棚卸資産", ekk棚卸資産, true, false, S, GF, false},
    {u"貸倒引当金", ekk貸倒引当金, true, false, S, GF, false},
    {u"貸倒引当金繰戻", ekk貸倒引当金繰戻, true, false, S, GF, false},
    {u"貸倒引当金繰入", ekk貸倒引当金繰入, true, false, S, GF, false},
    {u"建物", ekkその他の資産, true, false, S, G, false},
    {u"建物構築物", ekkその他の資産, true, false, S, F, false},
    {u"建物付属設備", ekkその他の資産, true, false, S, G, false},
    {u"機械装置", ekkその他の資産, true, false, S, G, false},
    {u"車両運搬具", ekkその他の資産, true, false, S, G, false},
    {u"工具器具備品", ekkその他の資産, true, false, S, G, false},
    {u"農機具等", ekkその他の資産, true, false, S, F, false},
    {u"土地", ekkその他の資産, true, false, S, GF, false},
    {u"土地改良事業負担金", ekkその他の資産, true, false, U, F, false},
    {u"前期繰越", EKK_BTM, false, false, S, GF, false},
};

// Each set bit of row.types adds one entry to msKKType. For example, GF includes both ekk一般用 and
// ekk農業所得用, while F includes only ekk農業所得用.
RSKamoku ToRecord(const Row& row) {
  RSKamoku rec;
  rec.msSKamoku = QString::fromUtf16(row.name);
  rec.mr.meKKind = row.kind;
  rec.mr.mbNFUse = row.nfUse;
  rec.mr.mbKUse = row.kUse;
  // Only 売上 and 仕入 set shopCap here; every other row leaves msCap at its default.
  if (row.shopCap) rec.mr.msCap = QStringLiteral("(店名):(住所):(電話番号)");
  rec.mr.meKAttr = row.attr;
  if (row.types & G) rec.mr.msKKType.include(ekk一般用);
  if (row.types & F) rec.mr.msKKType.include(ekk農業所得用);
  return rec;
}

}  // namespace

// The lambda runs only on the first call, because a function-local static is initialised once.
// Later calls get the same vector, still in kRows order.
const QVector<RSKamoku>& BuiltinKamokuTable() {
  static const QVector<RSKamoku> table = [] {
    QVector<RSKamoku> rows;
    for (const Row& row : kRows) rows.push_back(ToRecord(row));
    return rows;
  }();
  return table;
}
