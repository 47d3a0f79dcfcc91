/*
 * Creates, places and runs the balloon windows behind ShowBllonMsg. ResolveBllonOwner picks the
 * window a balloon belongs to and the control it points at. The constructor builds the label and
 * all five buttons, then sizes and shapes the window with the bllon_rules helpers. A modal balloon
 * runs exec and answers with the chosen button's code. A non-modal one returns 8 at once and stays
 * shown until the next click or key anywhere closes it; at most one exists, held in gCurrentBllon,
 * while modal ones stack in gModalBllons, innermost last.
 */
#include "ui/bllon_msg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "core/tallyo_error.h"
#include "core/ui_interfaces.h"

namespace {

QPointer<QWidget> gMainWindow;
QPointer<TfrmBllonMsg> gCurrentBllon;
// Modal balloons in the order they were opened; an entry whose balloon was destroyed meanwhile
// reads as null until ShowingModalBllon drops it.
QList<QPointer<TfrmBllonMsg>> gModalBllons;

// The number of parent levels ResolveBllonOwner climbs from a control: a control whose window lies
// six or more levels up throws.
constexpr int kOwnerSearchDepth = 5;

bool IsModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr: return true;
    default: return false;
  }
}

// Closes the non-modal balloon at the next mouse press or key press anywhere
// in the program. The event itself goes on to its receiver, so a click
// outside the balloon still lands on whatever lies under the pointer.
class TBllonCloser : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: CloseCurrentBllon(); break;
      case QEvent::KeyPress:
        if (!IsModifierKey(static_cast<QKeyEvent*>(event)->key())) CloseCurrentBllon();
        break;
      default: break;
    }
    return false;
  }
};

TBllonCloser* Closer() {
  static TBllonCloser* closer = new TBllonCloser(qApp);
  return closer;
}

QStringList TextLines(const QString& text) {
  QString t = text;
  // CR LF is replaced before a lone CR, or each CR LF would become two breaks and an empty line.
  // Example: "a\r\nb\rc" gives a, b and c.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  return t.split(u'\n');
}

int MaxBllonWidth(const QWidget* near) {
  const QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
  // Leaves 20 pixels of the available screen width free but never goes below the design width;
  // with no screen at all, the cap is 4000.
  return screen ? std::max(kBllonDesignWidth, screen->availableGeometry().width() - 20) : 4000;
}

}  // namespace

void SetBllonMainWindow(QWidget* mainWindow) { gMainWindow = mainWindow; }

TfrmBllonMsg* CurrentBllon() { return gCurrentBllon.data(); }

TfrmBllonMsg* ShowingModalBllon() {
  while (!gModalBllons.isEmpty() && gModalBllons.last().isNull()) gModalBllons.removeLast();
  return gModalBllons.isEmpty() ? nullptr : gModalBllons.last().data();
}

void CloseCurrentBllon() {
  if (gCurrentBllon.isNull()) return;
  TfrmBllonMsg* bllon = gCurrentBllon.data();
  gCurrentBllon.clear();
  qApp->removeEventFilter(Closer());
  bllon->hide();
  // deleteLater, because this can run inside the application event filter while the event is still
  // being delivered.
  bllon->deleteLater();
}

RBllonOwner ResolveBllonOwner(QWidget* owner) {
  if (!owner) throw ETallyoError(QStringLiteral("frmBllonMsg"), QStringLiteral("001"));
  RBllonOwner result;
  if (owner->isWindow()) {
    result.mcOwningWindow = owner;
    return result;
  }
  result.mcControl = owner;
  // While the main window is visible, it owns every balloon for a control, even a control inside
  // another window.
  if (gMainWindow && gMainWindow->isVisible()) {
    result.mcOwningWindow = gMainWindow.data();
    return result;
  }
  QWidget* parent = owner->parentWidget();
  for (int level = 0; parent && level < kOwnerSearchDepth; ++level, parent = parent->parentWidget()) {
    if (parent->isWindow()) {
      result.mcOwningWindow = parent;
      return result;
    }
  }
  throw ETallyoError(QStringLiteral("frmBllonMsg"), QStringLiteral("002"));
}

