#pragma once
// What the LoamView library publishes besides its two controls: its enumerations,
// its context (event log settings, decimal point, error prompt) and the contact
// texts of the maker that the about box shows.

#include <QString>
#include <array>
#include <cstdint>

#include "common/LibraryContext.h"

namespace LoamView {

enum UnitSystemEnum : int32_t { English = 1, SI = 2 };
enum PercentEnum : int32_t { Volume = 1, Weight = 2 };
enum TenDisplayRangeEnum : int32_t { Small = 1, Large = 2 };
enum SoilEquationEnum : int32_t { Saxton2005Texture = 1, Saxton1986Texture = 2, RawlsMorphology = 3 };

// The texture limits every LoamView control keeps to (whole percent).
inline constexpr int32_t MaximumClay = 60;
inline constexpr int32_t MaximumSandPlusClay = 98;  // silt never below 2
inline constexpr int32_t LeastMinimum = 2;          // a minimum of sand or clay is never below it

// The maker's contact texts, read from "ContactInfo.ini" beside the library when
// a soil water panel is created; shared by every control of the library.
struct ContactTexts {
  QString PrimaryCompany, SecondaryCompany, PrimaryWebPage, SecondaryWebPage;
  QString ContactName, ContactPhone, ContactEMail, ProgramWebPage;
};
ContactTexts& Contacts();

// The twelve texture classes in the order of the class list, each with a
// representative point that the class rules name as that class.
struct ClassPoint {
  const char* Name;
  int32_t Sand, Clay;  // %
};
const std::array<ClassPoint, 12>& TextureClassPoints();

// The product title of the library ("Loam Curve").
QString LibraryTitle();

}  // namespace LoamView

// The LoamView library's context.
LibraryContext& LoamViewContext();
