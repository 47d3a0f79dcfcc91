/*
 * Tests TSingleInstance, the reference-process registry, session keys and hand-over handling. A
 * child process is this same test binary started with a gtest filter that selects one DISABLED_
 * SingleInstanceChild test. Parent and child share a runtime folder, and the child reports through
 * files named in environment variables set by StartChild. While a child runs, the parent waits in
 * Until, which pumps Qt events so the primary's hand-over callback can fire. The functions that
 * decide and encode hand-overs and build command lines are tested directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "platform/single_instance.h"
#include "support/recording_status.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

using namespace std::chrono_literals;

namespace {

void EnsureApp() {
  // Static because QCoreApplication needs argc and argv to stay valid for as long as it exists.
  static int argc = 1;
  static char name[] = "tests_platform";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);  // lives for the whole run
}

// Linux resolves this link to the running binary, which the tests start again as their child.
QString SelfPath() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

// A path that only has to arrive unchanged; its non-ASCII characters check that the text is
// carried whole.
const QString kHandingProgram = QStringLiteral("/opt/帳簿/tallyo");

// Processes the events until done() or the deadline.
bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
  QDeadlineTimer deadline(limit);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// --- the child processes of the tests below -------------------------------

// A second start: hands over and records its role. Without a runtime
// folder given it takes its session's own, as the program does.
TEST(SingleInstanceChild, DISABLED_SecondStart) {
  EnsureApp();
  // When StartChild is given an empty value for this variable it removes it, so the child falls
  // back to its session's default folder.
  const QString dir = qEnvironmentVariable("TALLYO_SI_DIR");
  TSingleInstance si(dir.isEmpty() ? DefaultRuntimeDir() : dir);
  RHandOver mine{QCoreApplication::applicationPid(), QDir::currentPath(), kHandingProgram};
  auto role = si.Claim(mine);
  // One of three words is written, which the parent compares with its expectation.
  WriteAll(qEnvironmentVariable("TALLYO_SI_OUT"), role == TSingleInstance::ERole::HandedOver ? "handed over"
                                                  : role == TSingleInstance::ERole::Primary  ? "primary"
                                                                                             : "failed");
}

// An ordinary process that holds on until it is killed.
TEST(SingleInstanceChild, DISABLED_PrimaryUntilKilled) {
  EnsureApp();
  TSingleInstance si(qEnvironmentVariable("TALLYO_SI_DIR"));
  auto role = si.Claim({});
  WriteAll(qEnvironmentVariable("TALLYO_SI_OUT"), role == TSingleInstance::ERole::Primary ? "primary" : "other");
  // The process never returns, so it dies while still holding its claim when the parent kills it.
  for (;;) QThread::sleep(1);
}

// A reference process: registers, records the commands it receives, and
// ends when told to close.
TEST(SingleInstanceChild, DISABLED_ReferenceProcess) {
  EnsureApp();
  TRefProcessEntry entry(qEnvironmentVariable("TALLYO_SI_DIR"));
  QByteArray received;
  entry.SetOnCommand([&](ERefCommand c) {
    // Commands are recorded in the order received; Close also ends the event loop so that exec
    // returns and the record is written.
    received += c == ERefCommand::Close ? "close;" : "front;";
    if (c == ERefCommand::Close) QCoreApplication::quit();
  });
  ASSERT_TRUE(entry.Register(qEnvironmentVariable("TALLYO_SI_BOOK"), QStringLiteral("Tallyo - 参照[book]")));
  // The marker file tells the parent that registration is done before it inspects the registry.
  WriteAll(qEnvironmentVariable("TALLYO_SI_OUT") + ".ready", "");
  QCoreApplication::exec();
  WriteAll(qEnvironmentVariable("TALLYO_SI_OUT"), received);
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  QString RuntimeDir() const { return runtime_.filePath("rt"); }
  QString Out() const { return runtime_.filePath("out.txt"); }
  std::unique_ptr<QProcess> StartChild(const QString& test, const QString& workingDir = QString(),
                                       const QString& book = QString(),
                                       const QProcessEnvironment& extra = QProcessEnvironment()) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALLYO_SI_DIR", RuntimeDir());
    env.insert("TALLYO_SI_OUT", Out());
    env.insert("TALLYO_SI_BOOK", book);
    for (const QString& key : extra.keys()) {
      // An empty value removes the variable instead of setting it to empty text.
      if (extra.value(key).isEmpty()) {
        env.remove(key);
      } else {
        env.insert(key, extra.value(key));
      }
    }
    p->setProcessEnvironment(env);
    if (!workingDir.isEmpty()) p->setWorkingDirectory(workingDir);
    // The child's stderr is forwarded, so its gtest failures show in the parent's output.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // gtest runs DISABLED_ tests only with this flag, and the filter selects exactly one of them.
    p->start(SelfPath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=SingleInstanceChild.DISABLED_" + test});
    EXPECT_TRUE(p->waitForStarted());
    return p;
  }
  static QString Read(const QString& path) {
    // A file not written yet reads as empty, so callers can poll for it.
    return QFile::exists(path) ? QString::fromUtf8(ReadAll(path)) : QString();
  }

  TestTempDir runtime_;
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverItsFoldersAndEnds) {
  TSingleInstance primary(RuntimeDir());
  std::vector<RHandOver> received;
  primary.SetOnHandOver([&](const RHandOver& h) { received.push_back(h); });
  ASSERT_EQ(primary.Claim({}), TSingleInstance::ERole::Primary);

  TestTempDir settings;
  // The child runs in a different working directory, which it reports as its settings folder.
  auto child = StartChild("SecondStart", settings.path());
  const qint64 childPid = child->processId();
  // The test waits for both the callback and the child's exit, since either can come first.
  ASSERT_TRUE(Until([&] { return !received.empty() && child->state() == QProcess::NotRunning; }));
  EXPECT_EQ(child->exitCode(), 0);
  EXPECT_EQ(Read(Out()), "handed over");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].miPid, childPid);
  // Canonical paths are compared because the working directory may be reported through a symbolic
  // link.
  EXPECT_EQ(QFileInfo(received[0].msSettingsDir).canonicalFilePath(), QFileInfo(settings.path()).canonicalFilePath());
  EXPECT_EQ(received[0].msProgramPath, kHandingProgram);
}

// A start on another display of the same user is an ordinary process of its
// own; a start on the same display hands over.
TEST_F(SingleInstanceTest, OnlyAStartOnTheSameDisplayHandsOver) {
  TestTempDir userRuntime;
  // TALLYO_SI_DIR is cleared so the child derives its own folder; XDG_RUNTIME_DIR points at the
  // temporary folder and the Wayland and session variables are cleared, leaving DISPLAY to decide
  // the key.
  const auto session = [&](const QString& display) {
    QProcessEnvironment env;
    env.insert("TALLYO_SI_DIR", QString());  // the session's own folder
    env.insert("XDG_RUNTIME_DIR", userRuntime.path());
    env.insert("WAYLAND_DISPLAY", QString());
    env.insert("XDG_SESSION_ID", QString());
    env.insert("DISPLAY", display);
    return env;
  };
  // The folder is built the way the child should derive it for display ":7": the runtime folder,
  // "/tallyo-" and the key for this user and display.
  const QString ownDir = userRuntime.path() + "/tallyo-" +
                         SessionInstanceKey({static_cast<qint64>(::geteuid()), SessionDisplay({}, ":7", {})});
  TSingleInstance primary(ownDir);
  int handOvers = 0;
  primary.SetOnHandOver([&](const RHandOver&) { ++handOvers; });
  ASSERT_EQ(primary.Claim({}), TSingleInstance::ERole::Primary);

  struct Case {
    QString display;
    QString role;
    int handOvers;
  } cases[] = {{":8", "primary", 0}, {":7.0", "handed over", 1}, {":7", "handed over", 2}};
  for (const Case& c : cases) {
    // The previous child's word is removed so it cannot be read as this child's.
    QFile::remove(Out());
    auto child = StartChild("SecondStart", QString(), QString(), session(c.display));
    ASSERT_TRUE(Until([&] { return handOvers == c.handOvers && child->state() == QProcess::NotRunning; }))
        << c.display.toStdString();
    EXPECT_EQ(Read(Out()), c.role) << c.display.toStdString();
  }
}

TEST(SessionInstanceKey, IsTheSameForTheSameUserAndDisplayOnly) {
  // From the labels below, the arguments of SessionDisplay are the Wayland display, the X display
  // and the session id.
  const RSessionIdentity base{1000, SessionDisplay({}, ":0", {})};
  struct Case {
    RSessionIdentity other;
    bool same;
    const char* what;
  } cases[] = {
      {{1000, SessionDisplay({}, ":0", {})}, true, "same user and display"},
      {{1000, SessionDisplay({}, ":0.1", {})}, true, "another screen of the display"},
      {{1001, SessionDisplay({}, ":0", {})}, false, "another user on the display"},
      {{1000, SessionDisplay({}, ":1", {})}, false, "the user on another display"},
      {{1000, SessionDisplay({}, "host:0", {})}, false, "a display of another host"},
      {{1000, SessionDisplay("wayland-0", ":0", {})}, false, "a Wayland session"},
      {{1000, SessionDisplay({}, {}, "3")}, false, "a session without a display"},
      {{1000, SessionDisplay({}, {}, {})}, false, "no session at all"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SessionInstanceKey(c.other) == SessionInstanceKey(base), c.same) << c.what;
  }
  // Once a Wayland display is given, the X display and the session id no longer change the key.
  EXPECT_EQ(SessionInstanceKey({1000, SessionDisplay("wayland-1", {}, "2")}),
            SessionInstanceKey({1000, SessionDisplay("wayland-1", ":5", "9")}))
      << "the Wayland display names the session";
  // Without any display, the session id tells sessions apart.
  EXPECT_NE(SessionInstanceKey({1000, SessionDisplay({}, {}, "2")}),
            SessionInstanceKey({1000, SessionDisplay({}, {}, "3")}));
  const QString key = SessionInstanceKey({1000, SessionDisplay("/run/user/1000/wayland-0", {}, {})});
  // Even a Wayland display given as a full path yields only letters, digits and '-', so the key
  // fits in a folder name.
  EXPECT_TRUE(QRegularExpression("^[0-9A-Za-z-]+$").match(key).hasMatch()) << key.toStdString();
}

TEST(SessionInstanceKey, KeysTheDefaultRuntimeFolder) {
  EXPECT_TRUE(DefaultRuntimeDir().endsWith("/tallyo-" + SessionInstanceKey(CurrentSessionIdentity())));
}

TEST_F(SingleInstanceTest, TheRunOfAProcessThatDiedIsTakenOver) {
  auto child = StartChild("PrimaryUntilKilled");
  ASSERT_TRUE(Until([&] { return !Read(Out()).isEmpty(); }));
  ASSERT_EQ(Read(Out()), "primary");
  child->kill();
  ASSERT_TRUE(child->waitForFinished());

  TSingleInstance next(RuntimeDir());
  std::vector<RHandOver> received;
  next.SetOnHandOver([&](const RHandOver& h) { received.push_back(h); });
  // The dead primary's claim must not block the next one; the second argument, 2000, is passed to
  // Claim.
  ASSERT_EQ(next.Claim({}, 2000), TSingleInstance::ERole::Primary);
  // It listens in its turn.
  QFile::remove(Out());
  auto second = StartChild("SecondStart");
  ASSERT_TRUE(Until([&] { return !received.empty() && second->state() == QProcess::NotRunning; }));
  EXPECT_EQ(Read(Out()), "handed over");
}

TEST_F(SingleInstanceTest, ReferenceProcessesAreFoundBroughtToFrontAndClosed) {
  TestTempDir book;
  // The book folder is registered with a trailing '/', while the lookup below passes it without
  // one.
  auto child = StartChild("ReferenceProcess", QString(), book.path() + "/");
  ASSERT_TRUE(Until([&] { return QFile::exists(Out() + ".ready"); }));

  TRefProcessRegistry registry(RuntimeDir());
  auto list = registry.List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].miPid, child->processId());
  EXPECT_EQ(list[0].msCaption, QStringLiteral("Tallyo - 参照[book]"));
  auto found = registry.FindByFolder(book.path());  // written without the separator
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->miPid, child->processId());
  // The parent of the runtime folder is not a registered book.
  EXPECT_FALSE(registry.FindByFolder(runtime_.path()).has_value());

  EXPECT_TRUE(registry.Send(child->processId(), ERefCommand::BringToFront));
  // CloseAll reports how many processes it told to close.
  EXPECT_EQ(registry.CloseAll(), 1);
  ASSERT_TRUE(child->waitForFinished(30000));
  EXPECT_EQ(child->exitCode(), 0);
  // The child received both commands, in the order they were sent.
  EXPECT_EQ(Read(Out()), "front;close;");
  EXPECT_TRUE(registry.List().empty()) << "the entry goes with its process";
}

TEST_F(SingleInstanceTest, EntriesOfProcessesThatAreGoneAreDropped) {
  QDir().mkpath(RuntimeDir() + "/ref");
  QProcess p;
  p.start("true", {});
  ASSERT_TRUE(p.waitForStarted());
  const qint64 gone = p.processId();
  ASSERT_GT(gone, 0);
  p.waitForFinished();
  // The entry is planted in the registry's own layout: ref/<pid>.ref holding the folder and the
  // caption on separate lines, for a pid whose process has exited.
  const QString stale = RuntimeDir() + "/ref/" + QString::number(gone) + ".ref";
  WriteAll(stale, "/book/\ncaption\n");
  TRefProcessRegistry registry(RuntimeDir());
  EXPECT_TRUE(registry.List().empty());
  // List drops the stale entry and deletes its file as well.
  EXPECT_FALSE(QFile::exists(stale));
  EXPECT_FALSE(registry.Send(gone, ERefCommand::Close));
}

TEST(HandOver, WhatTheRunningProcessDoes) {
  TestTempDir own, other;
  const QString missing = other.filePath("gone");
  struct Case {
    QString folder;
    EHandOverAction action;
  } cases[] = {
      {missing, EHandOverAction::InvalidFolder},       {QString(), EHandOverAction::InvalidFolder},
      {own.path(), EHandOverAction::SameFolder},       {own.path() + "/./", EHandOverAction::SameFolder},
      {other.path(), EHandOverAction::StartReference},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideHandOver({1, c.folder, kHandingProgram}, own.path()), c.action) << c.folder.toStdString();
  }

  ScriptedPrompt prompt;
  RecordingStatus status;
  std::vector<std::pair<QString, QString>> started;
  auto run = [&](const QString& f, const QString& p) { started.push_back({f, p}); };
  // Each of the three calls produces exactly one kind of output: a warning prompt naming the
  // folder, a highlighted status text, or a start with the folder and program path.
  HandleHandOver({1, missing, kHandingProgram}, own.path(), prompt, status, run);
  HandleHandOver({1, own.path(), kHandingProgram}, own.path(), prompt, status, run);
  HandleHandOver({1, other.path(), kHandingProgram}, own.path(), prompt, status, run);
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("無効な作業フォルダです。\r\n[") + missing + "]");
  EXPECT_EQ(prompt.messages()[0].flags & mb::IconMask, mb::IconWarning);
  ASSERT_EQ(status.texts.size(), 1);
  EXPECT_EQ(status.texts[0], QStringLiteral("同一作業フォルダです"));
  EXPECT_EQ(status.styles[0], EStatusStyle::Highlighted);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], std::make_pair(other.path(), kHandingProgram));
}

TEST(HandOver, TextCarriesBothLinesWhole) {
  RHandOver h{4242, QStringLiteral("/home/花子/設定 フォルダ"), kHandingProgram};
  auto back = HandOverFromText(HandOverToText(h));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->miPid, 4242);
  EXPECT_EQ(back->msSettingsDir, h.msSettingsDir);
  EXPECT_EQ(back->msProgramPath, h.msProgramPath);
  // The empty text, a bare header, one with an 'x' line and a FRONT header must all be refused.
  for (const char* bad : {"", "HANDOVER\n", "HANDOVER\nx\n/a\n/b\n", "FRONT\n"}) {
    EXPECT_FALSE(HandOverFromText(bad).has_value()) << bad;
  }
}

TEST(HandOver, CommandLinesOfFurtherProcesses) {
  // "/S" is appended only when the flag is true, and a folder containing a space stays a single
  // argument.
  EXPECT_EQ(RunSelfCommand("/bin/tallyo", "/books/2024/", false, "/home/u"),
            (RProcessStart{"/bin/tallyo", {"/books/2024/"}, "/home/u"}));
  EXPECT_EQ(RunSelfCommand("/bin/tallyo", "/books/my book/", true, "/home/u"),
            (RProcessStart{"/bin/tallyo", {"/books/my book/", "/S"}, "/home/u"}));
  // The reference start passes "/R" and the handing program's path, and runs in the given folder.
  EXPECT_EQ(RunSelfRefCommand("/bin/tallyo", "/home/other", kHandingProgram),
            (RProcessStart{"/bin/tallyo", {"/R", kHandingProgram}, "/home/other"}));
}

}  // namespace
