#pragma once

#include <QString>

// The maker's web site and e-mail address. The program takes them from the
// build settings (FromBuild); tests build the windows with other values.
struct TMakerSettings {
  QString WebHost; // host name of the maker's web server, without scheme
  QString Email;

  // The web address as shown to the user: "http://" and the host.
  QString WebAddress() const { return QStringLiteral("http://") + WebHost; }

  static TMakerSettings FromBuild();
};
