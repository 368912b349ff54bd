// Places in the day loop for the processes and output rows that are built
// separately. Each runs at its documented place in the day and, until its own
// file replaces the definition here, leaves the state as it is.

#include "cropsim/process/Processes.h"

namespace CropSimOutput {


}  // namespace CropSimOutput
