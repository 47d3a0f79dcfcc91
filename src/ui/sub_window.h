// The child windows of the main window, by their index in the window menu,
// in the arrays of the main window and in the settings keys.
#pragma once

enum ESubWindow { eswNone = -1, eswDenList = 0, eswDenpyo = 1, eswGenZanList = 2, eswKoteiShisan = 3 };
constexpr int kSubWindowCount = 4;
