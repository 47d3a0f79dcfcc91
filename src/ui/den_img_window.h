// The image list of the voucher entry window (TfrmAddDenImgFl): one row per
// image file of the voucher shown, with its state, name and file time; add
// by button or by dropping files from the file manager on the grid or the
// add button, open with the desktop's default application, delete, and copy
// the names. The buttons and the popup menu run the main window's commands
// (AddDenImgFl, OpenDenImgFl, DelDenImgFl, InvDenImgFl, DenImgFlTxtClipCopy)
// through the one command path, which calls the operations below.
//
// Threads: user-interface thread only. The images, the prompt and the status
// are borrowed from the main window and outlive this panel.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/types.h"
#include "core/ui_interfaces.h"
#include "ui/command_id.h"

class QMenu;
class QPushButton;
class QTableWidget;
class TClipHTML;
class TDenImages;
class TOleDrag;

class TfrmAddDenImgFl : public QWidget {
  Q_OBJECT

 public:
  // entry: the voucher the entry window shows (the new-input row for new
  // input); may answer null while there is none.
  TfrmAddDenImgFl(TDenImages& images, IPrompt& prompt, IStatus& status, std::function<RIDDenpyo*()> entry,
                  QWidget* parent = nullptr);

  // The buttons and the popup menu run their commands through the main
  // window's command path; without it they call the operations directly.
  void SetCommandRunner(std::function<void(ECmd)> run) { lfRun = std::move(run); }
  // What picks the files to add (the open dialog unless replaced) and what
  // opens a file (the desktop's default application unless replaced).
  void SetFilePicker(std::function<QStringList(const QString& title)> pick) { lfPick = std::move(pick); }
  void SetFileOpener(std::function<bool(const QString& path)> open) { lfOpen = std::move(open); }

  // Re-reads the image files of the voucher shown.
  void Reload();
  int Count() const;

  // --- the commands -------------------------------------------------------------
  void AddDenImgFSub();                    // the open dialog, then AddFiles
  int AddFiles(const QStringList& paths);  // returns how many were added
  void OpenDenImgFSub();
  void DelDenImgFSub();
  void InvDenImgFSub() {}  // reserved: does nothing
  void DenImgFlTxtClipCpySub(TClipHTML& clip, EDenTxtClipFormat format);
  bool AddEnabled() const;

  QTableWidget* Grid() const { return dgDenImgFl; }
  TOleDrag* OleDrag() const { return lcOleDrag; }
  QPushButton* AddButton() const { return btnAddFl; }

 signals:
  // Files were added or deleted (the voucher list repaints its marks).
  void ImagesChanged();
  // The close button was pressed.
  void CloseRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run(ECmd command);
  QStringList SelectedNames() const;
  void UpdateButtons();

  TDenImages& lcImages;
  IPrompt& lcPrompt;
  IStatus& lcStatus;
  std::function<RIDDenpyo*()> lfEntry;
  std::function<void(ECmd)> lfRun;
  std::function<QStringList(const QString&)> lfPick;
  std::function<bool(const QString&)> lfOpen;

  QTableWidget* dgDenImgFl = nullptr;
  TOleDrag* lcOleDrag = nullptr;  // owned by the grid's viewport
  QPushButton* btnAddFl = nullptr;
  QPushButton* btnOpen = nullptr;
  QPushButton* btnDel = nullptr;
  QPushButton* btnInv = nullptr;
  QPushButton* btnClose = nullptr;
  QMenu* lcPopup = nullptr;
};
