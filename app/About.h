#pragma once

#include "app/MakerSettings.h"

#include <QDialog>

#include <memory>

class QLabel;

namespace norvalto::app {

namespace Ui {
class TAboutDFM;
}

// The About window: program name, edition, the maker's logo, web and e-mail
// links, and "ESCI". Created hidden once and shown modally with exec() as
// often as wanted; it keeps no state between displays. "ESCI" and the title
// bar's close box both end the display with Rejected (Cancel); Escape does
// nothing.
class TAboutDFM : public QDialog {
  Q_OBJECT
public:
  explicit TAboutDFM(const TMakerSettings& ASettings, QWidget* AParent = nullptr);
  ~TAboutDFM() override;

  // Event handlers, bound in the constructor, named by what they do (the
  // controls keep the object names of the window definition).
  void WebAddressClick(QObject* Sender); // Label6: opens the maker's site
  void EmailClick(QObject* Sender);      // Label7: writes to the maker
  void ExitClick(QObject* Sender);       // BitBtn1, ESCI: closes the window

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;

private:
  void LoadPicture(QLabel* AImage, const QString& AResource);

  std::unique_ptr<Ui::TAboutDFM> FUi;
  TMakerSettings FSettings;
};

} // namespace norvalto::app
