#pragma once

// Records how each page load of a TCppWebBrowser ended, from the making of
// its page on, and waits for the end of a given load.

#include "qt/CppWebBrowser.h"

#include "AdServer.h"

#include <QList>
#include <QUrl>
#include <QWebEngineLoadingInfo>

#include <optional>

class TLoadRecorder {
public:
  struct TLoad {
    QUrl Url;
    bool Ok;
  };

  explicit TLoadRecorder(norvalto::qt::TCppWebBrowser* ABrowser) {
    QObject::connect(ABrowser, &norvalto::qt::TCppWebBrowser::PageCreated, ABrowser,
                     [this](norvalto::qt::TWebBrowserPage* APage) {
      QObject::connect(APage, &QWebEnginePage::loadingChanged, APage, [this](const QWebEngineLoadingInfo& AInfo) {
        if (AInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
            AInfo.status() == QWebEngineLoadingInfo::LoadFailedStatus)
          Loads.append({AInfo.url(), AInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus});
      });
    });
  }

  // Waits for the end of the load of AAddress: whether it succeeded, or
  // nothing when it never ended.
  std::optional<bool> WaitFor(const QString& AAddress) const {
    const QUrl Url(AAddress);
    std::optional<bool> Result;
    WaitUntil([&] {
      for (const TLoad& Load : Loads)
        if (Load.Url == Url)
          Result = Load.Ok;
      return Result.has_value();
    });
    return Result;
  }

  // Whether a load of AUrl has succeeded.
  bool Loaded(const QUrl& AUrl) const {
    for (const TLoad& Load : Loads)
      if (Load.Url == AUrl && Load.Ok)
        return true;
    return false;
  }

  QList<TLoad> Loads;
};
