#pragma once
// What the LoamView library publishes besides its two controls: its enumerations,
// its context (event log settings, decimal point, error prompt) and the contact
// texts of the maker that the about box shows.

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "common/LibraryContext.h"
#include "soilcalc/SoilTexture.h"

namespace LoamView {

// The soil's choices are soilcalc's, shared with every other user of the equations.
using SoilHydrologyCalculations::PercentEnum;
using SoilHydrologyCalculations::SoilEquationEnum;
using SoilHydrologyCalculations::UnitSystemEnum;
using SoilHydrologyCalculations::English;
using SoilHydrologyCalculations::SI;
using SoilHydrologyCalculations::Volume;
using SoilHydrologyCalculations::Weight;
using SoilHydrologyCalculations::Saxton2005Texture;
using SoilHydrologyCalculations::Saxton1986Texture;
using SoilHydrologyCalculations::RawlsMorphology;
using SoilHydrologyCalculations::TextureLimits;

enum TenDisplayRangeEnum : int32_t { Small = 1, Large = 2 };

// The maker's contact texts, read from "ContactInfo.ini" beside the library when
// a soil water panel is created; shared by every control of the library.
struct ContactTexts {
  QString PrimaryCompany, SecondaryCompany, PrimaryWebPage, SecondaryWebPage;
  QString ContactName, ContactPhone, ContactEMail, ProgramWebPage;
};
ContactTexts& Contacts();

// Reads the contact file ("ContactInfo.ini" with "ContactInfo.ftmp") in the
// library's folder, `LoamViewContext().Folder`, which each program sets at start
// to the folder of its own contact file: the contact texts, and the report
// address when the file gives one. Returns that address (empty when the file
// gives none); a missing file changes nothing. A new panel reads it too.
std::string ReadContactFile();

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
