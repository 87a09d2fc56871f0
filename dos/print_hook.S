# The DOS print hook of the project's programs, which keeps what the driver
# prints for the dump.

    .code16

# The print hook: function 09h of interrupt 21h appends its '$'-terminated
# text to comConsole (as far as it holds) instead of printing it; every other
# function goes on to DOS.
    .section .text.hook, "ax", @progbits
    .globl comPrintHook
comPrintHook:
    cmpb $0x09, %ah
    je 1f
    ljmpw *%cs:comOldInt21
1:  pushw %si
    pushw %di
    pushw %ax
    movw %dx, %si
    movw %cs:comConsoleLength, %di
2:  movb (%si), %al             # DS:DX is the caller's text
    cmpb $0x24, %al
    je 3f
    cmpw $comConsoleBytes, %di
    jae 3f
    movb %al, %cs:comConsole(%di)
    incw %si
    incw %di
    jmp 2b
3:  movw %di, %cs:comConsoleLength
    popw %ax
    popw %di
    popw %si
    movb $0x24, %al             # as DOS leaves it
    iretw

    .set comConsoleBytes, 1024  # console.h says the same
    .section .bss.hook, "aw", @nobits
    .p2align 2
    .globl comOldInt21, comConsoleLength, comConsole
comOldInt21: .skip 4
comConsoleLength: .skip 2
comConsole: .skip comConsoleBytes
