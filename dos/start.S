# The assembly side of the DOS programs: the .COM entry, the far call into the
# driver, and the DOS print hook that keeps what the driver prints.
#
# A .COM program starts with CS = DS = ES = SS = its PSP and all free memory;
# the C++ code runs in that one segment (tiny model) and calls back here.

    .code16

    .section .start, "ax", @progbits
    .globl comStart
comStart:
    cld
    movw $comBssStart, %di
    movw $comBssEnd, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    # Keep 64 KiB, the program's one segment; the rest goes back to DOS.
    movw $0x1000, %bx
    movb $0x4A, %ah
    int $0x21
    movzwl %sp, %esp
    calll comMain               # exit code in AL
    movb $0x4C, %ah
    int $0x21

# comFarCall: pushes comCall.words[0 .. count-1], first first, and far-calls
# comCall.target with BP = comCall.bp and the direction flag clear. Records
# what came back in comCall before anything else can change it; SS:SP, DS and
# the other segment registers are the program's own again on return.
    .section .text.farcall, "ax", @progbits
    .globl comFarCall
comFarCall:
    pushal
    pushw %es
    pushw %fs
    pushw %gs
    movl %esp, %cs:savedEsp
    movw comCall + 6, %cx       # count
    movw $comCall + 8, %si      # words
    jcxz 2f
1:  pushw (%si)
    addw $2, %si
    loop 1b
2:  movw %sp, %cs:comCall + 34  # spAtCall
    movw %cs:comCall + 4, %bp
    cld
    lcallw *%cs:comCall
    movw %ax, %cs:comCall + 36
    movw %dx, %cs:comCall + 38
    movw %sp, %cs:comCall + 40
    movw %ss, %cs:comCall + 42
    movw %ds, %cs:comCall + 44
    movw %bp, %cs:comCall + 46
    movw %cs, %ax               # moves leave the flags as the driver left them
    movw %ax, %ss
    movl %cs:savedEsp, %esp
    movw %ax, %ds
    pushfw
    popw %cs:comCall + 48       # flags
    popw %gs
    popw %fs
    popw %es
    popal
    retl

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
    .section .bss.start, "aw", @nobits
    .p2align 2
savedEsp: .skip 4
    .globl comOldInt21, comConsoleLength, comConsole
comOldInt21: .skip 4
comConsoleLength: .skip 2
comConsole: .skip comConsoleBytes
