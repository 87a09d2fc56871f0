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
    .section .loadentry, "ax", @progbits
egadrvLoadEntry:
    movw $0x02FF, %ax
    jmp egadrvEnter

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
