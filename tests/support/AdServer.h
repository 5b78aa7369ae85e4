#pragma once

// A small HTTP server on 127.0.0.1 for the advertising pages, and a wait that
// keeps a real event loop running (QTest::qWaitFor sleeps 10 ms between
// rounds, and a page load takes dozens of round trips).

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>

#include <functional>

inline constexpr int LoadTimeout = 20000;

// Runs a real event loop until ADone holds, for ATimeout milliseconds at most.
inline bool WaitUntil(const std::function<bool()>& ADone, int ATimeout = LoadTimeout) {
  QElapsedTimer Timer;
  Timer.start();
  while (!ADone()) {
    if (Timer.hasExpired(ATimeout))
      return false;
    QEventLoop Loop;
    QTimer::singleShot(5, &Loop, &QEventLoop::quit);
    Loop.exec();
  }
  return true;
}

// Serves /pubblicita/Pagina1.html ... Pagina4.html, each titled "Pagina N";
// anything else is 404. One request per connection. Counts the requests,
// and can answer every one with an HTTP error instead.
class TAdServer : public QObject {
  Q_OBJECT
public:
  TAdServer() { connect(&FServer, &QTcpServer::newConnection, this, &TAdServer::Accept); }

  // Port 0 picks a free port; a given port is taken again after Stop.
  bool Start(quint16 APort = 0) { return FServer.listen(QHostAddress::LocalHost, APort); }
  void Stop() { FServer.close(); }
  quint16 Port() const { return FPort ? FPort : FServer.serverPort(); }
  void KeepPort() { FPort = FServer.serverPort(); }

  // Every answer from now on has this status line (e.g. "500 Internal Server
  // Error") and a page of its own; empty: serve as usual.
  void FailWith(const QByteArray& AStatus) { FFailure = AStatus; }
  int Requests() const { return FRequests; }

  // The host as the program's settings name it: address and port.
  QString Host(const QString& AName = QStringLiteral("127.0.0.1")) const {
    return AName + u':' + QString::number(Port());
  }
  QString Page(int ANumber, const QString& AName = QStringLiteral("127.0.0.1")) const {
    return QStringLiteral("http://") + Host(AName) + QStringLiteral("/pubblicita/Pagina") + QString::number(ANumber) +
           QStringLiteral(".html");
  }

private:
  void Accept() {
    while (QTcpSocket* Socket = FServer.nextPendingConnection()) {
      connect(Socket, &QTcpSocket::readyRead, this, [this, Socket] { Read(Socket); });
      connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
    }
  }

  void Read(QTcpSocket* ASocket) {
    QByteArray Request = ASocket->property("request").toByteArray() + ASocket->readAll();
    ASocket->setProperty("request", Request);
    if (!Request.contains("\r\n\r\n"))
      return;
    ++FRequests;
    const QByteArray Path = Request.split(' ').value(1);
    QByteArray Status = "200 OK", Body;
    bool Found = false;
    for (int n = 1; n <= 4 && !Found; ++n)
      if (Path == "/pubblicita/Pagina" + QByteArray::number(n) + ".html") {
        Found = true;
        Body = "<!DOCTYPE html><html><head><title>Pagina " + QByteArray::number(n) +
               "</title></head><body><h1>Pagina " + QByteArray::number(n) +
               "</h1><a id=\"out\" href=\"http://127.0.0.1:" + QByteArray::number(Port()) +
               "/pubblicita/Pagina2.html\" target=\"_blank\">altro</a></body></html>";
      }
    if (!Found) {
      Status = "404 Not Found";
      Body = "<html><head><title>404</title></head></html>";
    }
    if (!FFailure.isEmpty()) {
      Status = FFailure;
      Body = "<html><head><title>" + FFailure + "</title></head><body>" + FFailure + "</body></html>";
    }
    ASocket->write("HTTP/1.1 " + Status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                   QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
    ASocket->disconnectFromHost();
  }

  QTcpServer FServer;
  quint16 FPort = 0;
  QByteArray FFailure;
  int FRequests = 0;
};
