#include "tabula/ReadFault.h"

#include "tabula/Database.h"

ReadFault LastReadFault(const Database& Data) {
  if (!Data.ReadWhole()) return ReadFault::Stopped;
  if (Data.TablesFound() <= 0) return ReadFault::NoTable;
  return ReadFault::None;
}
