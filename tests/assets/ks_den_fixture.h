// The ledger book of KsBookFixture with the voucher operations, for the
// runs that make vouchers from the ledger.
#pragma once

#include "assets/ks_book_fixture.h"
#include "assets/ks_den_create.h"
#include "storage/den_no.h"
#include "support/recording_status.h"
#include "vouchers/denpyo_ops.h"

// Adds a voucher-number file and voucher operations on top of the ledger book, so tests can run
// the depreciation-voucher creation against it. Maker turns each voucher into text and makes it a
// new voucher marked unchecked, in the book's current closing mode; Undo marks a made voucher
// deleted. OpenWithVouchers must come before Maker, Undo, Run or CheckOnly, since all of them go
// through vops_.
class KsDenFixture : public KsBookFixture {
 protected:
  void OpenWithVouchers() {
    vops_.reset();  // it points at the number file replaced below
    Open();
    denNo_ = std::make_unique<TIniDenNo>(den_, prompt_);
    vops_ = std::make_unique<TDenpyoOps>(*book_, prompt_, status_, *denNo_);
  }
  void TearDown() override {
    // Reset before denNo_, because the voucher operations were built on the number file.
    vops_.reset();
    denNo_.reset();
    KsBookFixture::TearDown();
  }
  KSDenMaker Maker() {
    return [this](const RDenpyo& v) {
      return vops_->MakeNewDenpyo(DenpyoToText(v), true, SDLStat{sds未チェック}, book_->KariJimeMode());
    };
  }
  std::function<void(PIDDenpyo)> Undo() {
    return [this](PIDDenpyo e) { vops_->SetDelDenpyo(e); };
  }
  RKSDenRunResult Run(int year = 2025) {
    return CreateKSDenExecute(*book_, year, false, prompt_, rstatus_, Maker(), Undo());
  }
  bool CheckOnly(int year = 2025) {
    // Passing true runs only the check, and just the success flag is kept.
    return CreateKSDenExecute(*book_, year, true, prompt_, rstatus_, Maker(), Undo()).mbOk;
  }
  int CountingVouchers() const {
    int n = 0;
    // Counts live vouchers only: entries still marked as new-input lines, or flagged deleted, add
    // nothing.
    for (const auto& e : book_->Vouchers()) n += !e->msDLStat.has(sds新入力行) && !e->mbDelFlg;
    return n;
  }

  RecordingStatus rstatus_;
  std::unique_ptr<TIniDenNo> denNo_;
  std::unique_ptr<TDenpyoOps> vops_;
};
