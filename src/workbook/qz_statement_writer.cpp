/*
 * Fills the statement pages of the linkage workbook. BuildStatementFill gathers the scalars
 * (information entries and the blank expense-line captions of both forms) and a table of rows for
 * each account. TAORWStatementPages copies the workbook, drops the form not kept between its start
 * and end tags, and collects each 決算書 section up to the end tag to write it filled. A table
 * section writes one filled copy per row, plus blank copies up to its minimum, and records how
 * many rows it took in rowsTaken_. A later total section reads that count, so the table must come
 * before its total.
 */
#include "workbook/qz_statement_writer.h"

#include <QLocale>
#include <QRegularExpression>

#include "workbook/qz_text.h"
#include "workbook/statement_figures.h"

namespace {

const QString kAnyStart = QStringLiteral("<!--${StartTag");
const QString kSection = QStringLiteral("<!--${StartTag決算書}-->");
const QString kEnd = QStringLiteral("<!--${EndTag}-->");
const QString kGeneral = QStringLiteral("一般用");
const QString kFarm = QStringLiteral("農業所得用");
constexpr int kGeneralBlanks = 6;
constexpr int kFarmBlanks = 5;

QString Quantity(double value) {
  return value == 0 ? QString() : QString::number(value, 'g', QLocale::FloatingPointShortest);
}
QString Yen(Money value) { return value == 0 ? QString() : AmountText(value); }

TStatementRow PersonRow(const RPersonRow& p) {
  // Pay goes through AmountText even at zero, while bonus and tax go through Yen and are blank at
  // zero; months are written only when positive.
  return {{"KtName", p.name},
          {"KtRel", p.relation},
          {"KtAge", p.age},
          {"KtMonths", p.months > 0 ? QString::number(p.months) : QString()},
          {"KtPay", AmountText(p.pay)},
          {"KtBonus", Yen(p.bonus)},
          {"KtTax", Yen(p.tax)}};
}
TStatementRow PayeeRow(const RPayeeRow& p) {
  return {{"KtName", p.name},
          {"KtProperty", p.property},
          {"KtLoan", Yen(p.loan)},
          {"KtAmount", AmountText(p.amount)},
          {"KtExpense", AmountText(p.expense)},
          {"KtTax", Yen(p.tax)}};
}
TStatementRow CropRow(const RCropRow& c) {
  return {{"KtCrop", c.name},
          {"KtArea", c.area},
          {"KtHarvest", Quantity(c.harvest)},
          {"KtOpening", Quantity(c.opening)},
          {"KtSold", Quantity(c.sold)},
          {"KtConsumed", Quantity(c.consumed)},
          {"KtClosing", Quantity(c.closing)},
          {"KtAmount", Yen(c.amount)}};
}

// Maps each source row through make, keeping their order.
template <typename Row, typename Make>
QVector<TStatementRow> Rows(const QVector<Row>& rows, Make make) {
  QVector<TStatementRow> out;
  for (const Row& r : rows) out.append(make(r));
  return out;
}

// The key in the comment after a section's start tag: "<!--KEY-->".
QString SectionKey(const QString& line) {
  const qsizetype at = line.indexOf(kSection);
  const qsizetype open = line.indexOf(QStringLiteral("<!--"), at + kSection.size());
  const qsizetype close = open < 0 ? -1 : line.indexOf(QStringLiteral("-->"), open + 4);
  // E.g. "<!--${StartTag決算書}--><!--表:雇人費:3-->" gives "表:雇人費:3"; a line without a following
  // complete comment gives empty text.
  return close < 0 ? QString() : line.mid(open + 4, close - open - 4);
}

}  // namespace

RStatementFill BuildStatementFill(const RAoiroData& data, const TStatementInfo& info) {
  RStatementFill f;
  f.form = info.Form(data.meType);
  f.scalars = {{"KtShimei", info.Value("氏名")},      {"KtYago", info.Value("屋号")},
               {"KtGyosyu", info.Value("業種名")},    {"KtTel", info.Value("電話番号")},
               {"KtTokushu", info.Value("特殊事情")}, {"KtKojo", QString::number(info.DeductionClass())}};
  const QStringList general = BlankLineAccounts(data, false);
  // general.value(i) yields empty text past the list's end, so all six KtKuhaku placeholders are
  // always set, blank when there are fewer captions.
  for (int i = 0; i < kGeneralBlanks; ++i) f.scalars.insert(QStringLiteral("KtKuhaku%1").arg(i + 1), general.value(i));
  const QStringList farm = BlankLineAccounts(data, true);
  for (int i = 0; i < kFarmBlanks; ++i) f.scalars.insert(QStringLiteral("KtNoKuhaku%1").arg(i + 1), farm.value(i));
  for (const QString& account : {QStringLiteral("給料賃金"), QStringLiteral("雇人費"), QStringLiteral("専従者給与")}) {
    f.tables.insert(account, Rows(PersonRows(data, account, info), PersonRow));
  }
  for (const QString& account : {QStringLiteral("利子割引料"), QStringLiteral("地代・賃借料")}) {
    f.tables.insert(account, Rows(PayeeRows(data, {account}, info), PayeeRow));
  }
  // The 報酬 table joins the payees of every account that info.FeeAccounts names.
  f.tables.insert(QStringLiteral("報酬"), Rows(PayeeRows(data, info.FeeAccounts(), info), PayeeRow));
  f.tables.insert(QStringLiteral("収穫"), Rows(CropRows(data, info), CropRow));
  return f;
}

