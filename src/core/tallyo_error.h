// The program's own exception: a broken internal invariant, never a user
// error. Its text is "[" + unit + "]なんかすっげーえらー#" + code.
#pragma once

#include <QString>
#include <stdexcept>

class ETallyoError : public std::runtime_error {
 public:
  ETallyoError(const QString& unit, const QString& code);
  explicit ETallyoError(const QString& message);
  QString message() const { return QString::fromUtf8(what()); }
};
