#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QApplication;
class QWidget;

namespace norvalto {
class Exception;
}

namespace norvalto::qt {

// The program's application object. It makes the Qt application, keeps the
// application title, owns the forms, runs the message loop until the main
// form closes. While it lives, its title is the caption of the default
// handler's error box (ExceptionGuard.h).
//
// The title is kept here on purpose, not as Qt's application display name:
// the window system would append a display name to every other window's
// caption, and each caption must read exactly as its window sets it.
class TApplication {
public:
  // Only remembers the arguments; Initialize makes the Qt application.
  TApplication(int& AArgc, char** AArgv);
  // Destroys the forms, last created first, then the Qt application if it
  // was made here.
  ~TApplication();

  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The application object of the running program, or nullptr.
  static TApplication* Instance() noexcept;

  // Makes the Qt application unless one exists already (tests make their
  // own) and adds the fonts the forms are drawn in. Without a display to show
  // windows on it raises Exception, as no window could be shown.
  void Initialize();

  const QString& GetTitle() const noexcept { return FTitle; }
  void SetTitle(const QString& ATitle);

  // Creates a form that the application owns; the first one created becomes
  // the main form.
  template <class TFormClass, class... TArgs>
  TFormClass* CreateForm(TArgs&&... AArgs) {
    auto Form = std::make_unique<TFormClass>(std::forward<TArgs>(AArgs)...);
    TFormClass* Result = Form.get();
    AddForm(std::move(Form));
    return Result;
  }
  QWidget* GetMainForm() const noexcept { return FMainForm; }

  // Shows the main form and runs the message loop until the main form
  // closes; other windows still open do not keep the program running.
  int Run();

  // The program's start-up: runs AStartup (which creates the forms), then the
  // loop. An exception raised before the loop runs is shown in the error box
  // and ends the program; anything thrown that is not an Exception is shown
  // as an Exception without a message. Returns the exit status: 0 after a
  // normal end, 1 after a failed start.
  int Execute(const std::function<void()>& AStartup);

  // The error box (ShowErrorBox) captioned with the title.
  void ShowException(const norvalto::Exception& E);

  // A message box captioned ACaption, no icon, one OK button; see ShowMessageBox.
  int MessageBox(const QString& AText, const QString& ACaption);

private:
  void AddForm(std::unique_ptr<QWidget> AForm);

  int& FArgc;
  char** FArgv;
  std::unique_ptr<QApplication> FOwnQtApp;
  QString FTitle;
  std::vector<std::unique_ptr<QWidget>> FForms;
  QWidget* FMainForm = nullptr;
};

} // namespace norvalto::qt
