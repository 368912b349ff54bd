#pragma once
// What the model input files have in common, whichever model reads them: the
// caller's side of a write (its cancel, its progress, its answer to a data
// error), the data error that stops a write, and the stamp every file's title
// block carries (who wrote it, with which program version, when), with the
// data root against which the project's stored paths are made absolute.

#include <cstdint>
#include <optional>
#include <string>

namespace ModelInput {

// What a writer asks of its caller while it works.
class InputHost {
 public:
  virtual ~InputHost() = default;
  // True once the write is to stop; tested at the writer's check points.
  virtual bool Cancelled() { return false; }
  // A step of the work: its text and its place (0 to the step count).
  virtual void Step(const std::string& /*Text*/, double /*Value*/) {}
  // A data error the user may pass over (OK, true) or stop the write on (Cancel, false).
  virtual bool ConfirmDataError(const std::string& /*Title*/, const std::string& /*Text*/) { return true; }
};

// A data error that stops the write: its text names what is wrong.
struct InputError {
  std::string Title;
  std::string Text;
};

// The current user's record of the users table.
struct UserRecord {
  std::string Name, Title, Organization, Address;
};

struct ProgramVersion {
  int32_t Major = 1, Minor = 0, Revision = 0;
};

// Beside a project in its snapshot: the program's side of the write.
struct InputStamp {
  std::string AppPath;  // the data root, against which stored paths are made absolute
  std::optional<UserRecord> User;  // none when the current user has no record
  ProgramVersion Version;
  double WrittenAt = 0;  // local day number and time of the write; 0: now
};

}  // namespace ModelInput
