#include "kovadesk/shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Shell {

namespace {

// A connection that does not show its first line within this is dropped.
constexpr int ConnectMilliseconds = 3000;
// A hand-over message is one path and a line end.
constexpr qint64 MaxMessageBytes = 64 * 1024;

// True when `path` is a real folder (no link) of this user that no one else
// can enter; a folder of this user with a wider mode is narrowed first.
bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
  if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

// True when `path` is a real folder of this user that no one else may write
// into (made with mode 0700 when missing and its parent is such a folder).
bool IsOwnFolder(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    const std::string parent = path.substr(0, path.find_last_of('/'));
    if (parent.empty() || !IsOwnFolder(parent) || (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) ||
        lstat(path.c_str(), &info) != 0)
      return false;
  }
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 022) == 0;
}

// "/kovadesk-" and 24 letters of the root's hash: the rest of a socket's path.
constexpr size_t SocketNameLength = 10 + 24;

// `base`/`name`, made with mode 0700 when missing; empty when it is not private.
std::string PrivateFolderIn(const std::string& base, const std::string& name) {
  if (base.empty() || base.front() != '/') return {};
  std::string path = base + "/" + name;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(path) ? path : std::string();
}

// The user id at the other end of a local socket; -1 when it cannot be read.
long PeerUser(qintptr descriptor) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (descriptor < 0 || getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
    return -1;
  return static_cast<long>(credentials.uid);
}

bool SameUser(qintptr descriptor) { return PeerUser(descriptor) == static_cast<long>(getuid()); }

}  // namespace

SingleInstance::SingleInstance(const std::string& dataRoot, QObject* parent)
    : QObject(parent), name_(ServerName(dataRoot)) {}

SingleInstance::~SingleInstance() = default;

std::string SingleInstance::SocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The runtime folder counts only when it is this user's own and closed to others.
  struct stat info {};
  if (runtime && *runtime == '/' && lstat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == getuid() && (info.st_mode & 077) == 0) {
    std::string folder = PrivateFolderIn(runtime, "kova");
    if (!folder.empty()) return folder;
  }
  // Else a folder of the user's own cache, configuration or data folders: a
  // shared temporary folder will not do, since another local user could make
  // the folder there first and leave this user's programs without a guard.
  const char* home = std::getenv("HOME");
  const std::string homeFolder = home && *home == '/' ? home : std::string();
  const struct {
    const char* Variable;
    const char* UnderHome;
  } bases[] = {{"XDG_CACHE_HOME", "/.cache"}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"}};
  for (const auto& b : bases) {
    const char* set = std::getenv(b.Variable);
    const std::string base = set && *set == '/' ? std::string(set)
                             : homeFolder.empty() ? std::string()
                                                  : homeFolder + b.UnderHome;
    if (base.empty() || !IsOwnFolder(base)) continue;
    std::string folder = PrivateFolderIn(base, "kova-run");
    if (!folder.empty() && folder.size() + SocketNameLength < sizeof(sockaddr_un{}.sun_path)) return folder;
  }
  return {};
}

QString SingleInstance::ServerName(const std::string& dataRoot) {
  const std::string folder = SocketFolder();
  if (folder.empty()) return {};
  QFileInfo info(QString::fromStdString(dataRoot));
  QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty()) canonical = QDir::cleanPath(info.absoluteFilePath());
  QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return QString::fromStdString(folder) + "/kovadesk-" + QString::fromLatin1(hash);
}

SingleInstance::Handover SingleInstance::HandTo(const std::string& fileName, int waitMilliseconds) {
  if (name_.isEmpty()) return Handover::NoneRunning;
  QLocalSocket socket;
  socket.connectToServer(name_);
  // Connecting needs no answer from the program: the system takes the
  // connection even while the program is busy.
  if (!socket.waitForConnected(ConnectMilliseconds)) return Handover::NoneRunning;
  if (!SameUser(socket.socketDescriptor())) return Handover::NoneRunning;
  QByteArray message = QString::fromStdString(fileName).toUtf8() + '\n';
  socket.write(message);
  QDeadlineTimer deadline(waitMilliseconds);
  while (socket.bytesToWrite() > 0) {
    if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState) return Handover::NoAnswer;
    socket.waitForBytesWritten(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 500)));
  }
  // The running program answers once it has taken the file; a busy one is
  // waited for, up to the bound, rather than started beside.
  while (!socket.canReadLine()) {
    if (deadline.hasExpired()) return Handover::NoAnswer;
    if (!socket.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 500))) &&
        socket.state() != QLocalSocket::ConnectedState)
      return Handover::NoAnswer;
  }
  return socket.readLine().startsWith("OK") ? Handover::Taken : Handover::NoAnswer;
}

SingleInstance::ListenResult SingleInstance::Listen(std::function<void(const std::string& fileName)> open) {
  if (name_.isEmpty()) return ListenResult::Unavailable;
  open_ = std::move(open);
  delete server_;
  server_ = new QLocalServer(this);
  // No socket options: with them the server is made elsewhere and renamed over
  // the name, which would take over a socket a running program answers on. The
  // folder is the user's own already.
  if (!server_->listen(name_)) {
    // A socket that someone answers on belongs to a running program: never
    // take it over. One that refuses every connection was left behind by a
    // program that crashed.
    QLocalSocket probe;
    probe.connectToServer(name_);
    const bool answers = probe.waitForConnected(ConnectMilliseconds);
    const bool stale = !answers && probe.error() == QLocalSocket::ConnectionRefusedError;
    probe.abort();
    if (stale) QLocalServer::removeServer(name_);
    if (answers || !stale || !server_->listen(name_)) {
      delete server_;
      server_ = nullptr;
      return answers ? ListenResult::Occupied : ListenResult::Unavailable;
    }
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (!SameUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
          if (socket->bytesAvailable() > MaxMessageBytes) socket->abort();
          return;
        }
        QByteArray line = socket->readLine(MaxMessageBytes).trimmed();
        socket->write("OK\n");
        socket->flush();
        // An empty name still brings the running program to the front.
        if (open_) open_(QString::fromUtf8(line).toStdString());
      });
    }
  });
  return ListenResult::Listening;
}

}  // namespace Shell
