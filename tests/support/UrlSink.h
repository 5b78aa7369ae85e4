#pragma once

// Stands in for the desktop while it lives: records every address the
// program asks the desktop to open, for the schemes given, so nothing is
// launched during a test.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class TUrlSink : public QObject {
  Q_OBJECT
public:
  explicit TUrlSink(const QStringList& ASchemes) : FSchemes(ASchemes) {
    for (const QString& Scheme : FSchemes)
      QDesktopServices::setUrlHandler(Scheme, this, "Open");
  }
  // Handlers left set would warn when the sink goes.
  ~TUrlSink() override {
    for (const QString& Scheme : FSchemes)
      QDesktopServices::unsetUrlHandler(Scheme);
  }

  QList<QUrl> Urls;
  Q_INVOKABLE void Open(const QUrl& AUrl) { Urls << AUrl; }

private:
  QStringList FSchemes;
};