TfrmBllonMsg::TfrmBllonMsg(QWidget* owningWindow, QWidget* control, const QString& text, const RMBOpt& opt)
    : QDialog(owningWindow),
      FText(TrimBllonText(text)),
      FControl(control),
      lcOwningWindow(owningWindow),
      lrMBOpt(opt),
      lbModal(!IsNonModalOpt(opt)) {
  // Modal: a frameless dialog that blocks its window. Non-modal: a frameless tool window kept on
  // top that takes no focus, so typing stays in the control it points at.
  if (lbModal) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    // The balloon itself holds the focus, so that no button is preselected
    // and Enter or Space answer nothing until a button is chosen.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
  } else {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
  }
  QFont windowFont = TextFont();
  windowFont.setPixelSize(kBllonWindowPixelSize);
  setFont(windowFont);
  setMinimumWidth(kBllonDesignWidth);

  lcLabel = new QLabel(this);
  lcLabel->setFont(TextFont());
  lcLabel->setAlignment(Qt::AlignCenter);
  lcLabel->setWordWrap(true);
  lcLabel->setTextFormat(Qt::PlainText);
  lcLabel->setText(FText);
  QPalette pal = lcLabel->palette();
  pal.setColor(QPalette::WindowText, BllonTextColor(lrMBOpt, palette().color(QPalette::WindowText)));
  lcLabel->setPalette(pal);
  if (BllonTextIsBold(lrMBOpt)) {
    QFont bold = lcLabel->font();
    bold.setBold(true);
    lcLabel->setFont(bold);
  }
  CreateButtons();
  ShowCtlBllon();
}

QFont TfrmBllonMsg::TextFont() const {
  QFont f = font();
  f.setFamilies({QStringLiteral("游ゴシック"), QStringLiteral("Yu Gothic"), QStringLiteral("Noto Sans CJK JP"),
                 QStringLiteral("Noto Sans JP")});
  f.setPixelSize(kBllonTextPixelSize);
  f.setBold(false);
  return f;
}

void TfrmBllonMsg::CreateButtons() {
  // All five buttons are created hidden, so lcBtnLst is indexed by EBllonButton. Only those of the
  // message type are then shown, each ending the balloon with its answer code. An unknown type
  // shows none.
  for (int i = sb3Left; i <= sb2Right; ++i) {
    auto* button = new QPushButton(this);
    button->setFont(TextFont());
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::TabFocus);  // no button is preselected
    button->hide();
    lcBtnLst.append(button);
  }
  for (const RBllonButton& b : BllonButtonsFor(lrMBOpt.miType)) {
    QPushButton* button = lcBtnLst[b.meButton];
    button->setText(b.msCaption);
    button->show();
    const int answer = b.miResult;
    connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
  }
}

void TfrmBllonMsg::keyPressEvent(QKeyEvent* event) {
  const QList<QPushButton*> shown = VisibleButtons();
  auto press = [&shown](int index) {
    if (index < 0 || index >= shown.size()) return false;
    shown[index]->click();
    return true;
  };
  auto captioned = [&shown](const QString& accessKey) {
    for (int i = 0; i < shown.size(); ++i) {
      if (shown[i]->text().contains(accessKey)) return i;
    }
    return -1;
  };
  // Alt and keypad modifiers are ignored; with Ctrl, Shift or Meta held, Y and N do nothing here.
  const bool plain = (event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == Qt::NoModifier;
  bool done = false;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // 0x100 names the second button, 0x200 the third; without one no
      // button is preselected and Enter chooses nothing.
      done = lrMBOpt.miDef == 0 || press(lrMBOpt.miDef >> 8);
      break;
    // With Yes and No shown, Y clicks the button captioned はい(&Y). In an OK/Cancel balloon no
    // caption matches, so press gets -1 and the key goes on to QDialog.
    case Qt::Key_Y: done = plain && press(captioned(QStringLiteral("(&Y)"))); break;
    case Qt::Key_N: done = plain && press(captioned(QStringLiteral("(&N)"))); break;
    default: break;
  }
  // Keys not answered here, Escape among them, get QDialog's handling; Escape ends in reject and
  // so answers 8.
  if (!done) QDialog::keyPressEvent(event);
}

QList<QPushButton*> TfrmBllonMsg::VisibleButtons() const {
  QList<QPushButton*> shown;
  for (QPushButton* b : lcBtnLst) {
    if (!b->isHidden()) shown.append(b);
  }
  return shown;
}

