/*
 * Keeps one primary process per user and display session and lets later starts hand their request
 * to it. Claim takes a lock file in a private runtime folder, and the holder listens on a Unix
 * socket beside it. A process that cannot take the lock sends its RHandOver as text to that socket
 * and ends once it reads "OK". Answer replies at once and queues the hand-over on context_.
 * Reference processes each register a "<pid>.ref" entry and a socket under "ref";
 * TRefProcessRegistry lists them, prunes dead ones and sends FRONT or CLOSE to them.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <csignal>

namespace {

// Cap on what one connection may send or receive; reading stops there even if the peer has more.
constexpr qsizetype kMaxMessage = 64 * 1024;
constexpr int kServerReadMs = 1000;
const QByteArray kOk = "OK\n";

// The folder exists, belongs to this user and is closed to others: nobody
// else can put a socket or a lock there for this user's processes to trust.
bool EnsurePrivateDir(const QString& dir) {
  // A folder owned by someone else fails even if it was just created or already existed. Otherwise
  // its permissions become owner-only (0700).
  if (!QDir().mkpath(dir) || QFileInfo(dir).ownerId() != ::geteuid()) return false;
  return QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool FillAddress(const QString& path, sockaddr_un& addr) {
  const QByteArray native = QFile::encodeName(path);
  // sun_path needs room for the terminating NUL, so a path exactly as long as the array is
  // refused. Zeroing addr supplies the NUL.
  if (native.size() >= static_cast<qsizetype>(sizeof(addr.sun_path))) return false;
  addr = {};
  addr.sun_family = AF_UNIX;
  memcpy(addr.sun_path, native.constData(), native.size());
  return true;
}

// Reads until the peer closes its side, the cap, or the deadline.
QByteArray ReadAllUntil(int fd, QDeadlineTimer deadline) {
  QByteArray out;
  char buf[4096];
  while (out.size() < kMaxMessage) {
    pollfd p{fd, POLLIN, 0};
    // Each wait uses what is left of one overall deadline. A poll timeout (r == 0) or end of
    // stream (n == 0) ends the read with whatever has arrived.
    int r = ::poll(&p, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, n);
  }
  return out;
}

bool WriteAllTo(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    // With MSG_NOSIGNAL, a peer that has gone away gives an error here instead of a SIGPIPE that
    // would end the process.
    ssize_t n = ::send(fd, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // Compares the peer credentials the kernel recorded at connect time with this process's
  // effective user.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

// Signal 0 only probes. EPERM means the process exists but belongs to someone else. A pid of 0 or
// below is rejected because kill would then address a process group.
bool ProcessAlive(qint64 pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

QString SameFolderKey(const QString& folder) {
  QFileInfo info(folder);
  QString canonical = info.canonicalFilePath();
  // canonicalFilePath resolves links but is empty for a path that does not exist. In that case the
  // cleaned absolute path is used, so a missing folder still compares by its spelling.
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

const char* CommandText(ERefCommand c) { return c == ERefCommand::Close ? "CLOSE\n" : "FRONT\n"; }

}  // namespace

namespace {
// Hex digits of the display's hash in the key: enough to tell a machine's
// displays apart, short enough for socket paths.
constexpr qsizetype kDisplayHashDigits = 16;
}  // namespace

QString SessionDisplay(const QString& waylandDisplay, const QString& x11Display, const QString& sessionId) {
  if (!waylandDisplay.isEmpty()) return QStringLiteral("wayland ") + waylandDisplay;
  if (!x11Display.isEmpty()) {
    // host:display.screen; the screen is a part of the same display.
    QString display = x11Display;
    // For example, "host:10.1" keeps "host:10" and ":0.1" keeps ":0". A display without a screen
    // number stays as it is, and looking for the dot after the last colon leaves dots in a host
    // name alone.
    const qsizetype colon = display.lastIndexOf(u':');
    const qsizetype dot = display.indexOf(u'.', colon + 1);
    if (colon >= 0 && dot > colon) display.truncate(dot);
    return QStringLiteral("x11 ") + display;
  }
  if (!sessionId.isEmpty()) return QStringLiteral("session ") + sessionId;
  return QString();
}

RSessionIdentity CurrentSessionIdentity() {
  return {static_cast<qint64>(::geteuid()),
          SessionDisplay(qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"),
                         qEnvironmentVariable("XDG_SESSION_ID"))};
}

QString SessionInstanceKey(const RSessionIdentity& session) {
  const QByteArray hash = QCryptographicHash::hash(session.msDisplay.toUtf8(), QCryptographicHash::Sha256).toHex();
  // For example, user 1000 gives "1000-" followed by 16 hex digits. Every process of that user on
  // the same display gets the same key, and so the same runtime folder and lock.
  return QString::number(session.miUserId) + u'-' + QString::fromLatin1(hash.left(kDisplayHashDigits));
}

QString DefaultRuntimeDir() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Without a runtime location, the folder goes under the temporary directory and is made per user
  // by the effective user id.
  if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/tallyo-") + QString::number(::geteuid());
  return base + QStringLiteral("/tallyo-") + SessionInstanceKey(CurrentSessionIdentity());
}

// --- TLocalServer ------------------------------------------------------------

TLocalServer::~TLocalServer() { Close(); }

bool TLocalServer::Listen(const QString& path, QString* error) {
  Close();
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    Close();
    return false;
  };
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return fail(QStringLiteral("socket path too long: ") + path);
  // Non-blocking, so AcceptOne's accept4 returns at once if the notifier fired for a connection
  // that is already gone.
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return fail(QString::fromLocal8Bit(strerror(errno)));
  ::unlink(addr.sun_path);
  // The unlink before this removes a socket file left by an earlier holder, because bind fails on
  // an existing path. Claim listens only after taking the lock, and Register uses a per-pid path.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0) {
    return fail(QString::fromLocal8Bit(strerror(errno)));
  }
  path_ = path;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { AcceptOne(); });
  return true;
}

void TLocalServer::Close() {
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // path_ is set only after a successful listen, so a failed Listen never removes a socket file it
  // did not create.
  if (!path_.isEmpty()) QFile::remove(path_);
  path_.clear();
}

void TLocalServer::AcceptOne() {
  int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  // A client writes its whole request at once and then closes its side; a
  // slow or silent one is cut off after a short while.
  if (SameUser(client)) {
    // The accepted socket is blocking, and only the poll deadline bounds the wait, so this call
    // can take up to kServerReadMs. A peer of another user gets no answer, only the close.
    QByteArray request = ReadAllUntil(client, QDeadlineTimer(kServerReadMs));
    QByteArray reply = handler_ ? handler_(request) : QByteArray();
    WriteAllTo(client, reply);
  }
  ::close(client);
}

std::optional<QByteArray> SendLocalMessage(const QString& path, const QByteArray& request, int timeoutMs) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return std::nullopt;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<QByteArray> reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && WriteAllTo(fd, request)) {
    ::shutdown(fd, SHUT_WR);
    QByteArray answer = ReadAllUntil(fd, QDeadlineTimer(timeoutMs));
    // No answer, or a failed connect or send, gives nullopt; callers compare the reply with
    // "OK\n".
    if (!answer.isEmpty()) reply = answer;
  }
  ::close(fd);
  return reply;
}

// --- hand-over ---------------------------------------------------------------

QString InvalidWorkFolderMsg(const QString& folder) {
  return QStringLiteral("無効な作業フォルダです。\r\n[") + folder + u']';
}

QByteArray HandOverToText(const RHandOver& h) {
  return "HANDOVER\n" + QByteArray::number(h.miPid) + '\n' + h.msSettingsDir.toUtf8() + '\n' +
         h.msProgramPath.toUtf8() + '\n';
}

std::optional<RHandOver> HandOverFromText(const QByteArray& text) {
  const QList<QByteArray> lines = text.split('\n');
  // Splitting at the trailing newline yields an empty fifth part, so four parts is the minimum for
  // a well-formed text.
  if (lines.size() < 4 || lines[0] != "HANDOVER") return std::nullopt;
  RHandOver h;
  bool ok = false;
  h.miPid = lines[1].toLongLong(&ok);
  if (!ok) return std::nullopt;
  h.msSettingsDir = QString::fromUtf8(lines[2]);
  h.msProgramPath = QString::fromUtf8(lines[3]);
  return h;
}

EHandOverAction DecideHandOver(const RHandOver& h, const QString& ownCurrentDir) {
  // The checks run in this order: a missing or non-folder path wins over sameness, and only a
  // valid, different folder starts a reference process.
  if (h.msSettingsDir.isEmpty() || !QFileInfo(h.msSettingsDir).isDir()) return EHandOverAction::InvalidFolder;
  if (SameFolderKey(h.msSettingsDir) == SameFolderKey(ownCurrentDir)) return EHandOverAction::SameFolder;
  return EHandOverAction::StartReference;
}

void HandleHandOver(const RHandOver& h, const QString& ownCurrentDir, IPrompt& prompt, IStatus& status,
                    const std::function<void(const QString&, const QString&)>& runSelfRef) {
  switch (DecideHandOver(h, ownCurrentDir)) {
    case EHandOverAction::InvalidFolder:
      prompt.ShowMessage(InvalidWorkFolderMsg(h.msSettingsDir), mb::OK | mb::IconWarning);
      break;
    case EHandOverAction::SameFolder: status.ShowStatus(kSameWorkFolderStatus, EStatusStyle::Highlighted); break;
    case EHandOverAction::StartReference:
      if (runSelfRef) runSelfRef(h.msSettingsDir, h.msProgramPath);
      break;
  }
}

TSingleInstance::TSingleInstance(const QString& runtimeDir) : dir_(runtimeDir) {}

TSingleInstance::~TSingleInstance() {
  server_.Close();  // before the lock goes: the socket belongs to its holder
}

QString TSingleInstance::LockPath() const { return QDir(dir_).filePath(kSingleInstanceName + ".lock"); }
QString TSingleInstance::SocketPath() const { return QDir(dir_).filePath(kSingleInstanceName + ".sock"); }

TSingleInstance::ERole TSingleInstance::Claim(const RHandOver& mine, int waitMs) {
  if (!EnsurePrivateDir(dir_)) return ERole::Failed;
  QDeadlineTimer deadline(waitMs);
  for (;;) {
    auto lock = std::make_unique<QLockFile>(LockPath());
    // Held for the whole run: only a process that is gone loses it.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
      lock_ = std::move(lock);
      // The handler is set before Listen, so the first connection already gets an answer.
      server_.SetHandler([this](const QByteArray& r) { return Answer(r); });
      return server_.Listen(SocketPath()) ? ERole::Primary : ERole::Failed;
    }
    // Any lock error other than the lock being held by another process, for example missing
    // permission, ends at once without a hand-over.
    if (lock->error() != QLockFile::LockFailedError) return ERole::Failed;
    // The holder may not be listening yet, or may just be ending.
    std::optional<QByteArray> reply = SendLocalMessage(SocketPath(), HandOverToText(mine));
    // Anything but "OK\n", including no reply, is retried every 50 ms until the deadline.
    if (reply == kOk) return ERole::HandedOver;
    if (deadline.hasExpired()) return ERole::Failed;
    QThread::msleep(50);
  }
}

QByteArray TSingleInstance::Answer(const QByteArray& request) {
  std::optional<RHandOver> h = HandOverFromText(request);
  // The text is not a hand-over. The "?" reply is not "OK", so the sender keeps retrying until its
  // deadline.
  if (!h) return "?\n";
  // Answered first: the second start ends at once, whatever the hand-over
  // then asks of the user here.
  QMetaObject::invokeMethod(
      &context_,
      [this, h = *h] {
        if (onHandOver_) onHandOver_(h);
      },
      Qt::QueuedConnection);
  return kOk;
}

// --- starting processes ------------------------------------------------------

RProcessStart RunSelfCommand(const QString& ownProgram, const QString& voucherFolder, bool skipSettings,
                             const QString& ownSettingsDir) {
  RProcessStart s{ownProgram, {voucherFolder}, ownSettingsDir};
  // The voucher folder is the first argument, "/S" follows it when requested, and the child starts
  // in ownSettingsDir.
  if (skipSettings) s.maArguments << QStringLiteral("/S");
  return s;
}

RProcessStart RunSelfRefCommand(const QString& ownProgram, const QString& settingsFolder, const QString& programPath) {
  // The child starts in the settings folder, with "/R" and the program path as its arguments.
  return {ownProgram, {QStringLiteral("/R"), programPath}, settingsFolder};
}

std::optional<qint64> StartProcess(const RProcessStart& start) {
  qint64 pid = 0;
  // Started detached, so the child outlives this process; pid receives the child's id on success.
  if (!QProcess::startDetached(start.msProgram, start.maArguments, start.msWorkingDir, &pid)) return std::nullopt;
  return pid;
}

// --- reference processes -----------------------------------------------------

namespace {

QString RefDir(const QString& runtimeDir) { return QDir(runtimeDir).filePath(QStringLiteral("ref")); }
QString RefEntryPath(const QString& runtimeDir, qint64 pid) {
  return QDir(RefDir(runtimeDir)).filePath(QString::number(pid) + QStringLiteral(".ref"));
}
QString RefSocketPath(const QString& runtimeDir, qint64 pid) {
  return QDir(RefDir(runtimeDir)).filePath(QString::number(pid) + QStringLiteral(".sock"));
}

}  // namespace

TRefProcessEntry::TRefProcessEntry(const QString& runtimeDir) : dir_(runtimeDir) {}

TRefProcessEntry::~TRefProcessEntry() { Unregister(); }

bool TRefProcessEntry::Register(const QString& voucherDir, const QString& caption) {
  // Unregistering first lets Register be called again to replace the entry and the socket.
  Unregister();
  const qint64 pid = QCoreApplication::applicationPid();
  if (!EnsurePrivateDir(dir_) || !EnsurePrivateDir(RefDir(dir_))) return false;
  server_.SetHandler([this](const QByteArray& request) -> QByteArray {
    std::optional<ERefCommand> command;
    if (request == CommandText(ERefCommand::BringToFront)) command = ERefCommand::BringToFront;
    if (request == CommandText(ERefCommand::Close)) command = ERefCommand::Close;
    if (!command) return "?\n";
    // Answered first: closing may take a while (questions, saving settings).
    QMetaObject::invokeMethod(
        &context_,
        [this, c = *command] {
          if (onCommand_) onCommand_(c);
        },
        Qt::QueuedConnection);
    return kOk;
  });
  if (!server_.Listen(RefSocketPath(dir_, pid))) return false;
  // The entry appears whole or not at all.
  QFile tmp(RefEntryPath(dir_, pid) + QStringLiteral(".tmp"));
  if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  tmp.write((voucherDir + u'\n' + caption + u'\n').toUtf8());
  tmp.close();
  // QFile::rename does not replace an existing file, so an old entry with the same pid is removed
  // first.
  QFile::remove(RefEntryPath(dir_, pid));
  if (!tmp.rename(RefEntryPath(dir_, pid))) return false;
  entryPath_ = RefEntryPath(dir_, pid);
  return true;
}

void TRefProcessEntry::Unregister() {
  if (!entryPath_.isEmpty()) QFile::remove(entryPath_);
  entryPath_.clear();
  server_.Close();
}

TRefProcessRegistry::TRefProcessRegistry(const QString& runtimeDir) : dir_(runtimeDir) {}

std::vector<RRefProcess> TRefProcessRegistry::List() const {
  std::vector<RRefProcess> out;
  const QDir dir(RefDir(dir_));
  for (const QString& name : dir.entryList({QStringLiteral("*.ref")}, QDir::Files, QDir::Name)) {
    bool ok = false;
    // chopped(4) drops ".ref"; a name that is not a number is skipped.
    const qint64 pid = name.chopped(4).toLongLong(&ok);
    if (!ok) continue;
    // Entries of processes that no longer exist are removed together with their sockets, so
    // listing also cleans up.
    if (!ProcessAlive(pid)) {
      QFile::remove(dir.filePath(name));
      QFile::remove(RefSocketPath(dir_, pid));
      continue;
    }
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // value() gives an empty string for a missing line, so a short entry is still listed.
    out.push_back({pid, lines.value(0), lines.value(1)});
  }
  return out;
}

std::optional<RRefProcess> TRefProcessRegistry::FindByFolder(const QString& voucherDir) const {
  const QString key = SameFolderKey(voucherDir);
  for (const RRefProcess& p : List()) {
    // The first listed match wins. List sorts by name as text, so "123.ref" comes before "45.ref".
    if (SameFolderKey(p.msVoucherDir) == key) return p;
  }
  return std::nullopt;
}

bool TRefProcessRegistry::Send(qint64 pid, ERefCommand command) const {
  return SendLocalMessage(RefSocketPath(dir_, pid), CommandText(command)) == kOk;
}

int TRefProcessRegistry::CloseAll() const {
  int answered = 0;
  // Counts the processes that accepted the command; it does not wait for any of them to end.
  for (const RRefProcess& p : List()) answered += Send(p.miPid, ERefCommand::Close) ? 1 : 0;
  return answered;
}
