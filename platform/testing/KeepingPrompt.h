#pragma once
// The error prompt of the control tests: it answers every prompt with `Answer`
// (Ignore unless a test sets another) and keeps each report as "procedure:
// description", so that a test can expect errors or fail on unexpected ones.

#include <string>
#include <vector>

#include "common/Errors.h"

namespace platform::guitest {

class KeepingPrompt : public Errors::ErrorPrompt {
 public:
  std::vector<std::string> Reports;
  Errors::ErrorAnswer Answer = Errors::ErrorAnswer::Ignore;
  Errors::ErrorAnswer Prompt(const std::string&, const std::string&, const std::string&, bool, bool) override {
    const NumberedError* error = Errors::CurrentError();
    Reports.push_back(Errors::CurrentProcedureText() + ": " + (error ? error->Description : std::string()));
    return Answer;
  }
};

}  // namespace platform::guitest
