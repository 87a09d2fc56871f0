// The native binding of the door: the driver talks to a pc::Machine in this
// process. The host harness binds the machine and the driver's load segment
// before it calls the driver.
#pragma once

#include <cstdint>

namespace pc {
class Machine;
}

namespace door {

void BindMachine(pc::Machine* machine, uint16_t loadSegment);

}  // namespace door
