#pragma once
// One program per data root: the first program on a root listens on a local
// socket named after the root; a second program on the same root hands its
// document to the first (which opens it with OpenAdditional) and exits, so two
// programs never write one root's settings.
//
// The socket lives in a folder only its user can enter: $XDG_RUNTIME_DIR/kova
// when the runtime folder is the user's own with mode 0700, else a private
// "kova-run" folder in the user's cache, configuration or data folder (the
// first that is the user's own, closed to others' writes, and short enough for
// a socket's path), made with mode 0700 and checked to be the user's own real
// folder. Never a folder of the shared temporary folder, which another local
// user could make first. Both ends check that the other runs as the
// same user. A socket that answers is never taken over; a socket that nobody
// listens on any more (a program that crashed) is.

#include <functional>
#include <memory>
#include <string>

#include <QObject>

class QLocalServer;

namespace Shell {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // How long a second program waits for a busy first one to take its document.
  static constexpr int DefaultWaitMilliseconds = 15000;

  enum class Handover {
    Taken,        // the running program took the document: this one exits
    NoneRunning,  // no program runs on the root: this one starts
    NoAnswer,     // a program runs on the root but did not answer in time
  };
  enum class ListenResult {
    Listening,    // this program is the root's first
    Occupied,     // another program answers on the root's socket: hand over to it
    Unavailable,  // no private folder for the socket: this program runs without one
  };

  explicit SingleInstance(const std::string& dataRoot, QObject* parent = nullptr);
  ~SingleInstance() override;

  // The private folder that holds the sockets; empty when there is none that is
  // safe to use.
  static std::string SocketFolder();
  // The socket of a data root (the same for every spelling of one folder): a
  // path inside SocketFolder(), empty when there is none.
  static QString ServerName(const std::string& dataRoot);

  // Hands `fileName` (possibly empty) to a program already running on the root,
  // waiting up to `waitMilliseconds` for a busy one to take it.
  Handover HandTo(const std::string& fileName, int waitMilliseconds = DefaultWaitMilliseconds);
  // True when a running program took the file: this program should exit.
  bool HandToRunning(const std::string& fileName) { return HandTo(fileName) == Handover::Taken; }
  // Starts listening; `open` receives every file a later program hands over
  // (empty when it named none).
  ListenResult Listen(std::function<void(const std::string& fileName)> open);

 private:
  QString name_;
  QLocalServer* server_ = nullptr;
  std::function<void(const std::string&)> open_;
};

}  // namespace Shell
