// The cell styles of an XML Spreadsheet 2003 workbook (its <Style>
// elements) and the .xlsx formats made from them: font, alignment with
// wrap and shrink-to-fit, borders with diagonals, fill and number format.
// A style takes what it does not say from its ss:Parent, else from the
// "Default" style, group by group (the attributes of Font and Alignment
// one by one; Borders, Interior and NumberFormat whole).
// Single thread; the formats belong to the workbook they were made in.
#pragma once

#include <QHash>
#include <QString>
#include <QXmlStreamAttributes>
#include <optional>

struct lxw_workbook;
struct lxw_format;

// One <Style> as written: the attributes of each of its groups.
struct RXmlssStyle {
  QString parent;
  std::optional<QXmlStreamAttributes> font;
  std::optional<QXmlStreamAttributes> alignment;
  std::optional<QXmlStreamAttributes> interior;
  std::optional<QString> numberFormat;
  // Border attributes by ss:Position; set when the style has <Borders>.
  std::optional<QHash<QString, QXmlStreamAttributes>> borders;
};

// The value of the attribute with this local name, whatever its prefix.
QString XmlssAttr(const QXmlStreamAttributes& attrs, QLatin1StringView name);

// The number format of an ss:Format value: the named formats of the XML
// form ("Standard", "Percent", "Short Date" ...) as their codes, any other
// code as it is.
QString XlsxNumberFormat(const QString& format);

class TXlsxStyles {
 public:
  explicit TXlsxStyles(lxw_workbook* workbook) : workbook_(workbook) {}
  void Add(const QString& id, RXmlssStyle style) { styles_.insert(id, std::move(style)); }
  // The format of a style id (the "Default" style for an empty or unknown
  // id), made on first use.
  lxw_format* Format(const QString& id);
  // The same for a cell's style id as the reader gives it, without making
  // a string once the id has been seen.
  lxw_format* Format(QStringView id);

 private:
  RXmlssStyle Resolved(const QString& id, int depth) const;
  lxw_workbook* workbook_;
  QHash<QString, RXmlssStyle> styles_;
  QHash<QString, lxw_format*> formats_;
  QHash<QString, lxw_format*> byAskedId_;  // every id asked for, known or not
  QString key_;                            // the id looked up, its buffer reused
};
