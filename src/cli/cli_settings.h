// The program settings file as tallyo-cli reads it: the file named by
// --settings, else the one the desktop program started in the current
// folder would read ("tallyo.INI", its "%" form first). Read only: the CLI
// never writes the settings. A missing default file gives every default,
// as it does for the desktop program.
#pragma once

#include <QString>
#include <memory>

#include "storage/app_settings.h"

// path: the --settings value, or empty. Throws CliUserError when a named
// file does not exist.
std::unique_ptr<TAppSettings> OpenCliSettings(const QString& path);
