// Opening another book for reference: the reopen list of recently
// referenced voucher folders (most recent first, at most five, stored per
// computer under "REOPEN_STARTREF1" to "REOPEN_STARTREF5" of the program
// settings file), the check that a folder is a book, and the caption by
// which the window of a book already open for reference is found.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/ui_interfaces.h"
#include "platform/single_instance.h"

class TProfileFile;

inline constexpr int kReopenMax = 5;
inline const QString kReopenKeyPrefix = QStringLiteral("REOPEN_STARTREF");
// Title of the folder selection dialog.
inline const QString kStartRefTitle = QStringLiteral("伝票の参照");

// The stored folders in order, skipping empty keys.
QStringList ReadReopenList(const TProfileFile& settings, const QString& section);
// Writes all five keys (empty ones for a shorter list). false on failure,
// with the settings file's LastError().
bool WriteReopenList(TProfileFile& settings, const QString& section, const QStringList& list);
// folder at the head, an equal entry (the same folder, however its
// separators are written) removed, at most five kept.
QStringList PushReopen(const QStringList& list, const QString& folder);
// The menu item of the entry at index (from 0): "&1 - folder".
QString ReopenMenuCaption(int index, const QString& folder);

// A voucher folder holds the account file in either form.
bool IsVoucherFolder(const QString& folder);
QString InvalidRefFolderMsg(const QString& folder);
// The caption of the main window of a process showing folder for reference.
QString RefCaption(const QString& defaultCaption, const QString& folder);

// Steps 2 to 4 of opening a book for reference, once the folder is chosen.
struct RStartRef {
  QString msOwnProgram;         // this program's path
  QString msSettingsDir;        // this process's settings folder (current directory)
  bool mbSkipSettings = false;  // "SKIP_REF_QZ_INI"
};
enum class EStartRefResult { Refused, BroughtToFront, Started, StartFailed };
QString StartRefFailedMsg(const QString& folder);
// Refuses a folder that is not a book; brings the process already showing
// it to the front; else puts the folder at the head of reopenList and starts
// a reference process for it (start: how, for tests).
EStartRefResult StartRefFolder(const QString& folder, QStringList& reopenList, const RStartRef& how,
                               const TRefProcessRegistry& registry, IPrompt& prompt,
                               const std::function<std::optional<qint64>(const RProcessStart&)>& start = &StartProcess);
