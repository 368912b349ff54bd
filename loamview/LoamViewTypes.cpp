/*
 * Keeps the library's contact texts, texture points and context in function-local statics, each
 * built on first call and returned by reference to every caller.
 */
#include "loamview/LoamViewTypes.h"

namespace LoamView {

ContactTexts& Contacts() {
  static ContactTexts texts;
  return texts;
}

const std::array<ClassPoint, 12>& TextureClassPoints() {
  // Sand, then clay; silt is the remainder, so {"Silt", 7, 6} means 87% silt.
  static const std::array<ClassPoint, 12> points = {{
      {"Clay", 30, 50}, {"Clay Loam", 33, 34}, {"Loam", 42, 18}, {"Loamy Sand", 82, 6},
      {"Sand", 92, 5}, {"Sandy Clay", 52, 42}, {"Sandy Clay Loam", 60, 28}, {"Sandy Loam", 65, 10},
      {"Silt", 7, 6}, {"Silty Clay", 7, 47}, {"Silty Clay Loam", 10, 34}, {"Silty Loam", 20, 20},
  }};
  return points;
}

QString LibraryTitle() { return QStringLiteral("Loam Curve"); }

}  // namespace LoamView

LibraryContext& LoamViewContext() {
  // The lambda runs only once, so values callers set later are not reset to these defaults.
  static LibraryContext context = [] {
    LibraryContext c;
    c.FileName = "LoamView";
    c.DecimalPoint = ".";
    return c;
  }();
  return context;
}
