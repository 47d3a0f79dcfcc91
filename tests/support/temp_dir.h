// Test helpers for folders and files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);
// The checker tools shipped beside the project (xmlss-check, xmlss-to-csv).
QString SharedToolPath(const QString& name);
