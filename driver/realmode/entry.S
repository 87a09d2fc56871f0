# The fixed head of the image and the one way into the driver's C++ code.
#
# The host far-calls offset 0 (the load routine) or an OperationTable slot. Each
# slot's thunk (generated into thunks.S) loads AL = slot, AH = argument words and
# jumps to egadrvEnter, which keeps the caller's DS, BP, SS and SP, switches to
# the driver's own stack in the load segment, copies the argument words (first
# argument first) and calls the C++ side. Nothing is pushed on the caller's stack:
# the host may not be written below its SP.

    .code16

# 0x0000: near jump to the load routine; 0x0003: far pointer to the description.
    .section .header, "ax", @progbits
    .globl egadrvImageStart
egadrvImageStart:
    .byte 0xE9
    .word egadrvLoadEntry - 3
    .word _ZN6egadrv11descriptionE
descriptionSegment:
    .word 0

    .section .mzreloc, "", @progbits
    .word descriptionSegment

# 0x0057, after the notice: far returns removing 0, 2, ..., 18 argument bytes.
    .section .stubs, "ax", @progbits
    .byte 0xCB
    .irp n, 2, 4, 6, 8, 10, 12, 14, 16, 18
    .byte 0xCA, \n, 0x00
    .endr

# 0x00DB: the load routine takes one far pointer (two words), slot 0xFF.
#
# The C++ code is 32-bit code in a 16-bit segment, so the load routine first
# tells a 386 from older CPUs with code an 8086 can run (the whole of this
# section): FLAGS bits 12-15 stay set on an 8086 or 186 whatever is popped
# into them, and stay clear on a 286 in real mode. On those the routine prints
# a notice (not for magicSilent, 0xA55A, at +6 of the LoadRecord) and returns
# 0 with the record unwritten, so the host finds no interface 13 and stops.
# The check runs on the driver's stack, as everything else does.
    .section .loadentry, "ax", @progbits
egadrvLoadEntry:
    movw %ss, %cs:callerSs
    movw %sp, %cs:callerEsp     # the low word; egadrvEnter keeps all of ESP
    movw %cs, %bx
    movw %bx, %ss               # the next move is protected from interrupts
    movw $egadrvStackTop, %sp
    pushf                       # the caller's flags, back before either path
    pushf
    popw %ax
    andb $0x0F, %ah             # bits 12-15 cleared ...
    pushw %ax
    popf
    pushf
    popw %bx
    orb $0xF0, %ah              # ... and set
    pushw %ax
    popf
    pushf
    popw %ax
    popf
    notb %bh
    testb $0xF0, %bh            # all still set: an 8086 or 186
    jz 1f
    testb $0xF0, %ah            # none set: a 286
    jz 1f
    movw %cs:callerSs, %ss
    movw %cs:callerEsp, %sp
    movw $0x02FF, %ax
    jmp egadrvEnter

1:  movw %cs:callerSs, %es
    movw %cs:callerEsp, %bx
    lesw %es:4(%bx), %bx        # the LoadRecord's far pointer
    cmpw $0xA55A, %es:6(%bx)
    je 2f
    pushw %ds
    pushw %cs
    popw %ds
    movw $cpuNotice, %dx
    movb $0x09, %ah
    int $0x21
    popw %ds
2:  movw %cs:callerSs, %ss
    movw %cs:callerEsp, %sp
    xorw %ax, %ax
    lret $4

cpuNotice:
    .ascii "egadrv: this driver needs a 386 or later CPU.\r\n$"

    .section .text.enter, "ax", @progbits
    .globl egadrvEnter
egadrvEnter:
    cld
    movw %ds, %cs:callerDs
    movw %ss, %cs:callerSs
    movl %esp, %cs:callerEsp
    movl %ebp, %cs:callerEbp
    movw %cs, %bx
    movw %bx, %ds
    movw %bx, %es
    movw %bx, %ss               # the next move is protected from interrupts
    movl $egadrvStackTop, %esp
    movw $0xA000, %bx
    movw %bx, %gs               # video memory, for the whole call

    # Argument k (first pushed first) lies at caller SP + 4 + 2 * (words - 1 - k).
    movzbw %ah, %cx
    movw %cx, %si
    addw %si, %si               # SI = bytes removed, kept across the C++ call
    movw callerSs, %fs
    movw callerEsp, %bx
    leaw 4(%bx, %si), %bx      # one word above the first argument
    movw $egadrvArgs, %di
    jcxz 2f
1:  subw $2, %bx
    movw %fs:(%bx), %dx
    movw %dx, (%di)
    addw $2, %di
    loop 1b
2:
    movzbl %al, %eax
    movl $egadrvArgs, %edx
    calll egadrvEnterDriver     # slot in EAX, args in EDX; result in EAX
    movl %eax, %edx
    shrl $16, %edx              # DX:AX
    cld
    movw callerSs, %ss
    movl callerEsp, %esp
    movl callerEbp, %ebp
    movw callerDs, %ds
    jmpw *%cs:exits(%si)

exits:
    .word exit0, exit2, exit4, exit6, exit8, exit10, exit12, exit14, exit16, exit18
exit0:
    lret
    .irp n, 2, 4, 6, 8, 10, 12, 14, 16, 18
exit\n:
    lret $\n
    .endr

    .section .data.enter, "aw", @progbits
    .p2align 1
callerEsp: .long 0
callerEbp: .long 0
callerSs:  .word 0
callerDs:  .word 0
    .globl egadrvArgs
egadrvArgs: .fill 9, 2, 0       # the most any slot takes: DrawBitmap's nine words
