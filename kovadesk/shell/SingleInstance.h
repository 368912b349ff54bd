#pragma once
// One program per data root: the first program on a root listens on a local
// socket named after the root; a second program on the same root hands its
// document to the first (which opens it with OpenAdditional) and exits, so two
// programs never write one root's settings.

#include <functional>
#include <memory>
#include <string>

#include <QObject>

class QLocalServer;

namespace Shell {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(const std::string& dataRoot, QObject* parent = nullptr);
  ~SingleInstance() override;

  // The socket name of a data root (the same for every spelling of one folder).
  static QString ServerName(const std::string& dataRoot);

  // Hands `fileName` (possibly empty) to a program already running on the root.
  // True when one took it: this program should exit.
  bool HandToRunning(const std::string& fileName);
  // Starts listening; `open` receives every file a later program hands over
  // (empty when it named none).
  bool Listen(std::function<void(const std::string& fileName)> open);

 private:
  QString name_;
  QLocalServer* server_ = nullptr;
  std::function<void(const std::string&)> open_;
};

}  // namespace Shell
