// The template reader on any bytes: the bytes before the first NUL are a
// template file (".ftmp"), those after it a data file read through the tables
// the template defined, written back and read again. Nothing may crash, hang
// or leak.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tabula/Database.h"
#include "tabula/format/FileText.h"
#include "tabula/fuzz/QuietTabula.h"

namespace {

std::string ScratchPath(const char* extension) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-tabula-template-" + std::to_string(::getpid()) + extension;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietTabula();

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = bytes.find('\0');
  const std::string templatePath = ScratchPath(".ftmp");
  const std::string dataPath = ScratchPath(".dat");
  WriteBytes(templatePath, bytes.substr(0, nul));

  Database db;
  db.SetTemplateFile(templatePath);
  if (nul != std::string::npos) {
    WriteBytes(dataPath, bytes.substr(nul + 1));
    db.SetDataFile(dataPath);
    db.OpenDatabase(Custom, true);
    db.WriteDatabase(true);
    db.OpenDatabase(Custom, false);
    for (int32_t i = 1; i <= db.TableCount(); ++i) {
      auto table = db.GetTable("", i);
      if (!table) continue;
      table->MoveFirst();
      table->MoveLast();
    }
    std::remove(dataPath.c_str());
  }
  // The template written back from what was read, and read once more.
  Database copy;
  copy.SetDataFile(templatePath);
  copy.SetDataFileAsTemplate();
  copy.OpenDatabase(Data, false);
  copy.WriteDatabase(false);
  Database again;
  again.SetTemplateFile(templatePath);
  std::remove(templatePath.c_str());
  return 0;
}
