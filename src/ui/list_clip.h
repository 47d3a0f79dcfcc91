// The voucher list's copy and paste through the clipboard (DenpyoTxtClipCopy,
// DenpyoTxtClipPaste): the list's view and selection, the clipboard forms
// of src/exchange/den_clip.h, the status line and the balloons.
//
// User-interface thread; everything is borrowed from the main window.
#pragma once

#include "core/types.h"
#include "core/ui_interfaces.h"

class TClipHTML;
class TDenpyoOps;
class TfrmSubDenList;

// Copies the selected vouchers of the list's view; answers the count.
int DenpyoTxtClipCopy(TfrmSubDenList& list, TDenpyoOps& ops, IStatus& status, TClipHTML& clip,
                      EDenTxtClipFormat format);
// Pastes the vouchers on the clipboard as new ones waiting for check and
// selects them; answers the count entered.
int DenpyoTxtClipPaste(TfrmSubDenList& list, TDenpyoOps& ops, IStatus& status, IPrompt& prompt, const TClipHTML& clip,
                       bool replaceYear);
