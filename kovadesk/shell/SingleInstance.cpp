#include "kovadesk/shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace Shell {

namespace {
constexpr int TimeoutMilliseconds = 3000;
}

SingleInstance::SingleInstance(const std::string& dataRoot, QObject* parent)
    : QObject(parent), name_(ServerName(dataRoot)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName(const std::string& dataRoot) {
  QFileInfo info(QString::fromStdString(dataRoot));
  QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty()) canonical = QDir::cleanPath(info.absoluteFilePath());
  QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QString("kovadesk-%1-%2").arg(static_cast<qulonglong>(getuid())).arg(QString::fromLatin1(hash));
}

bool SingleInstance::HandToRunning(const std::string& fileName) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(TimeoutMilliseconds)) return false;
  QByteArray message = QString::fromStdString(fileName).toUtf8() + '\n';
  socket.write(message);
  if (!socket.waitForBytesWritten(TimeoutMilliseconds)) return false;
  // The running program answers once it has taken the file.
  if (!socket.waitForReadyRead(TimeoutMilliseconds)) return false;
  return socket.readAll().startsWith("OK");
}

bool SingleInstance::Listen(std::function<void(const std::string& fileName)> open) {
  open_ = std::move(open);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // A socket left behind by a program that crashed: nobody answers on it.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) return;
        QByteArray line = socket->readLine().trimmed();
        socket->write("OK\n");
        socket->flush();
        // An empty name still brings the running program to the front.
        if (open_) open_(QString::fromUtf8(line).toStdString());
      });
    }
  });
  return true;
}

}  // namespace Shell
