/*
 * Turns XML Spreadsheet 2003 <Style> records into libxlsxwriter formats. Add stores each style as
 * read, and Format resolves the asked id through its parent chain with Resolved. Font and
 * Alignment are merged attribute by attribute, while Interior, NumberFormat and Borders are taken
 * whole from the nearest style that has them. The Apply helpers then map the XML names onto
 * libxlsxwriter constants, skipping values they do not know. Formats are cached per resolved id
 * and per id as asked, so each style adds at most one format to the workbook.
 */
#include "workbook/xlsx_style.h"

#include <xlsxwriter.h>

namespace {

// Target of empty or unknown ids and the root that every parentless style inherits from.
const QString kDefault = QStringLiteral("Default");
// Parent chains longer than this are taken for loops.
constexpr int kMaxParents = 16;

// Attributes of over replace those of base with the same local name.
QXmlStreamAttributes Merged(const std::optional<QXmlStreamAttributes>& base,
                            const std::optional<QXmlStreamAttributes>& over) {
  // Each override removes the first base entry with the same local name and is then appended.
  // Example: base {FontName=Arial, Bold=0} and over {Bold=1} give {FontName=Arial, Bold=1}.
  QXmlStreamAttributes out = base.value_or(QXmlStreamAttributes());
  if (!over) return out;
  for (const QXmlStreamAttribute& a : *over) {
    for (qsizetype i = 0; i < out.size(); ++i) {
      if (out[i].name() == a.name()) {
        out.remove(i);
        break;
      }
    }
    out.append(a);
  }
  return out;
}

// Text that parses as hex, with or without '#', is used directly, so "#FF0000" becomes 0xFF0000.
// Other text is looked up lower-cased among a few names, and anything unknown becomes black.
lxw_color_t Color(const QString& text) {
  QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('#'))) t.remove(0, 1);
  bool ok = false;
  const uint value = t.toUInt(&ok, 16);
  if (ok) return value;
  static const QHash<QString, lxw_color_t> named{{"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000},
                                                 {"green", 0x008000}, {"blue", 0x0000FF},  {"yellow", 0xFFFF00},
                                                 {"gray", 0x808080},  {"silver", 0xC0C0C0}};
  return named.value(t.toLower(), LXW_COLOR_BLACK);
}

// Any text but empty and "0" counts as set, so "1" and "True" both switch a flag on.
bool On(const QString& v) { return !v.isEmpty() && v != QLatin1String("0"); }

// The .xlsx border style of an XML border's line style and weight
// (0 hairline, 1 thin, 2 medium, 3 thick).
uint8_t BorderStyle(const QString& line, int weight) {
  if (line == QLatin1String("None") || line.isEmpty()) return LXW_BORDER_NONE;
  if (line == QLatin1String("Double")) return LXW_BORDER_DOUBLE;
  if (line == QLatin1String("Dot")) return weight == 0 ? LXW_BORDER_HAIR : LXW_BORDER_DOTTED;
  if (line == QLatin1String("Dash")) return weight >= 2 ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
  if (line == QLatin1String("DashDot")) return weight >= 2 ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
  if (line == QLatin1String("DashDotDot")) {
    return weight >= 2 ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
  }
  if (line == QLatin1String("SlantDashDot")) return LXW_BORDER_SLANT_DASH_DOT;
  // Remaining styles such as "Continuous" depend on weight alone: 2 gives medium, 3 thick, 0
  // hairline, and 1 or any other number thin.
  switch (weight) {
    case 0: return LXW_BORDER_HAIR;
    case 2: return LXW_BORDER_MEDIUM;
    case 3: return LXW_BORDER_THICK;
    default: return LXW_BORDER_THIN;
  }
}

