/*
 * Records each message, then answers with the front of the script or, once the script is empty,
 * DefaultAnswer for its flags.
 */
#include "support/scripted_prompt.h"

int ScriptedPrompt::ShowMessage(const QString& text, int flags) {
  messages_.push_back({text, flags});
  if (answers_.empty()) return DefaultAnswer(flags);
  int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

QStringList ScriptedPrompt::texts() const {
  QStringList out;
  for (const auto& m : messages_) out << m.text;
  return out;
}
