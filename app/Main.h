#pragma once

#include "Form.h"
#include "MakerSettings.h"

#include <QChar>

#include <memory>

class QTimer;
class TAboutDFM;
class TThemeManager;
namespace norvalto {
class TIBAN;
class TItalianBBAN;
} // namespace norvalto

namespace Ui {
class TMainDFM;
}

// The main window: the three codes of an Italian account in, its IBAN out,
// with the buttons that go with it. Its layout is Main.ui. It needs the
// application object (TApplication) for the title of its message boxes.
class TMainDFM : public TForm {
  Q_OBJECT
public:
  explicit TMainDFM(const TMakerSettings& AMaker, QWidget* AParent = nullptr);
  ~TMainDFM() override;

  // Components of the form, destroyed with it. IBAN1 composes the IBAN of
  // the account held by ItalianBBAN1.
  norvalto::TItalianBBAN* ItalianBBAN1 = nullptr;
  norvalto::TIBAN* IBAN1 = nullptr;
  TThemeManager* ThemeManager1 = nullptr;
  QTimer* Timer1 = nullptr;

  // The About window that "INFO" shows; the program creates it at start-up.
  TAboutDFM* AboutDFM = nullptr;

  // Event handlers, bound in the constructor.
  void FormShow(QObject* Sender);
  void FormKeyPress(QObject* Sender, QChar& Key);
  void BitBtn1Click(QObject* Sender); // CALCOLA IBAN
  void BitBtn2Click(QObject* Sender); // INFO
  void BitBtn3Click(QObject* Sender); // ESCI
  void BitBtn4Click(QObject* Sender); // COPIA
  void BitBtn5Click(QObject* Sender); // NUOVO
  void Timer1Timer(QObject* Sender);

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
