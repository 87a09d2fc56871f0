// Call scripts made up from a seed, for the conformance of the targets.
//
// Each script opens graphics, then calls operations chosen at random among the
// built ones (a slot with an entry), with arguments inside what the host keeps
// to (strings and lists that match their counts, areas that fit the
// ScratchBuffer, scales the ScaleTable holds) but with coordinates that run
// off the clip window and the screen. Pixel probes (`expect pixel X Y 0`) in
// between make the screen's state mid-run part of the stderr a run prints. An
// operation built later joins the choice by itself, with the arguments its rule
// below gives it.
#pragma once

#include <cstdint>
#include <string>

namespace testing_egadrv {

// The text of script `seed`; the same seed always gives the same script.
std::string GeneratedScript(uint32_t seed);

}  // namespace testing_egadrv
