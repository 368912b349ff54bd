// A control's stored properties on any text: the bag is read from its text
// form, every key is read back in each type, and the bag is written and read
// again. Nothing may crash, hang or leak, and writing and re-reading a bag
// changes nothing.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "platform/PropertyBag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Errors::RecordingPrompt prompt;
  CurrentLibrary().EventLog.EventLogFile = "/dev/null";
  CurrentLibrary().Prompt = &prompt;
  prompt.Calls.clear();

  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const platform::PropertyBag bag = platform::PropertyBag::FromText(text);
  const QString written = bag.ToText();
  const platform::PropertyBag again = platform::PropertyBag::FromText(written);
  if (again.Keys() != bag.Keys() || again.ToText() != written) std::abort();

  for (const QString& key : bag.Keys()) {
    // Every spelling that folds to the same key finds it. Upper and lower case
    // are not always such spellings: a sharp s upper-cases to two letters.
    if (!bag.Contains(key) || !bag.Contains(key.toCaseFolded())) std::abort();
    for (const QString& spelling : {key.toUpper(), key.toLower()})
      if (spelling.toCaseFolded() == key.toCaseFolded() && !bag.Contains(spelling)) std::abort();
    bag.ReadBool(key, false);
    bag.ReadLong(key, 0);
    bag.ReadColor(key, 0);
    bag.ReadDouble(key, 0.0);
    if (bag.ReadString(key, {}).size() > platform::PropertyBag::MaxTextLength) std::abort();
    bag.ReadData(key, {});
    try {
      if (bag.ReadCount(key, 0, 100) > 100) std::abort();
    } catch (const NumberedError&) {
    }
  }
  // Writing a key again keeps its place; writing its default removes it.
  platform::PropertyBag copy = bag;
  for (const QString& key : bag.Keys()) copy.WriteLong(key, 1, 0);
  if (copy.Keys() != bag.Keys()) std::abort();
  for (const QString& key : bag.Keys()) copy.WriteLong(key, 0, 0);
  if (!copy.IsEmpty()) std::abort();
  return 0;
}
