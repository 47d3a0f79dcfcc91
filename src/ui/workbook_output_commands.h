// The main window's workbook commands (青色申告連係, 仕訳帳, the subsidiary
// books, 家計簿): the checks before output, the period dialog 出力年度 (with
// the accounts of a subsidiary book, remembered while the program runs),
// the output itself with the commands off, progress in the status line and
// Esc, and the action after output (AFTER_CREATE_QZ: the folder, the files
// or a spreadsheet program opened).
//
// Owned by TfrmTallyo, made with it; GUI thread only. The period dialog is
// the frame's child, made at its first use and kept until the program ends.
// It binds its commands in the frame's registry and runs the output with
// the frame as status line, progress and Esc.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "ui/command_id.h"
#include "workbook/cre_qz_hojyo.h"
#include "workbook/qz_output.h"

class TfrmTallyo;
class TfrmCreQZNenki;

class TWorkbookOutputCommands {
 public:
  explicit TWorkbookOutputCommands(TfrmTallyo& frame);
  void BindCommands();
  // The template folder (tests point it elsewhere).
  void SetTemplateFolder(const QString& folder) { templateFolder_ = folder; }
  TfrmCreQZNenki* PeriodDialog() const { return creQZNenki_; }
  // The accounts last chosen for a subsidiary book (empty: none chosen yet).
  const QStringList& RememberedAccounts(EHojyoBook book) const;
  // 出力年度 of the last output (lsNenDo); empty before the first.
  const QString& NenDo() const { return lsNenDo; }

 private:
  void CreQZAOIROExecute();
  void CreQZSHIWAKEExecute();
  // One subsidiary book (CreQZGENKINSUI … CreQZSHIHARAITE) or all six
  // (CreQZHOJYO).
  void CreQZHojyoExecute(ECmd action);
  // The household book: "(総合)" and the input users to choose from.
  void CreQZKakeiboExecute();
  // The period of the first output: the year of the latest voucher, months
  // 1 to 12.
  void DefaultQZPeriod();
  // The period dialog with the action's hint as caption; fillList, when
  // given, fills its selection list. True on 開始.
  bool AskQZPeriod(ECmd action, const std::function<void(TfrmCreQZNenki&)>& fillList);
  // The output dialog's format chosen (kXlFormatXlsx ..) written to the
  // settings (XLXML_2003, XLFILE_FORMAT) for the next output.
  void KeepQZFileFormat(int format);
  // The action after output, when the run was done and left a file.
  void FinishQZCommand(EQZRunResult result, const TQZOutput& output);
  void AfterCreateQZ(int action, const QString& folder, const QStringList& files);

  TfrmTallyo& frame_;
  // 出力年度 and the period of the last output (lsNenDo, lsKisyu, lsKimatsu).
  TfrmCreQZNenki* creQZNenki_ = nullptr;
  QString lsNenDo, lsKisyu, lsKimatsu;
  // The accounts chosen for each subsidiary book, by EHojyoBook (the cash
  // book has none); kept while the program runs, never stored.
  decltype(RHojyoRun::chosen) lcQZKmLst;
  QString templateFolder_ = DefaultTemplateFolder();
};
