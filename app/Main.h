#pragma once

#include "app/MakerSettings.h"
#include "qt/Form.h"

#include <QChar>

#include <memory>

class QTimer;

namespace norvalto {
class TIBAN;
class TItalianBBAN;
namespace qt {
class TThemeManager;
}
} // namespace norvalto

namespace norvalto::app {

class TAboutDFM;
class TListDFM;

namespace Ui {
class TMainDFM;
}

// The main window: the three codes of an Italian account in, its IBAN out,
// with the buttons that go with it. Its layout is Main.ui. It needs the
// application object (qt::TApplication) for the title of its message boxes.
class TMainDFM : public qt::TForm {
  Q_OBJECT
public:
  explicit TMainDFM(const TMakerSettings& AMaker, QWidget* AParent = nullptr);
  ~TMainDFM() override;

  // Components of the form, destroyed with it. IBAN1 composes the IBAN of
  // the account held by ItalianBBAN1.
  TItalianBBAN* ItalianBBAN1 = nullptr;
  TIBAN* IBAN1 = nullptr;
  qt::TThemeManager* ThemeManager1 = nullptr;
  QTimer* Timer1 = nullptr;

  // The About window that "INFO" shows; the program creates it at start-up.
  TAboutDFM* AboutDFM = nullptr;

  // Shows the window "Converti elenco" (made at its first use, a window of
  // its own beside this one), on the list at APath if one is given.
  void OpenListWindow(const QString& APath = QString());
  TListDFM* ListDFM = nullptr;

  // Event handlers, bound in the constructor, named by what they do (the
  // controls keep the object names of the window definition, BitBtn1 to
  // BitBtn5, which tests and screen readers know).
  void FormShow(QObject* Sender);
  void FormKeyPress(QObject* Sender, QChar& Key);
  void CalculateClick(QObject* Sender); // BitBtn1, CALCOLA IBAN
  void InfoClick(QObject* Sender);      // BitBtn2, INFO: the About window
  void ExitClick(QObject* Sender);      // BitBtn3, ESCI: ends the program
  void CopyClick(QObject* Sender);      // BitBtn4, COPIA: the IBAN to the clipboard
  void NewClick(QObject* Sender);       // BitBtn5, NUOVO: empty fields
  void AdTimerTick(QObject* Sender);    // Timer1: the next advertising page

protected:
  // A file dropped on the window opens in the list window.
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

private:
  void ClearFields();
  // The address of advertising page APage on the maker's web server.
  QString AdPageAddress(int APage) const;

  std::unique_ptr<Ui::TMainDFM> FUi;
  TMakerSettings FMaker;
  // The advertising page to load at the next tick, 5 standing for page 1;
  // 0 until the window is first shown.
  int FAdPage = 0;
};

} // namespace norvalto::app
