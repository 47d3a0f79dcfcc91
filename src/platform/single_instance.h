// One ordinary process of the program per desktop session (a user on a
// display), the hand-over of a second start to it, and the reference
// processes it started.
//
// Everything lives in a runtime folder of the user and the session (not
// readable by others; two people on one machine, or one person on two
// displays, each have their own):
// - "WtvwgmTyQt.lock", a lock file held by the ordinary process for its
//   whole run; a process that died leaves it to be taken over at once;
// - "WtvwgmTyQt.sock", a local socket the ordinary process listens on; a
//   second start sends it the two lines of the hand-over (its settings
//   folder and its program path) and ends;
// - "ref/<pid>.ref" and "ref/<pid>.sock" for every reference process: the
//   voucher folder and caption it shows, and a socket it listens on for
//   "bring to front" and "close".
// A message is one short text sent over a fresh connection, answered with
// "OK". Only processes of the same user are listened to.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/ui_interfaces.h"

class QLockFile;
class QSocketNotifier;

// The desktop session a process runs in: the user and the display.
struct RSessionIdentity {
  qint64 miUserId = 0;
  QString msDisplay;  // empty when the process has none
  bool operator==(const RSessionIdentity&) const = default;
};
// The display of a session from its environment: the Wayland display when
// there is one, else the X display (its screen number dropped: ":0" and
// ":0.0" are one display), else "session " + the login session id; empty
// without any of them.
QString SessionDisplay(const QString& waylandDisplay, const QString& x11Display, const QString& sessionId);
// This process's user (effective user id) and display (WAYLAND_DISPLAY,
// DISPLAY, XDG_SESSION_ID).
RSessionIdentity CurrentSessionIdentity();
// The name part that keys one session's processes: the user id, "-" and a
// hash of the display; equal for the same user and display, different
// otherwise. Only letters, digits and "-".
QString SessionInstanceKey(const RSessionIdentity& session);

// The runtime folder of the processes of the program in this user's
// session: "tallyo-" + SessionInstanceKey in the user's runtime folder.
QString DefaultRuntimeDir();

// --- messages over a local socket ------------------------------------------

class TLocalServer {
 public:
  // The answer to one request.
  using THandler = std::function<QByteArray(const QByteArray& request)>;

  TLocalServer() = default;
  ~TLocalServer();
  TLocalServer(const TLocalServer&) = delete;
  TLocalServer& operator=(const TLocalServer&) = delete;

  // Listens on path, replacing a socket file left there (the caller holds
  // what entitles it to the name). Needs an event loop to answer.
  bool Listen(const QString& path, QString* error = nullptr);
  void Close();
  void SetHandler(THandler handler) { handler_ = std::move(handler); }

 private:
  void AcceptOne();

  int fd_ = -1;
  QString path_;
  std::unique_ptr<QSocketNotifier> notifier_;
  THandler handler_;
};

// Sends request to the server listening on path and gives its answer; none
// when nobody answered within timeoutMs.
std::optional<QByteArray> SendLocalMessage(const QString& path, const QByteArray& request, int timeoutMs = 3000);

// --- the ordinary process and the hand-over --------------------------------

// What a second start hands over.
struct RHandOver {
  qint64 miPid = 0;
  QString msSettingsDir;  // its current directory
  QString msProgramPath;
};

inline const QString kSingleInstanceName = QStringLiteral("WtvwgmTyQt");
inline const QString kSameWorkFolderStatus = QStringLiteral("同一作業フォルダです");
QString InvalidWorkFolderMsg(const QString& folder);

class TSingleInstance {
 public:
  enum class ERole { Primary, HandedOver, Failed };

  explicit TSingleInstance(const QString& runtimeDir = DefaultRuntimeDir());
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // Called in the ordinary process for each hand-over received.
  void SetOnHandOver(std::function<void(const RHandOver&)> f) { onHandOver_ = std::move(f); }

  // Becomes the ordinary process (Primary, then listening for hand-overs),
  // or hands mine over to the running one (HandedOver: this process ends).
  // Failed: the runtime folder is unusable, or the running process did not
  // answer within waitMs.
  ERole Claim(const RHandOver& mine, int waitMs = 5000);
  QString LockPath() const;
  QString SocketPath() const;

 private:
  QByteArray Answer(const QByteArray& request);

  QString dir_;
  std::unique_ptr<QLockFile> lock_;
  TLocalServer server_;
  QObject context_;  // runs the callback after the answer went out
  std::function<void(const RHandOver&)> onHandOver_;
};

// The hand-over as this process's own: the text and start of a new process.
QByteArray HandOverToText(const RHandOver& h);
std::optional<RHandOver> HandOverFromText(const QByteArray& text);

// What the ordinary process does with a hand-over.
enum class EHandOverAction { InvalidFolder, SameFolder, StartReference };
EHandOverAction DecideHandOver(const RHandOver& h, const QString& ownCurrentDir);
// Carries it out: the warning, the highlighted status, or runSelfRef
// (settings folder, program path).
void HandleHandOver(const RHandOver& h, const QString& ownCurrentDir, IPrompt& prompt, IStatus& status,
                    const std::function<void(const QString&, const QString&)>& runSelfRef);

// --- starting further processes --------------------------------------------

struct RProcessStart {
  QString msProgram;
  QStringList maArguments;  // passed as they are; no quoting needed
  QString msWorkingDir;
  bool operator==(const RProcessStart&) const = default;
};
// A book opened for reference: the voucher folder, "/S" when the settings
// found in that folder are to be ignored; run in this process's settings
// folder.
RProcessStart RunSelfCommand(const QString& ownProgram, const QString& voucherFolder, bool skipSettings,
                             const QString& ownSettingsDir);
// A hand-over started for reference: "/R" and the handing program's path,
// run in the handed-over settings folder.
RProcessStart RunSelfRefCommand(const QString& ownProgram, const QString& settingsFolder, const QString& programPath);
// Starts it detached; the new process id, or none.
std::optional<qint64> StartProcess(const RProcessStart& start);

// --- reference processes ---------------------------------------------------

enum class ERefCommand { BringToFront, Close };

struct RRefProcess {
  qint64 miPid = 0;
  QString msVoucherDir;
  QString msCaption;
};

// Held by a reference process for its run: its entry and the socket on
// which the ordinary process reaches it.
class TRefProcessEntry {
 public:
  explicit TRefProcessEntry(const QString& runtimeDir = DefaultRuntimeDir());
  ~TRefProcessEntry();
  TRefProcessEntry(const TRefProcessEntry&) = delete;
  TRefProcessEntry& operator=(const TRefProcessEntry&) = delete;

  void SetOnCommand(std::function<void(ERefCommand)> f) { onCommand_ = std::move(f); }
  bool Register(const QString& voucherDir, const QString& caption);
  void Unregister();

 private:
  QString dir_;
  QString entryPath_;
  TLocalServer server_;
  QObject context_;  // runs the callback after the answer went out
  std::function<void(ERefCommand)> onCommand_;
};

// The ordinary process's view of the reference processes.
class TRefProcessRegistry {
 public:
  explicit TRefProcessRegistry(const QString& runtimeDir = DefaultRuntimeDir());
  // The living reference processes; entries of processes that are gone are
  // removed.
  std::vector<RRefProcess> List() const;
  // The process showing voucherDir (the same folder however written).
  std::optional<RRefProcess> FindByFolder(const QString& voucherDir) const;
  bool Send(qint64 pid, ERefCommand command) const;
  // Asks every reference process to close; the number that answered.
  int CloseAll() const;

 private:
  QString dir_;
};
