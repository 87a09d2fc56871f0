/* A .COM program: one segment, loaded at offset 0x100 behind the PSP; code,
   constants and data in the file, the bss after it (start.S clears it) and the
   stack at the top of the segment, where DOS puts SP. */

OUTPUT_FORMAT("elf32-i386")
ENTRY(comStart)

SECTIONS
{
    . = 0x100;
    .com : {
        KEEP(*(.start))
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.*)
    }

    .bss (NOLOAD) : {
        comBssStart = .;
        *(.bss .bss.*)
        *(COMMON)
        comBssEnd = .;
    }
    ASSERT(comBssEnd <= 0xE000, "the program leaves less than 8 KiB of stack")

    .ctors : { *(.init_array*) *(.preinit_array*) *(.ctors*) *(.fini_array*) *(.dtors*) }
    ASSERT(SIZEOF(.ctors) == 0, "the program has a static constructor or destructor")

    .symtab 0 : { *(.symtab) }
    .strtab 0 : { *(.strtab) }
    .shstrtab 0 : { *(.shstrtab) }

    /DISCARD/ : { *(.comment) *(.note.*) }
}
