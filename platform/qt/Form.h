#pragma once

#include <norvalto/core/Component.h>

#include <QChar>
#include <QSize>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace norvalto::qt {

// The layer's form: a top-level window whose layout comes from its window
// definition (a Qt Designer .ui) and which adds what the classic forms had:
// - an owner for its non-visual components, destroyed with the form;
// - OnShow, run each time the form is shown;
// - key preview: with KeyPreview on, OnKeyPress sees every character key
//   typed in the form before the focused control does;
// - placement in the centre of the screen when first shown (Placement.h);
// - sizes and fonts designed at 96 pixels per inch.
// Handlers run guarded (ExceptionGuard.h): an exception they raise goes to
// the default handler and never into Qt.
class TForm : public QWidget {
  Q_OBJECT
public:
  explicit TForm(QWidget* AParent = nullptr);
  ~TForm() override;

  // Owner of the form's components; call after the object name is set, which
  // it takes as its name.
  TComponent* GetComponentOwner();

  // Key: the character typed, 13 for Enter (10 with Ctrl held). Setting it to
  // 0 swallows the key.
  using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
  using TNotifyEvent = std::function<void(QObject* Sender)>;

  TNotifyEvent OnShow;
  TKeyPressEvent OnKeyPress;
  void SetKeyPreview(bool AValue);
  bool GetKeyPreview() const noexcept { return FKeyPreview; }

  // A single fixed border around a client area of AClientSize: the window can
  // be minimised and closed, not maximised or resized.
  void SetFixedSingleBorder(QSize AClientSize);

protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
  bool PreviewKey(QWidget* AFocused, QKeyEvent* AEvent);

  TComponent FComponents{nullptr};
  bool FKeyPreview = false;
  bool FPlaced = false;
};

// What the layer's windows share besides their placement, written once.

// Enter (Return or the keypad's) with no Shift, Ctrl or Alt on a focused
// button presses it, as the classic controls do; Qt's default button would
// also press it with a modifier held. True when AEvent pressed AFocused.
bool PressFocusedButton(QWidget* AFocused, const QKeyEvent* AEvent);

// Font sizes of a window definition are in points at 96 pixels per inch, as
// the window was drawn; they become pixel sizes, so the text fits the fixed
// geometry whatever the screen's resolution. Call after setupUi.
void ScaleFontsForDesign(QWidget* AWindow);

} // namespace norvalto::qt
