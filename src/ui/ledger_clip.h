// The fixed-asset ledger's copy and paste through the clipboard
// (DaichoTxtClipCopy, DaichoTxtClipPaste): the ledger window's view and
// selection, the clipboard forms of src/exchange/ks_clip.h, the status line
// and the balloons.
//
// User-interface thread; everything is borrowed from the main window.
#pragma once

#include "core/types.h"
#include "core/ui_interfaces.h"

class TClipHTML;
class TfrmSubKoteiShisan;

// Copies the selected items of the ledger's view; answers the count.
int DaichoTxtClipCopy(TfrmSubKoteiShisan& ledger, IStatus& status, TClipHTML& clip, EDenTxtClipFormat format);
// Pastes the items on the clipboard into the ledger's empty entries as new
// items waiting for check and selects them; answers the count entered.
int DaichoTxtClipPaste(TfrmSubKoteiShisan& ledger, IStatus& status, IPrompt& prompt, const TClipHTML& clip);
