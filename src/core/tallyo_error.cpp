/*
 * Builds ETallyoError's text from a unit and code, or uses a given message unchanged.
 */
#include "core/tallyo_error.h"

ETallyoError::ETallyoError(const QString& unit, const QString& code)
    : std::runtime_error((QStringLiteral("[") + unit + QStringLiteral("]なんかすっげーえらー#") + code).toStdString()) {
}

ETallyoError::ETallyoError(const QString& message) : std::runtime_error(message.toStdString()) {}
