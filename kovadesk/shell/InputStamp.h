#pragma once
// The program's side of a model input's snapshot, the same for every window
// that writes one: the data root, the current user's record, the program's
// version and the time of the write.
//
// A template over the stamp (the model input library's InputStamp, which every
// writer's snapshot is), so that the shell, on which every editor stands, does
// not link the model input library for it.

#include <optional>

#include "common/LibraryContext.h"
#include "kovadesk/shell/ProgramState.h"
#include "tabula/RecordSet.h"

namespace Shell {

// Sets the stamp's data root (AppPath), the current user's record (none when
// the users table has none for the current user; the table's cursor is left on
// it), the program's version, and WrittenAt (0: the writer takes the time).
template <class Stamp>
void StampInput(Stamp& Snapshot, double WrittenAt) {
  const ProgramState& g = Globals();
  Snapshot.AppPath = g.AppPath;
  Snapshot.Version = {ProgramContext().VersionMajor, ProgramContext().VersionMinor, ProgramContext().VersionRevision};
  Snapshot.WrittenAt = WrittenAt;
  Snapshot.User.reset();
  if (RecordSet* users = g.UsersRS.get();
      users && users->Find("User ID", CompareEnum::Equal, VariantValue(g.CurrentUserID), SearchDirectionEnum::Auto,
                           true) >= 1)
    Snapshot.User = typename decltype(Snapshot.User)::value_type{
        users->ValueString("Name"), users->ValueString("Title"), users->ValueString("Organization"),
        users->ValueString("Address")};
}

}  // namespace Shell
