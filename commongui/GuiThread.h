#pragma once
// Dialogs may only be made on the GUI thread, but the core asks its questions
// (error prompts, confirmations) on whatever thread the failing work runs, model
// runs included. These helpers carry such a question over to the GUI thread and
// let the asking thread wait for the answer.

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <optional>
#include <type_traits>
#include <utility>

namespace CommonGui {

// True on the thread that owns the application object, and when there is none.
inline bool IsGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

// Runs `work` on the GUI thread and returns its result. On the GUI thread it
// runs at once; from another thread the caller waits until the GUI thread has run
// it (so the GUI thread must not itself be waiting for that caller).
template <class F>
auto OnGuiThread(F&& work) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  if (IsGuiThread()) return work();
  if constexpr (std::is_void_v<R>) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { work(); }, Qt::BlockingQueuedConnection);
  } else {
    std::optional<R> result;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { result.emplace(work()); },
                              Qt::BlockingQueuedConnection);
    return result ? std::move(*result) : R{};  // empty only when the application is ending
  }
}

}  // namespace CommonGui
