// The open book: the voucher list (always ending in the new-input row), the
// fixed-asset ledger list, the balance users and lists, and the book flags.
// Outside reference mode it keeps recovery copies (recovery_copies.h) of the
// vouchers and ledger items changed but not yet saved, and offers the
// copies a run that died left behind.
// The main window owns one; tallyo-cli and the tests use it directly. It
// talks to the user only through the injected prompt, status and progress,
// and to the windows through BookObserver.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "accounts/kamoku_load.h"
#include "accounts/kamoku_lst.h"
#include "balances/balance_lists.h"
#include "book/image_hooks.h"
#include "book/name_pool.h"
#include "core/encoding.h"
#include "core/types.h"
#include "core/ui_interfaces.h"
#include "storage/book_settings.h"

// What the book needs from the windows it would touch. Every method has a
// do-nothing default so that headless callers need not care.
class BookObserver {
 public:
  virtual ~BookObserver() = default;
  // The voucher list changed shape (rows added, removed, reordered).
  virtual void VoucherListChanged() {}
  // The balances changed; the current balance list re-evaluates.
  virtual void BalancesChanged() {}
  // A save or rebuild wants the unfinished edit of the entry window settled
  // (entered unchecked). Returns false when the edit could not be settled.
  virtual bool SettleUnfinishedEdit() { return true; }
  // The check before saving found an unfinished voucher or ledger item:
  // open it for the user to finish.
  virtual void ShowUnfinishedVoucher(RIDDenpyo&) {}
  virtual void ShowUnfinishedLedgerItem(RKsis&) {}
  // The check before saving was stopped at the capital question: the
  // voucher list comes to the front.
  virtual void ShowVoucherList() {}
  // A save wrote the book: the windows' settings are written with it.
  virtual void WriteWindowSettings() {}
  // The folder watch is to be stopped around a save or rebuild.
  virtual void SuspendFolderWatch() {}
  virtual void ResumeFolderWatch() {}
};

// A result the program cannot go on from: the caller shows the message,
// then the product name + "を強制終了します", and ends.
struct RBookResult {
  bool mbOk = true;
  QString msFatal;
  static RBookResult Fatal(const QString& message) { return {false, message}; }
};

struct RBookFolders {
  QString msDenpyoDir;  // voucher folder
  QString msWorkDir;    // work folder
  bool mbRefMode = false;
};

class TBookLock;
class TIniDenNo;
class TRecoveryCopies;
struct RRecoveryCopy;

// The question put at start when a run left unsaved vouchers behind.
QString RecoveryQuestion(int count);

class TBook {
 public:
  TBook(IPrompt& prompt, IStatus& status, IProgress& progress, TKamokuLst& accounts = KamokuLst(),
        KamokuAiteMap& aite = KamokuAiteLst());
  ~TBook();

  // --- set-up -------------------------------------------------------------
  void SetFolders(const RBookFolders& folders);
  const RBookFolders& Folders() const { return folders_; }
  bool RefMode() const { return folders_.mbRefMode; }
  void SetInputUserName(const QString& name);
  const QString& InputUserName() const { return inputUser_; }
  // Each user's view of the account list ("NFUSE", "KUSE", "ORD_KAMOKULST").
  void SetKamokuUserStrs(const RKamokuUserStrs& strs) { userStrs_ = strs; }
  void SetObserver(BookObserver* observer) { observer_ = observer ? observer : &nullObserver_; }
  // The opening-balance check run before a save: returns the mismatch
  // message, or an empty text when the balances agree. A mismatch is shown
  // as a warning that waits, then the save asks whether to go on.
  void SetOpeningBalanceCheck(std::function<QString()> check) { openingCheck_ = std::move(check); }

  // --- loading ------------------------------------------------------------
  RBookResult OpenBook(bool firstRun, bool rebuild);
  // Reads a voucher list file into list. True when there is no file
  // (nothing read); false when it was read. damage is set, naming the file
  // and the line, when it cannot be used (too large, unreadable, cut short,
  // a line that is not a list line or names no voucher file of the
  // folder); list may then hold part of it. The entries' texts refer to the
  // file's text, which this book keeps: the entries must not outlive the
  // book.
  bool ReadDenLstFile(const QString& path, std::vector<std::unique_ptr<RIDDenpyo>>& list, int tag, bool past,
                      ETextEncoding encoding, QString& damage);
  // Why the voucher list read does not match the voucher files of the
  // folder (folderFiles: the folder's file names), or empty when it does.
  QString ListFolderMismatch(const QStringList& folderFiles) const;
  void RefreshListColumns(RIDDenpyo& entry);
  void EnsureNewInputRow(bool keepEditState = true);
  // The 作業ファイルの再構築 command. False when the user said no or the
  // load failed (fatal then holds the message).
  bool RebuildWorkFiles(bool ask, RBookResult* result = nullptr);
  void ClearWorkFiles(bool provisional, bool allUsers);
  // The 残高の再計算 command; false when stopped with Esc.
  bool RecalcGenZanExecute();
  // The steps after a load that need no window; may rebuild the work files.
  RBookResult PostLoad();

