// Recovery copies: the vouchers and ledger items committed but not yet
// saved, kept in the work folder as they are committed, so that a crash or
// a kill loses nothing that was typed.
//
// Layout: the folder "RECOVERY" of the work folder holds one folder per run
// of the program that kept copies, named owner key, "-", the run's start
// (ms since the epoch, 13 digits) and "-", the process id. The owner key
// stands for the logon user and the computer, so that the people sharing a
// work folder each get back only their own. A run folder holds
// "RUN.LOCK", a lock held for the whole run (a run that died leaves it to
// be taken over at once), and one file per kept entry, written whole or
// not at all: "D<id>.txt" for a voucher, "K<id>.txt" for a ledger item.
//
// A copy file: the line "TALLYO RECOVERY 1", lines "key=value" (kind,
// file, invalid, unchecked, karijime, seq), an empty line, then the text of
// the voucher or item file.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>
#include <vector>

inline const QString kRecoveryFolderName = QStringLiteral("RECOVERY");
inline const QString kRecoveryRunLockName = QStringLiteral("RUN.LOCK");

// What a copy keeps of its entry.
struct RRecoveryCopy {
  bool mbLedger = false;     // a ledger item, else a voucher
  QString msFName;           // its file in the voucher folder; empty for a new one
  bool mbInvFlg = false;     // made invalid
  bool mbUnchecked = false;  // entered unchecked
  bool mbKariJime = false;   // part of the provisional closing
  qint64 miSeq = 0;          // order of writing within its run
  QString msText;            // the voucher or item file text
};

QByteArray RecoveryCopyToBytes(const RRecoveryCopy& copy);
// None (false) when the bytes are not a copy.
bool RecoveryCopyFromBytes(const QByteArray& bytes, RRecoveryCopy& copy);

// The owner key of the logon user on this computer.
QString RecoveryOwnerKey();
// The owner key of a user on a computer: letters and digits only.
QString RecoveryOwnerKey(const QString& user, const QString& computer);

// The copies of one run, and the runs of the same owner that died.
class TRecoveryCopies {
 public:
  TRecoveryCopies(const QString& workDir, const QString& ownerKey = RecoveryOwnerKey());
  // A run ended in order leaves nothing behind.
  ~TRecoveryCopies();
  TRecoveryCopies(const TRecoveryCopies&) = delete;
  TRecoveryCopies& operator=(const TRecoveryCopies&) = delete;

  const QString& WorkDir() const { return workDir_; }
  // Writes (replaces) the copy named name ("D12.txt"); the run folder is
  // made on the first write. False with error set when it could not be
  // written.
  bool Write(const QString& name, RRecoveryCopy copy, QString& error);
  void Remove(const QString& name);
  // Removes this run's copies and folder; the next Write starts a new one.
  void EndRun();
  // The copies of this owner's runs that died, oldest run first and in the
  // order they were written; their runs stay locked by this object until
  // DiscardDeadRuns or ReleaseDeadRuns.
  std::vector<RRecoveryCopy> TakeDeadRuns();
  // Removes the runs taken.
  void DiscardDeadRuns();
  // Leaves the runs taken in place for a later start.
  void ReleaseDeadRuns();

 private:
  struct RDeadRun {
    QString msDir;
    std::unique_ptr<QLockFile> lock;
  };
  bool EnsureRun(QString& error);
  QString RunPath(const QString& name) const;

  QString workDir_;
  QString ownerKey_;
  QString runDir_;
  std::unique_ptr<QLockFile> runLock_;
  qint64 seq_ = 0;
  std::vector<RDeadRun> deadRuns_;
};