// Each attribute is applied only when present and usable. A size that fails to parse reads as 0
// and is skipped, unknown Underline or VerticalAlign values are ignored, "Automatic" keeps the
// default color, and CharSet needs a valid integer.
void ApplyFont(lxw_format* f, const QXmlStreamAttributes& a) {
  const QString name = XmlssAttr(a, QLatin1StringView("FontName"));
  if (!name.isEmpty()) format_set_font_name(f, name.toUtf8().constData());
  const double size = XmlssAttr(a, QLatin1StringView("Size")).toDouble();
  if (size > 0) format_set_font_size(f, size);
  if (On(XmlssAttr(a, QLatin1StringView("Bold")))) format_set_bold(f);
  if (On(XmlssAttr(a, QLatin1StringView("Italic")))) format_set_italic(f);
  if (On(XmlssAttr(a, QLatin1StringView("StrikeThrough")))) format_set_font_strikeout(f);
  const QString underline = XmlssAttr(a, QLatin1StringView("Underline"));
  if (underline == QLatin1String("Single")) format_set_underline(f, LXW_UNDERLINE_SINGLE);
  if (underline == QLatin1String("Double")) format_set_underline(f, LXW_UNDERLINE_DOUBLE);
  if (underline == QLatin1String("SingleAccounting")) format_set_underline(f, LXW_UNDERLINE_SINGLE_ACCOUNTING);
  if (underline == QLatin1String("DoubleAccounting")) format_set_underline(f, LXW_UNDERLINE_DOUBLE_ACCOUNTING);
  const QString script = XmlssAttr(a, QLatin1StringView("VerticalAlign"));
  if (script == QLatin1String("Superscript")) format_set_font_script(f, LXW_FONT_SUPERSCRIPT);
  if (script == QLatin1String("Subscript")) format_set_font_script(f, LXW_FONT_SUBSCRIPT);
  const QString color = XmlssAttr(a, QLatin1StringView("Color"));
  if (!color.isEmpty() && color != QLatin1String("Automatic")) format_set_font_color(f, Color(color));
  bool ok = false;
  const int charset = XmlssAttr(a, QLatin1StringView("CharSet")).toInt(&ok);
  if (ok) format_set_font_charset(f, static_cast<uint8_t>(charset));
}

// format_set_align is called once per axis. A name missing from its table, including an absent
// attribute, leaves that axis alone.
void ApplyAlignment(lxw_format* f, const QXmlStreamAttributes& a) {
  static const QHash<QString, uint8_t> horizontal{{"Left", LXW_ALIGN_LEFT},
                                                  {"Center", LXW_ALIGN_CENTER},
                                                  {"Right", LXW_ALIGN_RIGHT},
                                                  {"Fill", LXW_ALIGN_FILL},
                                                  {"Justify", LXW_ALIGN_JUSTIFY},
                                                  {"CenterAcrossSelection", LXW_ALIGN_CENTER_ACROSS},
                                                  {"Distributed", LXW_ALIGN_DISTRIBUTED},
                                                  {"JustifyDistributed", LXW_ALIGN_DISTRIBUTED}};
  static const QHash<QString, uint8_t> vertical{{"Top", LXW_ALIGN_VERTICAL_TOP},
                                                {"Center", LXW_ALIGN_VERTICAL_CENTER},
                                                {"Bottom", LXW_ALIGN_VERTICAL_BOTTOM},
                                                {"Justify", LXW_ALIGN_VERTICAL_JUSTIFY},
                                                {"Distributed", LXW_ALIGN_VERTICAL_DISTRIBUTED}};
  const QString h = XmlssAttr(a, QLatin1StringView("Horizontal"));
  if (horizontal.contains(h)) format_set_align(f, horizontal.value(h));
  const QString v = XmlssAttr(a, QLatin1StringView("Vertical"));
  if (vertical.contains(v)) format_set_align(f, vertical.value(v));
  if (On(XmlssAttr(a, QLatin1StringView("WrapText")))) format_set_text_wrap(f);
  if (On(XmlssAttr(a, QLatin1StringView("ShrinkToFit")))) format_set_shrink(f);
  const int indent = XmlssAttr(a, QLatin1StringView("Indent")).toInt();
  if (indent > 0) format_set_indent(f, static_cast<uint8_t>(indent));
  const int rotate = XmlssAttr(a, QLatin1StringView("Rotate")).toInt();
  if (rotate != 0) format_set_rotation(f, static_cast<int16_t>(rotate));
  // Runs after Rotate, so VerticalText replaces any angle with 270.
  if (On(XmlssAttr(a, QLatin1StringView("VerticalText")))) format_set_rotation(f, 270);
}

