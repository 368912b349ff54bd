// Feeds arbitrary numbers to the texture equations and arbitrary argument lists
// to the soil-properties program: every input must end (no endless search) with
// a result or a numbered error, without undefined behaviour.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/ErrorNumber.h"
#include "soilcalc/SoilHydrologyCalculations.h"
#include "soilcalc/SoilPropertiesReport.h"

namespace shc = SoilHydrologyCalculations::Raising;

namespace {

// Turns the fuzzer's bytes into doubles by raw bit pattern, eight at a time, so NaN, infinities
// and huge values turn up as readily as plain numbers. With fewer than eight bytes left it gives 0
// from then on.
struct Reader {
  const uint8_t* data;
  size_t size;
  double Next() {
    double value = 0;
    if (size >= sizeof value) {
      // Copied, not cast: the bytes start one past the input's beginning and need not be aligned
      // for a double.
      std::memcpy(&value, data, sizeof value);
      data += sizeof value;
      size -= sizeof value;
    }
    return value;
  }
};

// Each call has its own try, so an error in one does not keep the next from running. Only
// NumberedError is an accepted outcome; any other exception ends the run as a finding.
void Equations(Reader in) {
  double v[14];
  for (double& x : v) x = in.Next();
  try {
    shc::SoilPropertiesSaxton2004FromTexture(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                             v[9], v[10], v[11], v[12], v[13]);
  } catch (const NumberedError&) {
  }
  // Drawn afresh because the routine above takes v[3] to v[13] by reference and may have
  // overwritten them.
  for (double& x : v) x = in.Next();
  try {
    shc::SoilPropertiesSaxton1986FromTexture(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                             v[9], v[10], v[11], v[12], v[13]);
  } catch (const NumberedError&) {
  }
  for (double& x : v) x = in.Next();
  try {
    shc::Tension(v[0], v[1], v[2], v[3], v[4], v[5]);
  } catch (const NumberedError&) {
  }
  try {
    shc::ConductivitySaxton2004FromTexture(v[0], v[1], v[2], v[3]);
  } catch (const NumberedError&) {
  }
  try {
    // Sand and clay are whole numbers here, and converting an arbitrary double to int32_t can be
    // undefined, so the sign of a drawn value picks a usable or an absurd percentage. NaN picks
    // the absurd one.
    shc::ConductivitySaxton1986FromTexture(v[0], static_cast<int32_t>(v[6] >= 0 ? 40 : -7),
                                           static_cast<int32_t>(v[7] >= 0 ? 20 : 300), v[1], v[2],
                                           v[3]);
  } catch (const NumberedError&) {
  }
  try {
    shc::OsmoticTension(v[0], v[1], v[2]);
  } catch (const NumberedError&) {
  }
  try {
    shc::SalineWiltingPoint(v[0], v[1], v[2], v[3], v[4], v[5]);
  } catch (const NumberedError&) {
  }
}

void Program(const uint8_t* data, size_t size) {
  // Starts with one empty argument, so empty data still passes one; two spaces in a row give an
  // empty argument between them.
  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == ' ') {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  std::string out, err;
  SoilPropertiesReport::Run(arguments, out, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The lowest bit of the first byte picks the target and the remaining bytes are its input.
  if (data[0] & 1) {
    Equations(Reader{data + 1, size - 1});
  } else {
    Program(data + 1, size - 1);
  }
  return 0;
}
