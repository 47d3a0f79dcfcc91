// Event types of the input controls. Events that hand a value back to the
// control take it by reference, as the control reads it after the call.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QDropEvent;
class QMimeData;

using TNotifyEvent = std::function<void(QObject* sender)>;
using TDropFNEvent = std::function<void(QObject* sender, const QString& psFileName)>;
using TDropFilesEvent = std::function<void(QDropEvent& event)>;
using TPasteTextEvent = std::function<void(QObject* sender, QString& rsPasteText)>;
using TCanDoEvent = std::function<void(QObject* sender, bool& cancel)>;
using TCheckColumnDragEvent = std::function<bool(int& origin, int& destination, const QPoint& mousePt)>;
using TShowHintCellProc = std::function<void(QObject* sender, int aCol, int aRow, QString& hintStr, bool& canShow)>;

// The local paths of files dragged from the file manager, in their order.
QStringList DroppedFileNames(const QMimeData* data);
