// The lookups of EMail that answer on the event loop: the mail exchanger query
// over a UDP socket, and the host check (name lookup, then an optional ping).

#include "netpost/Lookups.h"

#include <arpa/inet.h>

#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QUdpSocket>

#include <array>

#include "netpost/InternetDetail.h"

namespace Internet {
namespace {

constexpr qint64 kMaxLookupReply = 2048;

}  // namespace

// ---- Mail exchangers ----

MailExchangerLookup::MailExchangerLookup(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  // No answer from this server within the wait: the next one is asked.
  connect(timer_, &QTimer::timeout, this, [this] { AskServer(); });
}

MailExchangerLookup::~MailExchangerLookup() { Cancel(); }

void MailExchangerLookup::Cancel() {
  done_ = nullptr;
  timer_->stop();
  if (reverseLookup_ >= 0) QHostInfo::abortHostLookup(reverseLookup_);
  reverseLookup_ = -1;
  if (socket_) {
    // The socket may be the sender of the signal being handled: it goes later.
    socket_->disconnect(this);
    socket_->deleteLater();
    socket_ = nullptr;
  }
}

void MailExchangerLookup::Start(const std::string& domain, Done done) {
  Cancel();
  done_ = std::move(done);
  socket_ = new QUdpSocket(this);
  // Bound to port 0: the system picks a fresh, unpredictable source port.
  socket_->bind(QHostAddress(QHostAddress::AnyIPv4), 0);
  connect(socket_, &QUdpSocket::readyRead, this, [this] { OnReadyRead(); });
  // The first step runs from the event loop, so that `done` never runs inside Start.
  QTimer::singleShot(0, socket_, [this, socket = socket_, domain] {
    if (socket == socket_) Begin(domain);  // not a lookup cancelled since
  });
}

void MailExchangerLookup::Begin(const std::string& domainText) {
  std::string reverseOf;
  if (!MailQueryDomain(domainText, domain_, false, &reverseOf)) {
    if (reverseOf.empty() || !domainText.empty()) return End({});
    // The local domain comes from the name server's own name: looked up without
    // blocking, then the query starts again (the domain is then known, or never).
    reverseLookup_ = QHostInfo::lookupHost(QString::fromStdString(reverseOf), this, [this](const QHostInfo& info) {
      reverseLookup_ = -1;
      if (info.error() == QHostInfo::NoError && info.hostName().toStdString() != NameServers().front())
        SetLocalDomainFromServerName(info.hostName().toStdString());
      if (!MailQueryDomain({}, domain_, false, nullptr)) return End({});
      servers_ = NameServers();
      nextServer_ = 0;
      AskServer();
    });
    return;
  }
  servers_ = NameServers();
  nextServer_ = 0;
  AskServer();
}

void MailExchangerLookup::AskServer() {
  timer_->stop();
  while (nextServer_ < servers_.size()) {
    // Name servers are addresses; one given by name would need the very lookup
    // that is being made, and is skipped.
    address_ = ParseDottedAddress(servers_[nextServer_++]);
    if (address_ == AddressNone) continue;
    query_ = BuildMailServerQuery(domain_, RandomQueryId());
    if (query_.empty()) return End({});
    qint64 sent = socket_->writeDatagram(query_.data(), static_cast<qint64>(query_.size()),
                                         QHostAddress(ntohl(address_)), DNSPort());
    if (sent <= 0) continue;
    timer_->start(DNSWait());
    return;
  }
  End({});
}

void MailExchangerLookup::OnReadyRead() {
  std::array<char, kMaxLookupReply> buffer{};
  while (socket_ && socket_->hasPendingDatagrams()) {
    QHostAddress from;
    quint16 port = 0;
    qint64 got = socket_->readDatagram(buffer.data(), kMaxLookupReply, &from, &port);
    if (got <= 0 || !done_ || !timer_->isActive()) continue;
    // Only the asked server's address and port, and only the answer to this very
    // question: anything else is dropped and the wait goes on.
    if (from.toIPv4Address() != ntohl(address_) || port != DNSPort()) continue;
    std::vector<MailServerInfo> found;
    std::string shorter;
    switch (JudgeMailServerReply(std::string_view(buffer.data(), static_cast<size_t>(got)), query_, domain_, found,
                                 shorter)) {
      case ReplyStep::Wait:
        continue;
      case ReplyStep::Found:
        return End(std::move(found));
      case ReplyStep::AskShorter:
        return Begin(shorter);
      case ReplyStep::NextServer:
        return AskServer();
      case ReplyStep::Stop:
        return End({});
    }
  }
}

void MailExchangerLookup::End(std::vector<MailServerInfo> exchangers) {
  timer_->stop();
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(exchangers);  // the last statement: `done` may release this object
}

// ---- Host check ----

HostCheck::HostCheck(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
}

HostCheck::~HostCheck() { Cancel(); }

void HostCheck::Cancel() {
  done_ = nullptr;
  timer_->stop();
  timer_->disconnect(this);
  if (hostLookup_ >= 0) QHostInfo::abortHostLookup(hostLookup_);
  hostLookup_ = -1;
  if (notifier_) {
    notifier_->setEnabled(false);
    notifier_->disconnect(this);
    notifier_->deleteLater();  // it may be the sender of the signal being handled
    notifier_ = nullptr;
  }
  echo_.reset();
}

void HostCheck::Start(const std::string& host, bool ping, Done done) {
  Cancel();
  done_ = std::move(done);
  ping_ = ping;
  uint32_t dotted = ParseDottedAddress(host);
  if (dotted != AddressNone) {
    connect(timer_, &QTimer::timeout, this, [this, dotted] {
      timer_->disconnect(this);
      Resolved(dotted);
    });
    timer_->start(0);
    return;
  }
  hostLookup_ = QHostInfo::lookupHost(QString::fromStdString(host), this, [this](const QHostInfo& info) {
    hostLookup_ = -1;
    for (const QHostAddress& address : info.addresses()) {
      if (address.protocol() == QAbstractSocket::IPv4Protocol) return Resolved(htonl(address.toIPv4Address()));
    }
    End(Result::Rejected);
  });
}

void HostCheck::Resolved(uint32_t address) {
  if (!ping_) return End(Result::Accepted);
  echo_ = std::make_unique<EchoRequest>();
  switch (echo_->Send(address)) {
    case PingResult::Unavailable:
      return End(Result::PingUnavailable);
    case PingResult::NoAnswer:
      return End(Result::Rejected);
    case PingResult::Answered:
      break;
  }
  notifier_ = new QSocketNotifier(echo_->Descriptor(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    std::string roundTrip;
    bool match = false;
    if (echo_ && echo_->ReadReply(roundTrip, match)) End(Result::Accepted);
  });
  connect(timer_, &QTimer::timeout, this, [this] { End(Result::Rejected); });
  timer_->start(kEchoWaitMilliseconds);
}

void HostCheck::End(Result result) {
  Done done = std::move(done_);
  Cancel();
  if (done) done(result);  // the last statement: `done` may release this object
}

}  // namespace Internet
