// Base of the docked child windows: their default and current placement and
// the passing of every key to the frame, so that its shortcuts and the Esc of
// long operations work whichever child window has the focus.
#pragma once

#include <QSize>
#include <QWidget>

#include "core/types.h"

class QKeyEvent;

// The frame's side of the key passing.
class IFormKeys {
 public:
  virtual ~IFormKeys() = default;
  // Return true to swallow the key.
  virtual bool FormKeyDown(QWidget* sender, QKeyEvent* event) = 0;
  virtual bool FormKeyUp(QWidget* sender, QKeyEvent* event) = 0;
};

class TTallyoSubForm : public QWidget {
  Q_OBJECT

 public:
  explicit TTallyoSubForm(QWidget* parent = nullptr);

  // Default position and size of the window, in the frame's work space.
  virtual void GetDefWinPos(int& top, int& left, int& width, int& height) const = 0;
  // The default placement; normal state unless a window overrides it.
  virtual RWinStat DefWinStat() const;

  // The current placement. When the window sits in a sub-window of a
  // multiple-document area, the placement is that sub-window's.
  RWinStat WinStat() const;
  void SetWinStat(const RWinStat& stat);

  void SetFormKeys(IFormKeys* frame) { lcFormKeys = frame; }
  IFormKeys* FormKeys() const { return lcFormKeys; }

  // Called by the key preview before the focused control sees the key, then
  // the key goes on to the frame. Return true to swallow it.
  virtual bool SubFormKeyDown(QKeyEvent* event);
  virtual bool SubFormKeyUp(QKeyEvent* event);
  // The whole preview step: own handling, then the frame's.
  bool PreviewKey(QKeyEvent* event);

 protected:
  QWidget* PlacementWidget() const;

 private:
  IFormKeys* lcFormKeys = nullptr;
};

// Default placements and the smallest sizes of the four child windows.
struct RSubFormDefault {
  RWinStat mrPlacement;
  QSize mrSmallest;
};
// Window states of RWinStat.
constexpr int kWinStateNormal = 0;
constexpr int kWinStateMinimized = 1;
constexpr int kWinStateMaximized = 2;

// The designed placements fill the main window at its designed size
// (kMainWindowDesignedSize), which suits a 1366x768 screen: the list shows
// several rows and the entry window its grid with the input-assist panel.
inline constexpr RSubFormDefault kDenListDefault{{kWinStateNormal, 0, 0, 988, 250}, {590, 100}};
inline constexpr RSubFormDefault kDenpyoDefault{{kWinStateNormal, 250, 0, 620, 380}, {431, 230}};
inline constexpr RSubFormDefault kGenZanListDefault{{kWinStateNormal, 250, 620, 368, 380}, {250, 90}};
inline constexpr RSubFormDefault kKoteiShisanDefault{{kWinStateMinimized, 0, 0, 800, 400}, {800, 400}};