  // --- saving -------------------------------------------------------------
  // purpose: 0 saving, 1 workbook files, 2 ledger vouchers, 3 bad-debt
  // allowance vouchers. Answers idYes to go on, idNo to stop.
  int CheckBeforeSave(int purpose, const QString& ledgerYear = QString());
  // The work files are put in place holding the work folder's lock
  // (kWorkLockName); a save that cannot have it within the wait (15 s
  // unless set) writes nothing there and says so. Under the lock, the
  // temporary files a killed save left in the work folder are removed.
  // Every save first takes the book's lock (LockForSave).
  bool SaveBook(bool provisional);
  void SetWorkLockWait(std::chrono::milliseconds wait) { workLockWait_ = wait; }
  // The 全て保存 command.
  bool WriteDataExecute();
  // Writes the changed voucher and ledger item files and moves deleted ones
  // aside, leaving every work folder alone: a headless change to a book
  // whose work files are kept elsewhere (they are rebuilt from the voucher
  // folder there).
  // False, with the message shown, when a file could not be written (or
  // the book's lock not had).
  bool SaveVoucherFiles();
  // How long a save waits for the book's lock another process holds.
  static constexpr std::chrono::seconds kSaveLockWait{30};

  // --- recovery copies -------------------------------------------------------
  // At start, after the load (the desktop program's; headless callers that
  // change a book do without): from now on this book keeps recovery copies.
  // First, when runs of this user on this computer died leaving copies,
  // asks RecoveryQuestion (Yes/No). Yes puts them back in the lists as
  // committed and unsaved, in the order they were committed: an entry of
  // the same file takes the copy's content; a voucher without a file (or
  // whose file is gone) is added with its number, unless that number is
  // taken meanwhile — by the same voucher, saved before the run died (it is
  // then skipped), or by another (a new number is drawn from denNo). No
  // discards the copies; any other answer leaves them for the next start.
  // Answers the number of entries put back. Nothing in reference mode.
  int StartRecoveryCopies(TIniDenNo& denNo);
  // Once started: brings the recovery copies in step with the lists: every
  // voucher and ledger item committed (entered, entered unchecked, made
  // invalid) and not yet saved has its copy, written anew when it changed;
  // the others have none. Runs with every SetModified and after a save; a
  // book closed in order leaves no copies behind. False when a copy could
  // not be written (the status line says so, once).
  bool KeepRecoveryCopies();

  // --- the lists ------------------------------------------------------------
  std::vector<std::unique_ptr<RIDDenpyo>>& Vouchers() { return vouchers_; }
  const std::vector<std::unique_ptr<RIDDenpyo>>& Vouchers() const { return vouchers_; }
  RIDDenpyo& NewInputRow();
  std::vector<std::unique_ptr<RKsis>>& LedgerItems() { return ledger_; }
  std::vector<std::unique_ptr<RIDDenpyo>>& SetAside() { return setAside_; }
  TBalanceLists& Balances() { return balances_; }
  const TBalanceLists& Balances() const { return balances_; }
  TKamokuLst& Accounts() { return accounts_; }
  // The counterparty names of the accounts (入金先, 支払先), by
  // KamokuAiteKey; filled when the account file is loaded.
  const KamokuAiteMap& AiteMap() const { return aite_; }
  const RBookSettings& Settings() const { return settings_; }
  // The settings window changed the book's settings (red vouchers): the
  // open book goes on with them.
  void SetSettings(const RBookSettings& settings) { settings_ = settings; }
  TDenID NextDenID() { return ++denIdCounter_; }
  // Reads the entry's voucher file when it has not been read yet.
  bool EnsureRead(RIDDenpyo& entry);
  // May this voucher still be changed (deleted, edited)?
  bool IsCanDeleteDenpyo(RIDDenpyo& entry);
  bool IsLI_CanDeleteDenpyo(const RIDDenpyo& entry) const;

  // --- flags ----------------------------------------------------------------
  bool Modified() const { return modified_; }
  // Also brings the recovery copies in step (KeepRecoveryCopies).
  void SetModified(bool on = true);
  bool NeedsOpeningBalances() const { return needsOpening_; }
  // Set when no voucher counts any more; cleared once the opening vouchers
  // are made.
  void SetNeedsOpeningBalances(bool on) { needsOpening_ = on; }
  bool OlderListForm() const { return olderListForm_; }
  bool FullListRead() const { return fullListRead_; }
  bool KariJimeMode() const { return balances_.KariJimeMode(); }
  void SetKariJimeMode(bool on) { balances_.SetKariJimeMode(on); }
  bool ClearWorkFilesAtClose() const { return clearAtClose_; }
  void SetClearWorkFilesAtClose(bool on) { clearAtClose_ = on; }
  bool BalancesStale() const { return balancesStale_; }
  bool ImagesCopied() const { return imagesCopied_; }
  void SetImagesCopied(bool on) { imagesCopied_ = on; }
  // The keeper of the voucher image files (null: none).
  void SetImageHooks(BookImageHooks* hooks) { imageHooks_ = hooks ? hooks : &nullImageHooks_; }

