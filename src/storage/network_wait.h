// The wait for a network folder at start-up: a share that is not connected
// yet is checked once at once and then once a second, thirty times at most,
// while a dialog shows the progress and offers to cancel.
//
// The existence test runs on a thread of its own: asking an unreachable
// server can block for a long time, and the dialog must stay responsive and
// cancellable meanwhile. A test still running when the next check is due is
// not doubled; a test that answers after the wait ended is ignored.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

// Texts of the dialog.
inline const QString kNetWaitMsg = QStringLiteral("ネットワークドライブ接続待機中...");
inline const QString kNetWaitCancelButton = QStringLiteral("キャンセル(&C)");

class TNetPathWait {
 public:
  static constexpr int kSteps = 30;  // checks and progress bar steps
  // Whether the folder is there; may block, runs off the calling thread.
  using TExists = std::function<bool(const QString& path)>;
  static bool FolderExists(const QString& path);

  explicit TNetPathWait(const QString& path, std::chrono::milliseconds interval = std::chrono::seconds(1),
                        TExists exists = &TNetPathWait::FolderExists);
  ~TNetPathWait();
  TNetPathWait(const TNetPathWait&) = delete;
  TNetPathWait& operator=(const TNetPathWait&) = delete;

  // The position of the progress bar (30 - remaining checks).
  void SetOnProgress(std::function<void(int position)> f) { onProgress_ = std::move(f); }
  // Called once when the wait ends: true when the folder appeared.
  void SetOnFinished(std::function<void(bool found)> f) { onFinished_ = std::move(f); }

  void Start();
  void Cancel();  // ends the wait with failure
  bool Running() const { return running_; }

  // Runs the whole wait in a local event loop (the modal dialog's loop) and
  // gives its outcome.
  bool Exec();

 private:
  struct RProbeLine;  // shared with the testing threads
  void Tick();
  void Probe();
  void ProbeAnswered(bool exists);
  void Finish(bool found);

  QString path_;
  TExists exists_;
  QTimer timer_;
  QObject context_;  // receives the answers of the testing threads
  std::shared_ptr<RProbeLine> line_;
  int remaining_ = kSteps;
  bool running_ = false;
  bool probing_ = false;
  std::function<void(int)> onProgress_;
  std::function<void(bool)> onFinished_;
};

// The dialog's whole wait with the usual one-second checks.
bool WaitForNetPath(const QString& path);
