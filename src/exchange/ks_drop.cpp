#include "exchange/ks_drop.h"

#include <QVector>

#include "assets/ks_meisai_model.h"
#include "core/text_util.h"
#include "exchange/html_table.h"

namespace {

QStringList Titles(const QString& head) {
  QStringList titles = head.split(u'\t');
  for (QString& t : titles) t = RemoveBlanks(UnescapeHtmlText(t, false));
  return titles;
}

// The dropped column of each detail column (-1: none): the first with the
// column's group and title, or, for a column without group, its title.
QVector<int> MatchMeisaiColumns(const QStringList& titles) {
  QVector<int> columns(KSC_COUNT, -1);
  QVector<bool> taken(titles.size(), false);
  for (int c = 0; c < KSC_COUNT; ++c) {
    const RKSHeader h = KSMeisaiHeader(c);
    const QString full = RemoveBlanks(h.group + h.title);
    for (int d = 0; d < titles.size() && columns[c] < 0; ++d) {
      if (!taken[d] && titles[d] == full) {
        columns[c] = d;
        taken[d] = true;
      }
    }
  }
  return columns;
}

bool LineIsBlank(const TKSMeisaiModel& model, int row) {
  for (int c = 0; c < KSC_COUNT; ++c) {
    if (!model.index(row, c).data().toString().trimmed().isEmpty()) return false;
  }
  return true;
}

// A number as spreadsheets show it ("300,000") is set as typed without
// its thousands separators; other texts stay as they are.
QString CellValue(int col, const QString& text) {
  if (col == kscTsukiHi || col == kscTekiyo || col == kscSonota || !text.contains(u',')) return text;
  QString plain = text;
  plain.remove(u',');
  bool number = false;
  plain.toDouble(&number);
  return number ? plain : text;
}

QString Added(int n) { return QString::number(n) + QStringLiteral("行のデータを追加しました。"); }
QString NothingDone() { return QStringLiteral("データの更新、追加は一件も行われていません。"); }

}  // namespace

RKsDrop KsMeisaiOLEDrop(TKSMeisaiModel& model, const QStringList& lines) {
  RKsDrop drop;
  const QVector<int> columns = MatchMeisaiColumns(Titles(lines.value(0)));
  if (columns[kscTsukiHi] < 0 || columns[kscTekiyo] < 0) {
    drop.msMessage = QStringLiteral("ドラッグ元の表にキー列(年月日、摘要)が含まれていません。");
    drop.mbWarning = true;
    return drop;
  }
  drop.mbAccepted = true;
  int next = model.rowCount();
  while (next > 0 && LineIsBlank(model, next - 1)) --next;
  for (int l = 1; l < lines.size() && next < model.rowCount(); ++l) {
    const QStringList cells = lines[l].split(u'\t');
    bool written = false;
    for (int c = 0; c < KSC_COUNT; ++c) {
      if (columns[c] < 0 || columns[c] >= cells.size()) continue;
      const QString value = CellValue(c, UnescapeHtmlText(cells[columns[c]], false).trimmed());
      const QModelIndex at = model.index(next, c);
      if (value.isEmpty() || value == at.data().toString()) continue;
      model.setData(at, value);
      written = true;
    }
    if (written) {
      ++drop.miAdded;
      ++next;
    }
  }
  drop.msMessage = drop.miAdded > 0 ? Added(drop.miAdded) : NothingDone();
  drop.mbWarning = drop.miAdded == 0;
  return drop;
}

RKsDrop KsListOLEDrop(const QStringList& lines) {
  RKsDrop drop;
  const QStringList titles = Titles(lines.value(0));
  bool hasName = false;
  for (const QString& t : titles) hasName = hasName || t.startsWith(QStringLiteral("減価償却資産の名称等"));
  drop.mbWarning = true;
  if (!hasName) {
    drop.msMessage = QStringLiteral("ドラッグ元の表にキー列(減価償却資産の名称等)が含まれていません。");
    return drop;
  }
  drop.msMessage =
      QStringLiteral("QZAOIROシート以外の一覧データはドロップ出来ません。明細データをドラッグ&ドロップして下さい。");
  return drop;
}
