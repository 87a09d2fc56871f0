#include "driver/frame/driver_state.h"

namespace egadrv {

constinit DriverState state;

}  // namespace egadrv
