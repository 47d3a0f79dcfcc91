// The main window's imports through the staging window (TfrmTmpDenLst):
//
// Webブラウザから伝票テキストを取込: the page on the clipboard is split into
// rows and shown with the account remembered for the page; the rows kept
// become vouchers, a card statement whose total matches the open one-line
// voucher replaces that voucher's lines, and the account chosen is
// remembered for the page.
//
// CSVファイルから伝票データを取込: a bank or card statement file is read
// (encoding, heading row, dates and amounts; a file that cannot be read is
// refused whole with the line and column named) and shown with the layout
// and account remembered for its heading row; a file whose heading row or
// roles it cannot tell is shown as it stands for the user to choose them.
// The balance check adds the rows to the account's balance at the
// statement's end and names balances that do not follow in the file; the
// rows the book already holds are marked and unticked. The rows kept
// become vouchers as web paste makes them, and the layout as the window
// shows it is remembered for the heading row.
//
// In both, Shift held ignores what was remembered.
//
// Owned by TfrmTallyo, made with it; GUI thread only. The staging window is
// the frame's child, made at its first use and kept until the program
// ends. It runs with the frame's commands off and updates the frame's
// voucher list, entry and balance windows and status line.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class TfrmTallyo;
class TfrmTmpDenLst;
class QWidget;
struct RWebPasteResult;

class TStagedImport {
 public:
  explicit TStagedImport(TfrmTallyo& frame);
  // The staging window, made at its first use and kept.
  TfrmTmpDenLst& Window();
  // How the CSV import asks for its file (tests replace it): the chosen
  // file's path, empty when cancelled.
  using TFilePick = std::function<QString(QWidget*)>;
  void SetCsvFilePick(TFilePick pick) { csvFilePick_ = std::move(pick); }
  void WebPasteExecute(Qt::KeyboardModifiers mods);
  void CsvImportExecute(Qt::KeyboardModifiers mods);

 private:
  void WebPaste(bool ignoreRemembered);
  void CsvImport(const QString& path, bool ignoreRemembered);
  // The rows kept in the staging window made into vouchers, as web paste
  // makes them; the voucher list, the balances and the status follow.
  RWebPasteResult MakeStagedVouchers(TfrmTmpDenLst& dialog);

  TfrmTallyo& frame_;
  TfrmTmpDenLst* window_ = nullptr;
  TFilePick csvFilePick_;
};
