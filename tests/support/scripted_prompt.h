// A prompt for tests: records every message with its flags and answers from
// a script (then with the default answer once the script runs out).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>

#include "core/ui_interfaces.h"

struct RecordedMessage {
  QString text;
  int flags = 0;
};

class ScriptedPrompt : public IPrompt {
 public:
  ScriptedPrompt() = default;
  explicit ScriptedPrompt(std::initializer_list<int> answers) : answers_(answers) {}

  int ShowMessage(const QString& text, int flags) override;

  void Answer(int answer) { answers_.push_back(answer); }
  const QVector<RecordedMessage>& messages() const { return messages_; }
  QStringList texts() const;
  void clear() { messages_.clear(); }

 private:
  std::deque<int> answers_;
  QVector<RecordedMessage> messages_;
};

class RecordingProgress : public IProgress {
 public:
  void Start(EProgreStat state, int total) override {
    starts.push_back(state);
    this->total = total;
  }
  void Step(int done) override {
    ++steps;
    if (cancelAfter >= 0 && steps >= cancelAfter) cancelled = true;
  }
  void End(EProgreStat state) override { ends.push_back(state); }
  bool CancelRequested() override { return cancelled; }

  QVector<EProgreStat> starts, ends;
  int total = 0;
  int steps = 0;
  int cancelAfter = -1;  // request Esc after this many steps
  bool cancelled = false;
};
