/*
 * Gives the tests their main function and the servers they talk to on loopback. External programs
 * run through ServerProcess, which starts them, gathers their output and stops them; the SMTP and
 * DNS servers add their arguments and readiness checks on top. The scripted TCP server lives on
 * the test's own event loop, so it answers only while that loop runs, for instance inside
 * RunUntil. The UDP server has its own thread and also answers a test that is blocked. Start has
 * to succeed before a server's port or mail folder is of use.
 */
#include "TestServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

// The tests need an event loop on their thread: one QCoreApplication for all.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

namespace TestServers {

// The condition is tested before the clock, so one that already holds succeeds even with a bound
// of 0. The bound is checked between passes, and a slow handler can overrun it.
bool RunUntil(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents alone does not deliver deletions that deleteLater queued at this loop level,
    // so they are sent explicitly; otherwise closed sockets would pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// The zeroed address asks for port 0, which lets the system choose, and getsockname reads the
// choice back. Nothing holds the port after the return, so another process can take it.
uint16_t FreePort(bool udp) {
  int fd = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "netpost-XXXXXX").string();
  // mkdtemp fills in the X's within `pattern` itself and returns that same buffer, or null on
  // failure. The path then stays empty and the destructor removes nothing.
  char* made = ::mkdtemp(pattern.data());
  path_ = made ? made : std::string();
}

TempFolder::~TempFolder() {
  std::error_code error;
  // The overload with an error code reports a failed removal without throwing, which a destructor
  // must not do.
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

bool MakeCertificates(const std::string& folder) {
  auto run = [&](const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(QString::fromStdString(folder));
    openssl.start("openssl", arguments);
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
  };
  {
    // The inner block closes the file, and so writes it out, before openssl reads it.
    std::ofstream extensions(folder + "/server.ext");
    extensions << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                  "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n";
  }
  // The order matters: signing needs the authority's key and certificate and the server's request.
  // The chain stops at the first step that fails.
  return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
              "-subj", "/CN=NetPost Test CA"}) &&
         run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
              "/CN=localhost"}) &&
         run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
              "server.pem", "-days", "2", "-extfile", "server.ext"});
}

ServerProcess::~ServerProcess() { Stop(); }

bool ServerProcess::Start(const std::string& program, const std::vector<std::string>& arguments, bool waitForReady) {
  process_ = std::make_unique<QProcess>();
  // Errors share the stream with normal output, so Output also shows why a program never became
  // ready.
  process_->setProcessChannelMode(QProcess::MergedChannels);
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  process_->start(QString::fromStdString(program), list);
  if (!process_->waitForStarted(10000)) return false;
  if (!waitForReady) return true;
  // One deadline covers the whole wait, so a program that keeps printing other lines cannot extend
  // it. If the program ends early, waitForReadyRead fails and the loop breaks off.
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired()) {
    if (!process_->canReadLine() && !process_->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
    while (process_->canReadLine()) {
      std::string line = process_->readLine().trimmed().toStdString();
      output_ += line + "\n";
      if (line.rfind("READY ", 0) == 0) {
        // "READY 2525" leaves "2525" after the six characters of the prefix.
        port_ = static_cast<uint16_t>(std::stoi(line.substr(6)));
        return true;
      }
    }
  }
  return false;
}

// Each call drains what has arrived since the last one and returns everything gathered so far.
// Stop discards unread output, so call this first if the text matters.
std::string ServerProcess::Output() {
  if (process_) output_ += process_->readAll().toStdString();
  return output_;
}

// Each stage waits up to 3 seconds, about 9 in all for a program that ignores the first two. The
// reset at the end turns a second call, such as the one from the destructor, into a no-op.
void ServerProcess::Stop(bool closeInput) {
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->closeWriteChannel();
    if (!closeInput || !process_->waitForFinished(3000)) {
      process_->terminate();
      if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
      }
    }
  }
  process_.reset();
}

namespace {
std::string ServersFolder() {
  const char* folder = std::getenv("NETPOST_TEST_SERVERS");
  return folder ? folder : std::string(KOVA_SOURCE_DIR) + "/netpost/tests/servers";
}
std::string Python() {
  const char* python = std::getenv("NETPOST_PYTHON");
  return python ? python : "/usr/bin/python3";
}
std::vector<std::string> FilesEnding(const std::string& folder, const std::string& ending) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().string();
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      names.push_back(name);
  }
  // Directory order is unspecified, so sorting makes the contents come back in file name order on
  // every run.
  std::sort(names.begin(), names.end());
  std::vector<std::string> contents;
  for (const std::string& name : names) {
    // Binary mode keeps the CR LF line ends of a message as they were stored.
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    contents.push_back(text.str());
  }
  return contents;
}
}  // namespace

bool SmtpServer::Start(const std::string& user, const std::string& password, bool eightBitMime) {
  if (!MakeCertificates(folder.Path())) return false;
  mailFolder = folder.Path() + "/mail";
  std::filesystem::create_directories(mailFolder);
  std::vector<std::string> arguments = {ServersFolder() + "/smtp_server.py", "--cert", folder.Path() + "/server.pem",
                                        "--key", folder.Path() + "/server.key", "--out", mailFolder};
  // With an empty user both login options are left out, rather than passed with empty values.
  if (!user.empty()) arguments.insert(arguments.end(), {"--user", user, "--password", password});
  if (!eightBitMime) arguments.push_back("--no-8bitmime");
  return process.Start(Python(), arguments, true);
}

