#include "ui/direction_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace {
constexpr int kIconSide = 16;
constexpr QRgb kArrowColour = 0xFF1F4FA0;
}  // namespace

QIcon KkdDirectionIcon(bool backward) {
  QPixmap pixmap(kIconSide, kIconSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kArrowColour));
  // An arrow: a head of half the height and a shaft under (or over) it.
  const qreal s = kIconSide;
  QPolygonF arrow{{s / 2, 1},        {s - 2, s / 2},    {s * 0.65, s / 2}, {s * 0.65, s - 1},
                  {s * 0.35, s - 1}, {s * 0.35, s / 2}, {2, s / 2}};
  if (!backward) {
    for (QPointF& p : arrow) p.setY(s - p.y());
  }
  painter.drawPolygon(arrow);
  painter.end();
  return QIcon(pixmap);
}
