#pragma once
// Servers the NetPost tests run on loopback: real ones in their own processes
// (aiosmtpd, dnsmasq), scripted ones for what a real server will not do, and the
// helpers to wait for them within a bound.

#include <QByteArray>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "netpost/EMail.h"

namespace TestServers {

// Runs the event loop until `done` holds or `milliseconds` pass; true when done.
bool RunUntil(const std::function<bool()>& done, int milliseconds);

// A loopback port that was free a moment ago.
uint16_t FreePort(bool udp);

// A fresh temporary folder, removed when the object ends.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A certificate authority and a server certificate for 127.0.0.1 and localhost,
// made with openssl in `folder`: ca.pem, server.pem, server.key.
bool MakeCertificates(const std::string& folder);

// A program in its own process, stopped (stdin closed, then killed) when the
// object ends or Stop is called.
class ServerProcess {
 public:
  ~ServerProcess();
  // Starts the program and waits for a line "READY <port>" on its output when
  // `waitForReady`.
  bool Start(const std::string& program, const std::vector<std::string>& arguments, bool waitForReady);
  // Closes the program's input and waits for it to end (when `closeInput`), then
  // terminates it, then kills it.
  void Stop(bool closeInput = true);
  uint16_t Port() const { return port_; }
  std::string Output();

 private:
  std::unique_ptr<QProcess> process_;
  uint16_t port_ = 0;
  std::string output_;
};

// The aiosmtpd server with STARTTLS and AUTH LOGIN (required before MAIL; with an
// empty user only STARTTLS is required and no login offered), offering 8BITMIME
// unless told not to.
struct SmtpServer {
  TempFolder folder;
  ServerProcess process;
  std::string mailFolder;
  bool Start(const std::string& user, const std::string& password, bool eightBitMime = true);
  // The received messages: raw content and the envelope as JSON text.
  std::vector<std::string> Messages() const;
  std::vector<std::string> Envelopes() const;
  std::string CACertificate() const { return folder.Path() + "/ca.pem"; }
};

// What Python's email package reads from a message: JSON with "text", "charset",
// "transfer" and "attachments" (each "filename", "name", "size").
std::string ParseWithPython(const std::string& message);

// dnsmasq answering MX queries on a free UDP port of 127.0.0.1.
struct DnsServer {
  ~DnsServer() { process.Stop(false); }
  ServerProcess process;
  uint16_t port = 0;
  bool Start(const std::vector<std::string>& mxHosts);  // "domain,host,preference"
};

// A TCP server on a loopback address (127.0.0.1 unless given; a port may be asked
// for) whose replies are scripted: `OnLine` gets each line received (without CR
// LF) and returns the chunks to send, each written and flushed on its own, with a
// short pause between them so that they arrive in separate packets. A chunk
// "<close>" closes the connection; "<wait N>" makes the pause before the next N ms.
class ScriptedServer {
 public:
  explicit ScriptedServer(const char* address = "127.0.0.1", uint16_t port = 0);
  ~ScriptedServer();
  uint16_t Port() const;
  std::vector<std::string> Greeting;
  std::function<std::vector<std::string>(const std::string& line)> OnLine;
  std::vector<std::string> Lines;  // every line received, in order
  int Connections = 0;

 private:
  void SendChunks(QTcpSocket* socket, std::vector<std::string> chunks);
  QTcpServer server_;
  QByteArray buffer_;
};

// A UDP server on its own thread (the DNS lookup blocks the test's thread). For
// each datagram `Answer` returns the datagrams to send back; a datagram whose
// first element is "@other-port" is sent from a second socket.
class UdpServer {
 public:
  explicit UdpServer(std::function<std::vector<std::string>(const std::string& query)> answer);
  ~UdpServer();
  uint16_t Port() const { return port_; }
  int Queries() const { return queries_; }

 private:
  std::function<std::vector<std::string>(const std::string&)> answer_;
  int fd_ = -1, otherFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> queries_{0};
  std::thread thread_;
};

// Records the events of an EMail object.
struct Recorder : EMailListener {
  std::vector<std::string> statuses, failures;
  int successes = 0;
  std::vector<int32_t> progress;
  void SendSuccesful() override { ++successes; }
  void SendFailed(std::string& explanation) override { failures.push_back(explanation); }
  void Status(std::string& status) override { statuses.push_back(status); }
  void Progress(int32_t percent) override { progress.push_back(percent); }
  int Outcomes() const { return successes + static_cast<int>(failures.size()); }
};

}  // namespace TestServers
