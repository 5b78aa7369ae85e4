#pragma once

#include <QString>

namespace norvalto::app {

// The maker's web site and e-mail address, and whether to show the maker's
// advertising. The program takes them from the build settings (FromBuild);
// tests build the windows with other values.
struct TMakerSettings {
  QString WebHost; // host name of the maker's web server, without scheme
  QString Email;
  // Whether the advertising panel shows the maker's pages from the web; when
  // not, it shows the program's own page and the program never goes on the
  // network (build option NORVALTO_ADS).
  bool Ads = true;

  // The web address as shown to the user: "http://" and the host.
  QString WebAddress() const { return QStringLiteral("http://") + WebHost; }

  static TMakerSettings FromBuild();
};

} // namespace norvalto::app