std::string ParseWithPython(const std::string& message) {
  TempFolder folder;
  const std::string path = folder.Path() + "/message.eml";
  // The unnamed stream is destroyed at the end of this statement, so the file is complete before
  // Python opens it.
  std::ofstream(path, std::ios::binary) << message;
  QProcess python;
  python.start(QString::fromStdString(Python()),
               {QString::fromStdString(ServersFolder() + "/parse_message.py"), QString::fromStdString(path)});
  if (!python.waitForFinished(30000)) return "(no answer from python)";
  return python.readAllStandardOutput().toStdString() + python.readAllStandardError().toStdString();
}

std::vector<std::string> SmtpServer::Messages() const { return FilesEnding(mailFolder, ".eml"); }
std::vector<std::string> SmtpServer::Envelopes() const { return FilesEnding(mailFolder, ".json"); }

bool DnsServer::Start(const std::vector<std::string>& mxHosts) {
  // A port from FreePort can be taken before dnsmasq binds it, so a server that stays silent is
  // stopped and another port tried. A failure to start the program at all ends the loop, since a
  // new port would not help.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port = FreePort(true);
    // Bounded in time even when the test dies before it can stop the server.
    std::vector<std::string> arguments = {"120", "dnsmasq", "-k", "-C", "/dev/null",
                                          "--no-resolv",  "--no-hosts", "--no-poll",
                                          "--listen-address=127.0.0.1", "--bind-interfaces",
                                          "--port=" + std::to_string(port), "--pid-file="};
    for (const std::string& mx : mxHosts) arguments.push_back("--mx-host=" + mx);
    if (!process.Start("timeout", arguments, false)) return false;
    // Ready once it answers: ask it for the first domain until it does.
    for (int wait = 0; wait < 50; ++wait) {
      int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(port);
      // The probe contains zero bytes, so its length comes from sizeof, less the one that ends the
      // literal.
      const char probe[] = "\x12\x34\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00\x05probe\x00\x00\x01\x00\x01";
      ::sendto(fd, probe, sizeof probe - 1, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
      pollfd waitFor{fd, POLLIN, 0};
      bool answered = ::poll(&waitFor, 1, 100) > 0 && (waitFor.revents & POLLIN) != 0;
      ::close(fd);
      if (answered) return true;
      ::usleep(50000);
    }
    process.Stop(false);
  }
  return false;
}

ScriptedServer::ScriptedServer(const char* address, uint16_t port) {
  server_.listen(QHostAddress(QString::fromLatin1(address)), port);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      ++Connections;
      // There is one buffer for all connections, so the script suits one client at a time. Lines
      // and Connections keep growing across clients.
      buffer_.clear();
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        buffer_ += socket->readAll();
        // A read may hold part of a line or several lines. Only complete ones are taken, and the
        // rest waits in the buffer for the next read.
        for (qsizetype end = buffer_.indexOf('\n'); end >= 0; end = buffer_.indexOf('\n')) {
          std::string line = buffer_.left(end).toStdString();
          buffer_.remove(0, end + 1);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          Lines.push_back(line);
          if (OnLine) SendChunks(socket, OnLine(line));
        }
      });
      // Greeting is read when the client is accepted, so a test must set it before its event loop
      // takes the connection.
      SendChunks(socket, Greeting);
    }
  });
}

ScriptedServer::~ScriptedServer() { server_.close(); }

uint16_t ScriptedServer::Port() const { return server_.serverPort(); }

// Sends the first chunk and leaves the rest to a timer that calls this again. For "a", "<wait
// 200>", "b" it writes "a", waits 30 ms, reaches the wait, and writes "b" 200 ms later. Chunks
// after "<close>" are dropped.
void ScriptedServer::SendChunks(QTcpSocket* socket, std::vector<std::string> chunks) {
  if (chunks.empty()) return;
  std::string first = chunks.front();
  chunks.erase(chunks.begin());
  if (first == "<close>") {
    socket->disconnectFromHost();
    return;
  }
  int pause = 30;
  if (first.rfind("<wait ", 0) == 0)
    pause = std::stoi(first.substr(6));
  else
    socket->write(first.data(), static_cast<qint64>(first.size()));
  socket->flush();
  if (!chunks.empty()) {
    QPointer<QTcpSocket> guarded(socket);
    // The socket is the timer's context, so the call is cancelled if the socket is deleted during
    // the pause.
    QTimer::singleShot(pause, socket, [this, guarded, chunks] {
      if (guarded) SendChunks(guarded, chunks);
    });
  }
}

UdpServer::UdpServer(std::function<std::vector<std::string>(const std::string& query)> answer)
    : answer_(std::move(answer)) {
  auto open = [](uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
  };
  uint16_t otherPort = 0;
  fd_ = open(port_);
  otherFd_ = open(otherPort);
  // The thread starts last, once both sockets are open. `answer_` runs on it, so anything it
  // shares with the test needs its own synchronisation.
  thread_ = std::thread([this] {
    char buffer[2048];
    while (!stop_) {
      pollfd waitFor{fd_, POLLIN, 0};
      // The 50 ms limit lets the loop see `stop_` even when no query arrives.
      if (::poll(&waitFor, 1, 50) <= 0) continue;
      sockaddr_in from{};
      socklen_t length = sizeof from;
      ssize_t got = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (got <= 0) continue;
      ++queries_;
      std::vector<std::string> replies = answer_(std::string(buffer, static_cast<size_t>(got)));
      bool fromOther = false;
      for (const std::string& reply : replies) {
        // The marker is not sent and applies only to the datagram right after it: with
        // "@other-port", "x", "y", only "x" leaves from the second socket.
        if (reply == "@other-port") {
          fromOther = true;
          continue;
        }
        ::sendto(fromOther ? otherFd_ : fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                 length);
        fromOther = false;
      }
    }
  });
}

// The thread has to end before the sockets close, or it could still poll or send on a closed
// descriptor.
UdpServer::~UdpServer() {
  stop_ = true;
  thread_.join();
  ::close(fd_);
  ::close(otherFd_);
}

}  // namespace TestServers
