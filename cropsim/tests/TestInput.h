#pragma once
// Builders of small field model input files for the tests.

#include <filesystem>
#include <fstream>
#include <string>

namespace CropSimTestInput {

inline std::string Repeat(const std::string& value, int count, int perLine) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += value;
    text += (i + 1) % perLine == 0 || i + 1 == count ? "\r\n" : " ";
  }
  return text;
}

// The header part of an input with three layer records (two soil layers and the
// image layer), every output on.
inline std::string Header(const std::string& printOptions =
                              "PRINT OPTIONS  Annual = 1  Monthly = 1  Daily = 1  Irrigation = 1  "
                              "Graph = 1  Salinity = 0  Nitrogen = 0  Detailed = 1") {
  return "NOECHO\r\n"
         "TITLE\r\n"
         "Test field\r\n"
         "A small field for the tests\r\n"
         "Mar 15, 2001\r\n"
         "May 10, 2002\r\n"
         "Dec 16, 2026 10:00\r\n"
         "1.0.0\r\n" +
         printOptions +
         "\r\n"
         "USER INFORMATION\r\n"
         "Tester\r\n"
         "\r\n"
         "FILES\r\n"
         "Climate: test.cli\r\n"
         "\r\n"
         "LAYERS  count, fraction of FC, max drainage, evaporation conductivity\r\n"
         "3 1.0 100 0.05\r\n"
         "0 2 40 20 2.5 0 1.4   evaporative layer\r\n"
         "0 20 40 20 2.5 5 1.4\r\n"
         "0 40 40 20 1.5 0 1.45  image layer\r\n"
         "MONTHLY\r\n" +
         Repeat("0.1", 12, 12) + Repeat("0.7", 12, 12);
}

// One yearly block: dates and a year of weather, ended by GO.
inline std::string Year(int year, int startDay, int startMonth, int endDay, int endMonth) {
  std::string y = std::to_string(year);
  return "DATES\r\n" + y + " " + std::to_string(startDay) + " " + std::to_string(startMonth) + " " +
         std::to_string(endDay) + " " + std::to_string(endMonth) + "\r\n" +
         "PRECIPITATION\r\n" + y + "\r\n" + Repeat("0.1", 366, 31) +
         "AIR TEMPERATURE\r\n" + y + "\r\n" + Repeat("70 50", 366, 31) +
         "POTENTIAL EVAP\r\n" + y + "\r\n" + Repeat("0.2", 366, 31) + "GO\r\n";
}

// A scratch folder of its own under the test's working folder.
inline std::filesystem::path ScratchFolder(const std::string& name) {
  auto folder = std::filesystem::current_path() / "scratch" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace CropSimTestInput
