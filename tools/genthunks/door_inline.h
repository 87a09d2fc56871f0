// egadrv_genthunks links the driver only to read its operation table: the whole
// door is out of line (genthunks_door.cpp) and never called.
#pragma once
