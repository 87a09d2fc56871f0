/* The tiny-model image: code, constants, data, bss and the driver's own stack
   share the load segment, at offsets from 0. The host's guard takes from the
   map the code and constants (0 to egadrvConstantsEnd), which the driver never
   writes, and the zone below the stack (egadrvStackGuard to egadrvStackBottom),
   which only a stack that outgrew its room reaches. Only .image goes into the file;
   the load routine clears the bss. mzlink checks the fixed head again, checks
   that the stack top stays within the declared memory need
   (driver/frame/memory_need.h, as is egadrvStackBytes) and turns .mzreloc
   (offsets of segment words) into the relocation table. */

OUTPUT_FORMAT("elf32-i386")
ENTRY(egadrvImageStart)

egadrvStackBytes = 768;
egadrvStackGuardBytes = 128;

SECTIONS
{
    . = 0;
    .image : {
        KEEP(*(.header))
        ASSERT(. == 0x07, "the image head must end at 0x07");
        KEEP(*(.rodata.notice))
        ASSERT(. == 0x57, "the notice must fill 0x07..0x56");
        KEEP(*(.stubs))
        ASSERT(. == 0x73, "the return stubs must fill 0x57..0x72");
        KEEP(*(.optable))
        ASSERT(. == 0xDB, "the OperationTable must fill 0x73..0xDA");
        KEEP(*(.loadentry))
        ASSERT(. == 0x17A, "the build identity must follow the load routine at 0x17A");
        KEEP(*(.rodata.identity))
        *(.text .text.*)
        egadrvCodeEnd = .;
        *(.rodata .rodata.*)
        egadrvConstantsEnd = .;
        *(.data .data.*)
    }

    .bss (NOLOAD) : {
        egadrvBssStart = .;
        *(.bss .bss.*)
        *(COMMON)
        egadrvBssEnd = .;
    }

    .stack (NOLOAD) : ALIGN(16) {
        egadrvStackGuard = .;
        . += egadrvStackGuardBytes;
        egadrvStackBottom = .;
        . += egadrvStackBytes;
        egadrvStackTop = .;
    }

    ASSERT(egadrvStackTop <= 0xFFF0, "the driver does not fit in one segment")

    /* Must stay empty: the driver has no run-time initialisation. */
    .ctors : { *(.init_array*) *(.preinit_array*) *(.ctors*) *(.fini_array*) *(.dtors*) }
    ASSERT(SIZEOF(.ctors) == 0, "the driver has a static constructor or destructor")

    .mzreloc 0 : { KEEP(*(.mzreloc)) }
    .symtab 0 : { *(.symtab) }
    .strtab 0 : { *(.strtab) }
    .shstrtab 0 : { *(.shstrtab) }

    /DISCARD/ : { *(.comment) *(.note.*) }
}
