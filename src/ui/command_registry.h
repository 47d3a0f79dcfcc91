// The handlers of the commands. Each window's part of the main window binds
// the handlers of its own commands when it is made; the main window runs
// them after the pre-command step (see TfrmTallyo::RunCommand).
//
// GUI thread only. A command has at most one handler; binding a second one
// replaces the first.
#pragma once

#include <QtGlobal>
#include <array>
#include <functional>

#include "ui/command_id.h"

struct RCommandCall {
  Qt::KeyboardModifiers mcModifiers;  // the keys held when the command was chosen
  bool mbChecked = false;             // the check state a check item was turned to
};

using TCommandHandler = std::function<void(const RCommandCall&)>;

class TCommandRegistry {
 public:
  void Bind(ECmd id, TCommandHandler handler) { handlers_[CommandIndex(id)] = std::move(handler); }
  bool Bound(ECmd id) const { return static_cast<bool>(handlers_[CommandIndex(id)]); }
  // Runs the command's handler; false when it has none.
  bool Run(ECmd id, const RCommandCall& call) const {
    const TCommandHandler& handler = handlers_[CommandIndex(id)];
    if (!handler) return false;
    handler(call);
    return true;
  }

 private:
  std::array<TCommandHandler, kCmdCount> handlers_;
};
