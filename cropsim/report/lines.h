#pragma once
// Line writing shared by the head writers (internal to the report folder).

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/Errors.h"
#include "common/OutputFile.h"
#include "cropsim/state.h"

namespace CropSimReport {

// One line of a head is one statement: it is built and written together, so
// that Retry builds and writes it again and Ignore leaves the line out. The
// maker returns the line's text, or the row that holds it (which may be built
// in the file itself), which lives until the line is written.
template <std::invocable F>
void Line(OutputFile& file, F&& make) {
  // A view returned by the maker would point into the maker's own row, gone
  // by the time the line is written.
  static_assert(!std::is_same_v<std::decay_t<std::invoke_result_t<F>>, std::string_view>,
                "a line maker returns its text or its row, never a view of them");
  Errors::Step([&] {
    auto&& made = make();
    // A row writes itself: one built in the file's buffer stays where it is.
    if constexpr (requires { made.WriteTo(file); })
      made.WriteTo(file);
    else
      file.WriteLine(std::string_view(made));
  });
}
inline void Line(OutputFile& file, std::string_view text) {
  Errors::Step([&] { file.WriteLine(text); });
}

// Element `number` (1-based) of a list whose count comes from the input file;
// a count beyond the stored list is reported as a subscript error.
template <class T>
const T& Item(const std::vector<T>& list, int32_t number) {
  if (number < 1 || static_cast<std::size_t>(number) > list.size())
    throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
  return list[static_cast<std::size_t>(number) - 1];
}

inline const SoilLayer& LayerAt(const CropSimState& state, int32_t number) {
  return Item(state.Layers, number);
}

}  // namespace CropSimReport
