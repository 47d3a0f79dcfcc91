/*
 * Copies the designed font and lays the setting over it; FontStyleFlags answers bold, italic,
 * underline and strike-out in that order, and each replaces the designed value.
 */
#include "ui/font_setting.h"

QFont SettingFont(const RFontSetting& setting, const QFont& designed) {
  QFont font = designed;
  if (!setting.msName.isEmpty()) font.setFamily(setting.msName);
  if (setting.miSize > 0) font.setPointSize(setting.miSize);
  const std::array<bool, 4> flags = FontStyleFlags(setting.msStyle);
  font.setBold(flags[0]);
  font.setItalic(flags[1]);
  font.setUnderline(flags[2]);
  font.setStrikeOut(flags[3]);
  return font;
}