 private:
  RBookResult LoadAccounts(bool firstRun);
  // Reads the balance users and balance files of the work folder. Returns
  // why they cannot be used (naming the file and line), or empty.
  QString LoadBalanceFiles();
  // Reads every voucher file; ledgerFiles takes the folder's ledger item
  // files, found in the same pass.
  void RebuildFromVoucherFolder(bool atStartup, QStringList& ledgerFiles);
  void AddToBalances(RIDDenpyo& entry);
  // The book's part of taking a voucher list line: id, flags and states.
  // Reads only the folders, so the list's reading threads may call it.
  void AdoptListEntry(RIDDenpyo& entry, int tag, TDenID id, TNamePool& pool) const;
  void LoadLedgerItems(const QStringList& files);
  // Removes what killed writers of this program left beside the book: the
  // temporary files (names: the voucher folder's "*.TMP" files) of its
  // voucher, item and data files, and those of the carry-forward marker
  // beside the voucher folder. Never in reference mode.
  void RemoveAbandonedTempFilesOf(const QStringList& names) const;
  // Reads the voucher files of the first count entries not read yet, on
  // every core, and calls then(i) for each entry in list order on this
  // thread once it is read; false from then stops the reading (and is
  // returned).
  bool ReadEachVoucher(int count, const QSet<QString>* imageFolders, const std::function<bool(int)>& then);
  void RequireNewInputRow(const QString& code) const;
  // Position of the account a voucher names, sharing the list's copy of the
  // name; -1 when unlisted.
  int ResolveAccount(QString& name);
  // The same without adding an unlisted name anywhere: reads only the
  // account list, so threads reading vouchers may call it.
  int ShareAccountName(QString& name) const;
  // Shares a freshly read voucher's names: accounts with the account list's
  // copies, other names through pool (a reading thread's own).
  void ShareNames(RDenpyo& voucher, TNamePool& pool) const;
  bool EscPressed();
  // The book's lock (book_lock.h) for a save, into lock: none needed in a
  // process that holds a book's lock already (a command, a carry-forward),
  // else waited for up to kSaveLockWait, the wait on the status line, the
  // user's input processed (the progress's Step) and Esc giving up. False,
  // the refusal shown, when another process keeps it; where no lock file
  // can be made at all the save goes on without one.
  bool LockForSave(std::unique_ptr<TBookLock>& lock);
  bool WriteWorkFiles(bool provisional, QString& failedPath, QString& error, bool& escaped);
  bool WriteVoucherEntry(RIDDenpyo& entry, QString& failedPath, QString& error);
  bool SaveLedgerItems(QString& failedPath, QString& error, bool& escaped);
  void MoveDeletedAside(RIDDenpyo& entry);
  QString WorkPath(const QString& name) const;
  TRecoveryCopies& Recovery();
  // Keeps one copy by name when its bytes changed; seen takes what is kept.
  bool KeepCopy(const QString& name, const RRecoveryCopy& copy, std::map<QString, QByteArray>& seen);
  bool RestoreVoucher(const RRecoveryCopy& copy, TIniDenNo& denNo);
  bool RestoreLedgerItem(const RRecoveryCopy& copy);

  IPrompt& prompt_;
  IStatus& status_;
  IProgress& progress_;
  TKamokuLst& accounts_;
  KamokuAiteMap& aite_;
  BookObserver nullObserver_;
  BookObserver* observer_ = &nullObserver_;
  BookImageHooks nullImageHooks_;
  BookImageHooks* imageHooks_ = &nullImageHooks_;
  std::function<QString()> openingCheck_;

  RBookFolders folders_;
  RBookSettings settings_;
  RKamokuUserStrs userStrs_;
  QString inputUser_;
  TBalanceLists balances_;
  std::vector<std::unique_ptr<RIDDenpyo>> vouchers_;
  std::vector<std::unique_ptr<RIDDenpyo>> setAside_;
  std::vector<std::unique_ptr<RKsis>> ledger_;
  TDenID denIdCounter_ = 0;
  TNamePool names_;

  bool modified_ = false;
  bool needsOpening_ = false;
  bool olderListForm_ = false;
  bool fullListRead_ = false;
  bool balancesRead_ = false;
  bool balancesStale_ = false;  // a recalculation was stopped midway
  bool clearAtClose_ = false;
  bool imagesCopied_ = false;
  std::chrono::milliseconds workLockWait_{15000};
  TDateTime latestRefDate_ = 0;
  QString latestRefFile_;
  QString loadStatus_;  // the status text the load leaves behind
  // Texts of the voucher list files read, which list entries refer to.
  std::vector<QString> listTexts_;
  std::unique_ptr<TRecoveryCopies> recovery_;
  std::map<QString, QByteArray> keptCopies_;  // copy name -> hash of what it holds
  bool keepRecovery_ = false;
  bool recoveryFailShown_ = false;
};
