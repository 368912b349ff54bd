#pragma once
// The error trap of the shared routines whose errors are reported where they
// happen. Unlike Errors::Trap the procedure text's arguments are built only when
// an error occurs, so that routines called for every line or every value pay
// nothing for the trap.

#include <string>
#include <string_view>
#include <vector>

#include "common/Errors.h"

namespace TrappedCall {

// Runs `body` as the procedure `module`.`procedure`. On an error the procedure
// text is built from makeArgs(), the error is reported and the user's answer
// decides: Retry runs the body again; Ignore, Exit or a closed prompt return
// `fallback`.
template <class Body, class MakeArgs, class R>
R Run(std::string_view module, std::string_view procedure, MakeArgs makeArgs, Body body, R fallback) {
  for (;;) {
    try {
      return body();
    } catch (const Errors::ExitProcedure&) {
      throw;
    } catch (...) {
      std::string text = Errors::ProcedureText(module, procedure, makeArgs());
      if (Errors::ErrorHandler(text) != Errors::ErrorAnswer::Retry) return fallback;
    }
  }
}

}  // namespace TrappedCall
