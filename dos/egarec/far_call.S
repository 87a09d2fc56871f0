# egarecFarCall: the far call from egarec into the real driver, on egarec's own
# stack: pushes `count` words (first first), far-calls segment:offset and gives
# back DX:AX in EAX.
#
# The driver keeps DS, BP, SS, SP and the high words of ESP and EBP; any other
# register may change, so what the compiler keeps across a call (EBX, ESI, EDI) and
# ES, which the tiny model holds equal to DS, are put back here.
#
#   uint32_t egarecFarCall(uint32_t target, const uint16_t* words, uint32_t count)
#   target: segment in the high word; -mregparm=3: EAX, EDX, ECX.

    .code16
    .section .text.farcall, "ax", @progbits
    .globl egarecFarCall
egarecFarCall:
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %ebp
    pushw %es
    movl %eax, %cs:target
    movw %dx, %si
    jcxz 2f
1:  pushw (%si)
    addw $2, %si
    loop 1b
2:  cld
    lcallw *%cs:target
    shll $16, %edx
    movw %ax, %dx
    movl %edx, %eax
    popw %es
    popl %ebp
    popl %edi
    popl %esi
    popl %ebx
    retl

    .section .data.farcall, "aw", @progbits
    .p2align 2
target: .long 0                 # offset, then segment, as LCALL reads it
