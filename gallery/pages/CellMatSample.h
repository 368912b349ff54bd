#pragma once
// The gallery's sample record set for the grid pages, made behind a function of
// its own: the database's headers and the drawing layer's cannot share a file.

#include <memory>

class RecordSet;

namespace gallery {
// Daily weather of `days` days ("Day", "Rain", "Note"), standing on record `current`.
std::shared_ptr<RecordSet> SampleWeather(int days, int current);
}  // namespace gallery