void TfrmBllonMsg::ShowCtlBllon() {
  const QFontMetrics metrics(lcLabel->font());
  const int maxWidth = MaxBllonWidth(lcOwningWindow);
  int widest = 0;
  for (const QString& line : TextLines(FText)) widest = std::max(widest, metrics.horizontalAdvance(line));
  widest = std::min(widest, maxWidth - 18);
  // Width comes from the widest unwrapped line, capped so that with its 18 pixels of margin it
  // fits maxWidth. The label is the balloon width less 7 pixels on each side. Height is measured
  // with word wrap at that width, so capped long lines count as wrapped.
  const int labelWidth = std::max(widest + 18, kBllonDesignWidth) - 2 * 7;
  const int textHeight =
      metrics.boundingRect(QRect(0, 0, labelWidth, 100000), Qt::AlignHCenter | Qt::TextWordWrap, FText).height();
  const QSize size = BllonClientSize(widest, textHeight, !lbModal);

  if (FControl) {
    // Placement is chosen in the owner's coordinates, so the balloon flips before it runs past the
    // owner's right or bottom edge.
    const QRect controlRect(FControl->mapToGlobal(QPoint(0, 0)), FControl->size());
    const QPoint target = BllonTargetPoint(controlRect);
    const QPoint inOwner = lcOwningWindow ? lcOwningWindow->mapFromGlobal(target) : target;
    const QSize ownerSize = lcOwningWindow ? lcOwningWindow->size() : QSize(100000, 100000);
    lePlacement = ChooseBllonPlacement(inOwner, size, ownerSize);
    lrGeometry = BllonGeometry(lePlacement, target, size);
  } else {
    // A centred balloon keeps the below layout, with the empty strip above its body, and has no
    // tail.
    lePlacement = EBllonPlacement::BelowLeft;
    const QRect ownerFrame = lcOwningWindow ? lcOwningWindow->frameGeometry() : QRect();
    lrGeometry = CentredBllonGeometry(ownerFrame, size);
  }
  setFixedSize(size);
  move(lrGeometry.mrTopLeft);

  lcShape = QPainterPath();
  lcShape.addRoundedRect(lrGeometry.mrBody, kBllonCorner / 2.0, kBllonCorner / 2.0);
  if (!lrGeometry.mrTail.isEmpty()) {
    QPainterPath tail;
    tail.addPolygon(lrGeometry.mrTail);
    tail.closeSubpath();
    lcShape = lcShape.united(tail);
  }
  setMask(QRegion(lcShape.toFillPolygon().toPolygon()));
  // Text taller than the designed label grows the label and pushes the buttons down by the
  // difference.
  LayoutContents(std::max(0, textHeight - kBllonLabelHeight));
}

void TfrmBllonMsg::LayoutContents(int extraHeight) {
  const int down = IsBelow(lePlacement) ? kBllonTailHeight : 0;
  lcLabel->setGeometry(kBllonLabelLeft, kBllonLabelTop + down, width() - 2 * 7, kBllonLabelHeight + extraHeight);
  // The rows keep their designed spacing and stay centred when the text
  // makes the balloon wider.
  const int shift = (width() - kBllonDesignWidth) / 2;
  for (int i = sb3Left; i <= sb2Right; ++i) {
    const QRect r = BllonButtonDesignRect(static_cast<EBllonButton>(i));
    lcBtnLst[i]->setGeometry(r.translated(shift, down + extraHeight));
  }
}

void TfrmBllonMsg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setClipPath(lcShape);
  painter.fillPath(lcShape, lrMBOpt.miBackColor);
  // Pens twice the width, centred on the clipped outline: the inner half shows.
  painter.strokePath(lcShape, QPen(lrMBOpt.miShadowColor, 4));
  painter.strokePath(lcShape, QPen(lrMBOpt.miEdgeColor, 2));
}

void TfrmBllonMsg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized()) {
    // A minimised balloon is restored on the next turn of the event loop, outside the state-change
    // handling.
    QTimer::singleShot(0, this, [this] { showNormal(); });
  }
}

void TfrmBllonMsg::reject() { done(idClosed); }

int ShowBllonMsg(QWidget* owner, const QString& text, int flags) {
  // Any non-modal balloon still showing is closed first, so a new message never sits beside an old
  // non-modal one.
  CloseCurrentBllon();
  const RBllonOwner where = ResolveBllonOwner(owner);
  const RMBOpt opt = MBOptFromFlags(flags);
  auto* bllon = new TfrmBllonMsg(where.mcOwningWindow, where.mcControl, text, opt);
  const bool silent = IsNonModalOpt(opt) && opt.miIcon == mb::IconInformation;
  if (!silent) QApplication::beep();

  if (!bllon->IsModalBllon()) {
    bllon->setAttribute(Qt::WA_DeleteOnClose);
    gCurrentBllon = bllon;
    // Watch from the next turn of the event loop on: the key or click being
    // handled now, which may still travel up to parent widgets, must not
    // close the balloon it caused.
    QTimer::singleShot(0, bllon, [bllon] {
      // The check skips the filter when another call has replaced or closed this balloon before
      // the timer fired.
      if (gCurrentBllon == bllon) qApp->installEventFilter(Closer());
    });
    bllon->show();
    bllon->raise();
    return idClosed;
  }
  // The owning window may go away while the balloon waits, taking it along.
  const QPointer<TfrmBllonMsg> guard(bllon);
  gModalBllons.append(guard);
  const int answer = bllon->exec();
  gModalBllons.removeAll(guard);
  // Deleting through the guard does nothing when the balloon was already destroyed with its
  // window.
  delete guard.data();
  // An exec result of 0, QDialog's Rejected, is reported as 8 as well.
  return answer == 0 ? idClosed : answer;
}
