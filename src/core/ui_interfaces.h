// What the book needs from the user's side, injected so that every rule of
// the book runs without a window: the program's one message box, the status
// line and the progress of long work with its Esc.
#pragma once

#include <QString>

#include "core/types.h"

// Flags of the message box, in the usual message-box form.
namespace mb {
constexpr int OK = 0x00;
constexpr int OKCancel = 0x01;
constexpr int YesNoCancel = 0x03;
constexpr int YesNo = 0x04;
constexpr int ButtonMask = 0x0F;
constexpr int IconError = 0x10;
constexpr int IconWarning = 0x30;
constexpr int IconInformation = 0x40;
constexpr int IconMask = 0x70;
constexpr int NonModal = 0x80;
constexpr int DefButton2 = 0x100;
}  // namespace mb

// Answers of the message box.
enum EMsgAnswer : int {
  idOK = 1,
  idCancel = 2,
  idYes = 6,
  idNo = 7,
  idClosed = 8,
};

class IPrompt {
 public:
  virtual ~IPrompt() = default;
  // Shows text with the given flags and returns the answer (1, 2, 6, 7, 8).
  virtual int ShowMessage(const QString& text, int flags) = 0;
};

enum class EStatusStyle { Normal, Highlighted, Error };

class IStatus {
 public:
  virtual ~IStatus() = default;
  virtual void ShowStatus(const QString& text, EStatusStyle style) = 0;
  virtual void ClearStatus() = 0;
};

class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void Start(EProgreStat state, int total) = 0;
  // Reports one more item and lets the user's pending input be processed.
  virtual void Step(int done) = 0;
  virtual void End(EProgreStat state) = 0;
  // True once the user pressed Esc during the current long operation.
  virtual bool CancelRequested() = 0;
};

// Implementations that do nothing: the answer of a question is its default
// (OK, or Yes for Yes/No questions).
class NullPrompt : public IPrompt {
 public:
  int ShowMessage(const QString& text, int flags) override;
};
class NullStatus : public IStatus {
 public:
  void ShowStatus(const QString&, EStatusStyle) override {}
  void ClearStatus() override {}
};
class NullProgress : public IProgress {
 public:
  void Start(EProgreStat, int) override {}
  void Step(int) override {}
  void End(EProgreStat) override {}
  bool CancelRequested() override { return false; }
};

// The default answer of a message box with these flags.
int DefaultAnswer(int flags);