// Positions other than the four sides and the two diagonals are ignored. A missing or non-numeric
// Weight counts as 1, so a bare Continuous border comes out thin.
void ApplyBorders(lxw_format* f, const QHash<QString, QXmlStreamAttributes>& borders) {
  uint8_t diagonal = 0;
  for (auto it = borders.begin(); it != borders.end(); ++it) {
    const QXmlStreamAttributes& a = it.value();
    bool ok = false;
    int weight = XmlssAttr(a, QLatin1StringView("Weight")).toInt(&ok);
    if (!ok) weight = 1;
    const uint8_t style = BorderStyle(XmlssAttr(a, QLatin1StringView("LineStyle")), weight);
    const QString colorText = XmlssAttr(a, QLatin1StringView("Color"));
    const bool hasColor = !colorText.isEmpty() && colorText != QLatin1String("Automatic");
    const lxw_color_t color = Color(colorText);
    const QString& at = it.key();
    if (at == QLatin1String("Left")) {
      format_set_left(f, style);
      if (hasColor) format_set_left_color(f, color);
    } else if (at == QLatin1String("Right")) {
      format_set_right(f, style);
      if (hasColor) format_set_right_color(f, color);
    } else if (at == QLatin1String("Top")) {
      format_set_top(f, style);
      if (hasColor) format_set_top_color(f, color);
    } else if (at == QLatin1String("Bottom")) {
      format_set_bottom(f, style);
      if (hasColor) format_set_bottom_color(f, color);
    } else if (at == QLatin1String("DiagonalLeft") || at == QLatin1String("DiagonalRight")) {
      // DiagonalLeft runs from the top left down, DiagonalRight from the
      // bottom left up.
      diagonal |= at == QLatin1String("DiagonalLeft") ? LXW_DIAGONAL_BORDER_DOWN : LXW_DIAGONAL_BORDER_UP;
      // A format holds one diagonal style and color, so with both diagonals present the one
      // visited later sets them.
      format_set_diag_border(f, style);
      if (hasColor) format_set_diag_color(f, color);
    }
  }
  // Direction flags gathered in the loop are set once at the end; 3 is taken as both having been
  // seen and is passed as the up-down type.
  if (diagonal != 0)
    format_set_diag_type(f, diagonal == 3 ? static_cast<uint8_t>(LXW_DIAGONAL_BORDER_UP_DOWN) : diagonal);
}

// Nothing is set, not even a color, unless Pattern names a known pattern other than None. Solid
// uses only Color, as background; other patterns take Color as background and PatternColor as
// foreground.
void ApplyInterior(lxw_format* f, const QXmlStreamAttributes& a) {
  static const QHash<QString, uint8_t> patterns{{"Solid", LXW_PATTERN_SOLID},
                                                {"Gray75", LXW_PATTERN_DARK_GRAY},
                                                {"Gray50", LXW_PATTERN_MEDIUM_GRAY},
                                                {"Gray25", LXW_PATTERN_LIGHT_GRAY},
                                                {"Gray125", LXW_PATTERN_GRAY_125},
                                                {"Gray0625", LXW_PATTERN_GRAY_0625},
                                                {"HorzStripe", LXW_PATTERN_DARK_HORIZONTAL},
                                                {"VertStripe", LXW_PATTERN_DARK_VERTICAL},
                                                {"ThinHorzStripe", LXW_PATTERN_LIGHT_HORIZONTAL},
                                                {"ThinVertStripe", LXW_PATTERN_LIGHT_VERTICAL}};
  const QString pattern = XmlssAttr(a, QLatin1StringView("Pattern"));
  const QString color = XmlssAttr(a, QLatin1StringView("Color"));
  if (pattern.isEmpty() || pattern == QLatin1String("None") || !patterns.contains(pattern)) return;
  const uint8_t p = patterns.value(pattern);
  format_set_pattern(f, p);
  if (p == LXW_PATTERN_SOLID) {
    if (!color.isEmpty()) format_set_bg_color(f, Color(color));
    return;
  }
  if (!color.isEmpty()) format_set_bg_color(f, Color(color));
  const QString fore = XmlssAttr(a, QLatin1StringView("PatternColor"));
  if (!fore.isEmpty()) format_set_fg_color(f, Color(fore));
}

}  // namespace

// Matches the local name only, returning the first hit. An absent attribute gives a null QString,
// which callers read as empty text, as 0, or as a failed toInt.
QString XmlssAttr(const QXmlStreamAttributes& attrs, QLatin1StringView name) {
  for (const QXmlStreamAttribute& a : attrs) {
    if (a.name() == name) return a.value().toString();
  }
  return QString();
}

