// The one QApplication of the window tests, created on first use.
#pragma once

class QApplication;

QApplication* EnsureApp();
