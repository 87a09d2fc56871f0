/*
 * Brings the real driver into memory and makes far calls into it. LoadRealDriver checks the file's
 * header, has DOS load and relocate the image, then calls its load routine, which fills the static
 * record. The table address taken from that record is what CallReal later uses to find each
 * operation, so no call may come before a successful load.
 */
#include "dos/egarec/real_driver.h"

#include "dos/host/egadrv_dos.h"
#include "driver/frame/load_record.h"
#include "mz/mz_header.h"

extern "C" __attribute__((regparm(3))) uint32_t egarecFarCall(uint32_t target, const uint16_t* words, uint32_t count);

namespace egarec {
namespace {

using egadrv_host::Int21;
using egadrv_host::NearOffset;
using egadrv_host::OwnSegment;
using egadrv_host::PeekWord;
using egadrv_host::Regs;

// The segment goes in the upper half: 0x1234 and 0x0010 make 0x12340010.
uint32_t Far(uint16_t segment, uint16_t offset) { return static_cast<uint32_t>(segment) << 16 | offset; }

// What the header says of the image; null when it is a driver file that fits.
const char* CheckHeader(const char* file, uint16_t room) {
    int handle = egadrv_host::Open(file);
    if (handle < 0) return "cannot open ";
    mz::Header h;
    bool read = egadrv_host::Read(handle, OwnSegment(), NearOffset(&h), sizeof h) == sizeof h;
    egadrv_host::Close(handle);
    if (!read || h.signature != mz::signature || h.headerParagraphs != mz::headerParagraphs)
        return "not a driver file: ";
    // The header counts 512-byte pages, the last perhaps partly used, with 0 meaning a full one.
    // Three pages with 100 bytes in the last make 1536 - 412 = 1124 bytes, header included.
    uint32_t fileBytes = h.pages * 512u - (h.lastPageBytes ? 512u - h.lastPageBytes : 0u);
    if (h.pages == 0 || fileBytes <= mz::headerBytes || fileBytes - mz::headerBytes > 0xFFF0)
        return "not a driver file: ";
    // The image is rounded up to whole paragraphs, so 1000 bytes take 63, and minAlloc adds the
    // memory the program wants beyond its image.
    if ((fileBytes - mz::headerBytes + 15) / 16 + h.minAlloc > room) return "too little memory for ";
    return nullptr;
}

// Function 4B03h, load overlay: the image at `segment`, each relocated word
// given `segment` too.
bool LoadOverlay(const char* file, uint16_t segment) {
    static uint16_t block[2];
    block[0] = segment;
    block[1] = segment;
    Regs r;
    r.ax = 0x4B03;
    // Only the offset of the name is passed on, so `file` must lie in egarec's own segment.
    r.dx = NearOffset(file);
    r.ds = OwnSegment();
    r.es = OwnSegment();
    r.bx = NearOffset(block);
    Int21(r);
    return !r.carry;
}

egadrv::LoadRecord record;

}  // namespace

const char* LoadRealDriver(RealDriver& driver, const char* file, uint16_t segment, uint16_t room) {
    // Function 4B03h is told no size limit, so the room has to be checked before the image is
    // loaded over it.
    if (const char* fault = CheckHeader(file, room)) return fault;
    if (!LoadOverlay(file, segment)) return "DOS cannot load ";
    record = {0, 0, 0, egadrv::magicSilent, 0};
    const uint16_t words[2] = {OwnSegment(), NearOffset(&record)};  // segment pushed first
    // The load routine is entered at offset 0 of the image and returns its memory need in the low
    // word; the cast drops the rest.
    uint16_t need = static_cast<uint16_t>(egarecFarCall(Far(segment, 0), words, 2));
    if (record.interfaceNumber != egadrv::interfaceNumber || need == 0 || need > room)
        return "not a driver of this interface: ";
    // Filled in only after the checks have passed, so a failed load leaves `driver` as it was.
    driver = {segment, record.operationsSegment, record.operationsOffset, record.colourCount};
    return nullptr;
}

uint32_t CallReal(const RealDriver& driver, uint8_t slot, const uint16_t* words, uint8_t count) {
    // The table holds one near offset of two bytes for each slot, so slot 39 is read 78 bytes in.
    // The entry lies in the table's own segment.
    uint16_t entry = PeekWord(driver.tableSegment, static_cast<uint16_t>(driver.tableOffset + 2 * slot));
    return egarecFarCall(Far(driver.tableSegment, entry), words, count);
}

}  // namespace egarec
