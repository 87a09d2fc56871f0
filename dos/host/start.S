# The start-up file of a host library program: the .COM entry, the far call
# into the driver, and the block routines the compiler calls.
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
    calll comMain               # int comMain(), the exit code in AL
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

# memset, memcpy and memmove, which the compiler calls for block clears and
# copies: with -mregparm=3 the arguments come in EAX, EDX and ECX and the
# result goes back in EAX. DS = ES and the direction flag clear hold in the
# tiny model.
    .section .text.memset, "ax", @progbits
    .globl memset
memset:
    pushl %edi
    pushl %eax
    movw %ax, %di
    movb %dl, %al
    rep stosb
    popl %eax
    popl %edi
    retl

    .section .text.memcpy, "ax", @progbits
    .globl memcpy, memmove
memcpy:
    pushl %esi
    pushl %edi
    movw %ax, %di
    movw %dx, %si
    rep movsb
    popl %edi
    popl %esi
    retl

# A destination above an overlapping source is copied from the top down.
memmove:
    cmpw %dx, %ax
    jbe memcpy
    pushl %ebx
    movw %dx, %bx
    addw %cx, %bx
    cmpw %ax, %bx
    popl %ebx
    jbe memcpy
    pushl %esi
    pushl %edi
    movw %ax, %di
    movw %dx, %si
    addw %cx, %di
    addw %cx, %si
    decw %di
    decw %si
    std
    rep movsb
    cld
    popl %edi
    popl %esi
    retl

    .section .bss.start, "aw", @nobits
    .p2align 2
savedEsp: .skip 4
