// What a save asks of the keeper of the voucher image files, so that the
// images follow their vouchers without the book knowing how they are kept.
// Every method has a do-nothing default. User-interface thread only; the
// book only borrows the hooks (their owner removes them before it dies).
#pragma once

#include "core/types.h"

class BookImageHooks {
 public:
  virtual ~BookImageHooks() = default;
  // A final (not provisional) save wrote the voucher file of entry, or found
  // it written: its provisional images become confirmed. Not called for a
  // voucher whose file could not be written, so its images stay provisional.
  virtual void VoucherSaved(RIDDenpyo& /*entry*/) {}
  // A deleted entry is about to have its file and image folder moved
  // aside: its provisional images are discarded first.
  virtual void VoucherDeleting(RIDDenpyo& /*entry*/) {}
};
