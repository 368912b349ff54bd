#pragma once
// Lookups that answer on the event loop, for EMail, whose Send must never block
// its thread: the mail exchangers of a domain (the DNS client over a UDP socket,
// driven by its read notifications and a timer) and the check of a host name (a
// name lookup, then an ICMP echo when asked for). Private to NetPost.
//
// Each lookup calls its `done` at most once per Start, from the event loop of the
// thread that started it, never from inside Start. Start again or Cancel drops the
// call of the lookup under way, and so does releasing the object (also from
// inside `done`, through deleteLater).

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "netpost/Internet.h"

class QSocketNotifier;
class QTimer;
class QUdpSocket;

namespace Internet {

class EchoRequest;

class MailExchangerLookup : public QObject {
 public:
  // The exchangers in ascending preference (equal ones in reply order); none when
  // the domain has none, no name server answered in time, or the reply was malformed.
  using Done = std::function<void(const std::vector<MailServerInfo>& exchangers)>;

  explicit MailExchangerLookup(QObject* parent = nullptr);
  ~MailExchangerLookup() override;

  // Asks for the exchangers of `domain` (empty: the local domain), each name
  // server in turn, each within the DNS wait (SetDNSWait).
  void Start(const std::string& domain, Done done);
  void Cancel();

 private:
  void Begin(const std::string& domainText);
  void AskServer();
  void OnReadyRead();
  void End(std::vector<MailServerInfo> exchangers);

  Done done_;
  std::string domain_;
  std::string query_;
  std::vector<std::string> servers_;
  size_t nextServer_ = 0;
  uint32_t address_ = 0;  // the server asked now, network order
  QUdpSocket* socket_ = nullptr;
  QTimer* timer_ = nullptr;
  int reverseLookup_ = -1;  // id of a running reverse lookup of the name server
};

class HostCheck : public QObject {
 public:
  enum class Result { Accepted, Rejected, PingUnavailable };
  using Done = std::function<void(Result result)>;

  explicit HostCheck(QObject* parent = nullptr);
  ~HostCheck() override;

  // Looks up `host` (a dotted address needs no lookup); with `ping` the address
  // found must then answer an ICMP echo within the ping wait.
  void Start(const std::string& host, bool ping, Done done);
  void Cancel();
  bool Running() const { return static_cast<bool>(done_); }

 private:
  void Resolved(uint32_t address);
  void End(Result result);

  Done done_;
  bool ping_ = false;
  int hostLookup_ = -1;
  std::unique_ptr<EchoRequest> echo_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace Internet
