// Graphics on and off, and the two work buffers the driver takes from DOS: the
// ScaleTable and the 16 KiB ScratchBuffer, both from the top of the largest free
// block.
#pragma once

#include "driver/types.h"

namespace egadrv {

constexpr uint16_t scratchParagraphs = 0x400;
constexpr uint8_t statusOk = 0;
constexpr uint8_t statusNoScaleTable = 8;

uint16_t OpenGraphics(FarPtr segmentOut, uint16_t maxScale, FarPtr statusOut);
void CloseGraphics();
uint16_t AllocateBuffers(FarPtr segmentOut, uint16_t maxScale, FarPtr statusOut);
void ReleaseBuffers();
FarPtr GetScratchBuffer();

// Paragraphs of a ScaleTable for `maxScale`.
uint16_t ScaleTableParagraphs(uint16_t maxScale);

}  // namespace egadrv
