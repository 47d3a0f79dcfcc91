// A font as the settings file stores it (name, point size, style flags)
// turned into the font a window shows.
#pragma once

#include <QFont>

#include "storage/app_settings.h"

// The designed font with what the setting names: an empty name keeps the
// designed family, a size of 0 the designed size; the style flags are
// always taken.
QFont SettingFont(const RFontSetting& setting, const QFont& designed);
