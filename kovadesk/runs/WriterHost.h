#pragma once
// A model input writer's caller interface (its cancel check, its steps and its
// data error questions: Cancelled, Step, ConfirmDataError) served by a job's
// control, for the project runs of the field and pond windows: the cancel is the
// job's, the steps show on the progress display, and a question is asked on the
// GUI thread while the worker waits.
#include <QString>
#include <functional>
#include <string>

#include "kovadesk/runs/RunWorker.h"

namespace Runs {

// Host is the writer's interface class; Question asks whether a data error may
// be passed over (true) or stops the write (false); empty: the interface's own answer.
template <class Host>
class JobWriterHost : public Host {
 public:
  using Question = std::function<bool(const QString& Title, const QString& Text)>;
  JobWriterHost(JobControl& control, Question question) : control_(control), question_(std::move(question)) {}
  bool Cancelled() override { return control_.Cancelled(); }
  void Step(const std::string& Text, double Value) override { control_.Step(QString::fromStdString(Text), Value); }
  bool ConfirmDataError(const std::string& Title, const std::string& Text) override {
    if (!question_) return Host::ConfirmDataError(Title, Text);
    return control_.Ask([&] { return question_(QString::fromStdString(Title), QString::fromStdString(Text)); });
  }

 private:
  JobControl& control_;
  Question question_;
};

}  // namespace Runs
