/*
 * Completes, prints and saves the vouchers a command made from statement rows. FillOtherSide and
 * SaveMadeVouchers enter each voucher again through TDenpyoOps from its text form, and the entered
 * text is what later saves keep.
 */
#include "cli/made_vouchers.h"

#include "cli/open_book.h"
#include "core/numbers.h"
#include "storage/den_file.h"
#include "vouchers/den_check.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/entry_model.h"

void FillOtherSide(TDenpyoOps& ops, const QList<PIDDenpyo>& made, const QString& other) {
  if (other.isEmpty()) return;
  for (PIDDenpyo e : made) {
    RDenpyo rec = e->mrDp;
    for (RDMeisai& m : rec.mrMsi) {
      for (RKariKashi& side : m.mrK) {
        // Only a blank side carrying an amount gets other; a blank side with amount 0 stays blank.
        if (side.msSKamoku.isEmpty() && side.myKingaku != 0) side.msSKamoku = other;
      }
    }
    TDenID id = e->miDenID;
    ops.EntDenpyo(id, DenpyoToText(rec), {});
  }
}

void PrintMadeVouchers(const QList<PIDDenpyo>& made) {
  for (PIDDenpyo e : made) {
    PrintOut(ListLine(*e));
    for (const RDMeisai& m : e->mrDp.mrMsi) {
      // The leading TAB sets each line under its voucher's list line.
      PrintOut(u'\t' + m.msTekiyo + u'\t' + m.mrK.Debit().msSKamoku + u'\t' + CurrToStr(m.mrK.Debit().myKingaku) +
               u'\t' + m.mrK.Credit().msSKamoku + u'\t' + CurrToStr(m.mrK.Credit().myKingaku));
    }
  }
}

void SaveMadeVouchers(CliBook& cli, TDenpyoOps& ops, const QList<PIDDenpyo>& made, const QString& work) {
  // With no vouchers nothing is checked or saved.
  if (made.isEmpty()) return;
  TBook& book = *cli.book;
  for (PIDDenpyo e : made) {
    RDenForm form = DenRecordForm(e->mrDp, e->mrDp.meDenSyu);
    if (!CheckDenForm(form, book.Accounts(), book.Settings().meKKType, cli.prompt, true).mbOk) {
      // A failed check throws before any file is saved, even when earlier vouchers were already
      // entered.
      throw CliUserError(QStringLiteral("伝票番号 ") + e->mrDp.msDenNo +
                         QStringLiteral(" はチェックを通りません。保存しませんでした。"));
    }
    TDenID id = e->miDenID;
    ops.EntDenpyo(id, DenpyoToText(e->mrDp), {});
  }
  if (book.CheckBeforeSave(0) != idYes) throw CliUserError(QStringLiteral("保存しませんでした。"));
  if (!book.SaveVoucherFiles()) throw CliUserError(QStringLiteral("保存に失敗しました。"));
  // The work files are saved only after the voucher files are saved and only when a work folder
  // was given.
  if (!work.isEmpty()) book.SaveBook(false);
}