// For example, "Percent" becomes "0.00%", while "0.0%" is not in the table and is returned as it
// is.
QString XlsxNumberFormat(const QString& format) {
  static const QHash<QString, QString> named{{"General", "General"},
                                             {"General Number", "General"},
                                             {"General Date", "yyyy/m/d h:mm"},
                                             {"Long Date", "yyyy\"年\"m\"月\"d\"日\""},
                                             {"Medium Date", "dd-mmm-yy"},
                                             {"Short Date", "yyyy/m/d"},
                                             {"Long Time", "h:mm:ss"},
                                             {"Medium Time", "h:mm AM/PM"},
                                             {"Short Time", "h:mm"},
                                             {"Currency", "\"¥\"#,##0;\"¥\"\\-#,##0"},
                                             {"Euro Currency", "[$€-2] #,##0.00"},
                                             {"Fixed", "0.00"},
                                             {"Standard", "#,##0.00"},
                                             {"Percent", "0.00%"},
                                             {"Scientific", "0.00E+00"},
                                             {"Yes/No", "\"Yes\";\"Yes\";\"No\""},
                                             {"True/False", "\"True\";\"True\";\"False\""},
                                             {"On/Off", "\"On\";\"On\";\"Off\""}};
  return named.value(format, format);
}

// The parent is resolved first and this style's groups are laid over it. An id with no stored
// style resolves as Default, and a missing Default gives an empty style. A style without a parent,
// or naming itself, inherits from Default. At depth kMaxParents no base is taken, so a loop such
// as A, B, A is cut there instead of recursing forever.
RXmlssStyle TXlsxStyles::Resolved(const QString& id, int depth) const {
  const auto it = styles_.find(id);
  if (it == styles_.end()) return id == kDefault ? RXmlssStyle() : Resolved(kDefault, depth + 1);
  const RXmlssStyle& own = it.value();
  RXmlssStyle base;
  if (depth < kMaxParents) {
    if (!own.parent.isEmpty() && own.parent != id) {
      base = Resolved(own.parent, depth + 1);
    } else if (id != kDefault) {
      base = Resolved(kDefault, depth + 1);
    }
  }
  RXmlssStyle out;
  // Merged only when either side has the group, so with no Font anywhere out.font stays unset and
  // ApplyFont is skipped.
  if (base.font || own.font) out.font = Merged(base.font, own.font);
  if (base.alignment || own.alignment) out.alignment = Merged(base.alignment, own.alignment);
  // Whole-group groups hide the parent's entirely: a child with only a Bottom border loses the
  // parent's Top border.
  out.interior = own.interior ? own.interior : base.interior;
  out.numberFormat = own.numberFormat ? own.numberFormat : base.numberFormat;
  out.borders = own.borders ? own.borders : base.borders;
  return out;
}

// Empty and unknown ids are folded into Default before the cache lookup, so they all share one
// format. On a miss, the style is resolved, applied to a new workbook format and cached.
lxw_format* TXlsxStyles::Format(const QString& requested) {
  const QString id = requested.isEmpty() || !styles_.contains(requested) ? kDefault : requested;
  const auto found = formats_.constFind(id);
  if (found != formats_.constEnd()) return found.value();
  const RXmlssStyle s = Resolved(id, 0);
  lxw_format* f = workbook_add_format(workbook_);
  if (s.font) ApplyFont(f, *s.font);
  if (s.alignment) ApplyAlignment(f, *s.alignment);
  if (s.borders) ApplyBorders(f, *s.borders);
  if (s.interior) ApplyInterior(f, *s.interior);
  if (s.numberFormat && !s.numberFormat->isEmpty()) {
    format_set_num_format(f, XlsxNumberFormat(*s.numberFormat).toUtf8().constData());
  }
  formats_.insert(id, f);
  return f;
}

// The cache is keyed by the id exactly as asked, so unknown ids seen again skip the fallback as
// well. key_ is refilled in place for each lookup, and only a first sighting makes a new key
// string.
lxw_format* TXlsxStyles::Format(QStringView id) {
  key_.resize(0);
  key_.append(id);
  const auto found = byAskedId_.constFind(key_);
  if (found != byAskedId_.constEnd()) return found.value();
  lxw_format* f = Format(key_);
  byAskedId_.insert(id.toString(), f);
  return f;
}