const QString TAORWStatementPages::kSheet = QStringLiteral("決算書");

TAORWStatementPages::TAORWStatementPages(TQZOutput& output, const QString& psDName, const RStatementFill& fill)
    : TQZStateWriter(output, psDName, AoiroFamily()), fill_(fill) {}

EStatementState TAORWStatementPages::FirstState() {
  sBuf.clear();
  // Row counts from an earlier run are dropped so that totals only see tables written in this
  // pass.
  rowsTaken_.clear();
  return EStatementState::Copy;
}

void TAORWStatementPages::OnState(EStatementState& state) {
  using enum EStatementState;
  switch (state) {
    case Copy:
      CopyRaw(state, kAnyStart, Lines);
      if (state == Lines) LineByLine(state);  // the tag line itself
      break;
    // Once the first tag is met, every later line goes through LineByLine; the state never returns
    // to Copy.
    case Lines: LineByLine(state); break;
    case SkipForm:
      // Every line up to and including the dropped form's end tag is left out of the output.
      if (LineHas(skipTo_)) state = Lines;
      break;
    case Section:
      // The section text collects in sBuf up to kEnd and is cleared after writing, so the next
      // section starts empty.
      if (Collect(sBuf, kEnd)) {
        WriteSection();
        sBuf.clear();
        state = Lines;
      }
      break;
  }
}

void TAORWStatementPages::LineByLine(EStatementState& state) {
  for (const QString& form : {kGeneral, kFarm}) {
    // A form is kept when fill_.form is Both, or when its being the farm form matches: Farm keeps
    // only 農業所得用, General only 一般用.
    const bool kept = fill_.form == EStatementForm::Both || (form == kFarm) == (fill_.form == EStatementForm::Farm);
    if (LineHas(SheetStartTag(form))) {
      if (!kept) {
        skipTo_ = SheetEndTag(form);
        state = EStatementState::SkipForm;
      }
      // The start and end tag lines of a kept form are not written; only the lines between them
      // pass.
      return;
    }
    if (LineHas(SheetEndTag(form))) return;
  }
  if (LineHas(kSection)) {
    // The key is taken from the start-tag line itself, before that line is collected.
    key_ = SectionKey(lsLin);
    state = EStatementState::Section;
    return;
  }
  Write(lsLin);
}

QString TAORWStatementPages::Filled(QString text, const TStatementRow& row) const {
  for (auto it = row.cbegin(); it != row.cend(); ++it) {
    // Values are escaped, then each newline is written as the character reference &#10;.
    QString value = Esc(it.value());
    value.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
    ReplaceEvery(text, it.key(), value);
  }
  // After the row's own keys, each remaining ${Kt…_Typ} becomes String and each other ${Kt…}
  // becomes empty; the _Typ pass must run first, because the general pattern also matches _Typ
  // names and would blank them.
  static const QRegularExpression types(QStringLiteral("\\$\\{Kt\\w*_Typ\\}"));
  static const QRegularExpression rest(QStringLiteral("\\$\\{Kt\\w*\\}"));
  text.replace(types, QStringLiteral("String"));
  text.replace(rest, QString());
  return text;
}

void TAORWStatementPages::WriteSection() {
  // A key "表:NAME:MIN" splits into kind, table and minimum; missing parts come back as empty text.
  const QStringList parts = key_.split(QLatin1Char(':'));
  const QString kind = parts.value(0);
  const QString table = parts.value(1);
  if (kind == QStringLiteral("表")) {
    const QVector<TStatementRow> rows = fill_.tables.value(table);
    // The minimum is at least 1: "表:雇人費" gives 1, and "表:雇人費:4" with 2 rows writes 2 filled and 2
    // blank copies and records 4.
    const int least = std::max(1, parts.value(2).toInt());
    for (const TStatementRow& r : rows) Write(Filled(sBuf, r));
    for (qsizetype i = rows.size(); i < least; ++i) Write(Filled(sBuf, {}));
    rowsTaken_.insert(table, std::max<int>(least, static_cast<int>(rows.size())));
  } else if (kind == QStringLiteral("計")) {
    TStatementRow row = fill_.scalars;
    // A total whose table has not been written yet reports 1 row.
    row.insert(QStringLiteral("KtRows"), QString::number(rowsTaken_.value(table, 1)));
    Write(Filled(sBuf, row));
  } else {
    // Any other key, including 値, fills the section from the scalars alone.
    Write(Filled(sBuf, fill_.scalars));
  }
}
