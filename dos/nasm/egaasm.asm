; egaasm.com [FILE]: a host written in NASM with egadrv.inc alone. It loads
; FILE (EGADRV.DRV without one) through DOS, draws a fixed picture and the driver's name
; (egaasm.calls holds the same calls for `egadrv run`), writes the four
; planes to SCREEN.BIN, closes graphics and says "drawn". A load or a step
; that fails says why and ends with exit code 1.
;
;       nasm -f bin -o EGAASM.COM egaasm.asm

        cpu     386                     ; the loading sums in 32 bits; the driver needs a 386 anyway
        bits    16
        org     0x100

%include "egadrv.inc"

PROGRAM_PARAS   equ 0x1000              ; the .COM's one 64 KiB segment
PLANE_BYTES     equ 16000               ; 80 bytes x 200 rows
GC_INDEX        equ 0x3CE               ; Graphics Controller
GC_READ_MAP     equ 4                   ; Read Map Select
GC_MODE         equ 5                   ; Mode: read mode 0 reads one plane

; fail TEXT: ends the program with TEXT on standard output.
%macro fail 1
        mov     dx, %1
        jmp     Stop
%endmacro

start:
        ; DOS gives a .COM program all free memory: keep 64 KiB, so that
        ; the driver's block and its buffers find room above it.
        mov     ah, 0x4A
        mov     bx, PROGRAM_PARAS
        int     0x21                    ; ES = the PSP = CS
        jnc     .kept
        fail    noRoom
.kept:
        call    LoadDriver
        call    Draw
        call    DumpPlanes
        egacall CloseGraphics
        mov     byte [graphicsOn], 0
        mov     ah, 0x49                ; the driver's block goes back to DOS
        mov     es, [loadSegment]
        int     0x21
        mov     dx, drawn
        mov     ah, 0x09
        int     0x21
        mov     ax, 0x4C00
        int     0x21

; Stop: DX the message. Puts the text mode back, gives the driver's block
; back, if taken, and ends with exit code 1 (DOS closes the files).
Stop:
        push    cs
        pop     ds
        cmp     byte [graphicsOn], 0
        je      .say
        push    dx
        egacall CloseGraphics
        pop     dx
.say:
        mov     ah, 0x09
        int     0x21
        mov     ax, [loadSegment]
        test    ax, ax
        jz      .exit
        mov     es, ax
        mov     ah, 0x49
        int     0x21
.exit:
        mov     ax, 0x4C01
        int     0x21

; ReadFile: CX bytes from the driver file to DS:DX; fails unless all came.
; The handle is read through CS, as DS may address the driver's block.
ReadFile:
        mov     ah, 0x3F
        mov     bx, [cs:handle]
        push    cx
        int     0x21
        pop     cx
        jc      .short
        cmp     ax, cx
        jne     .short
        ret
.short:
        fail    damaged

; SeekFile: to the file offset in DX.
SeekFile:
        mov     ax, 0x4200
        mov     bx, [handle]
        xor     cx, cx
        int     0x21
        jc      .failed
        ret
.failed:
        fail    damaged

; DriverName: DX the driver file's name, the first word of the command
; line (at most 126 characters after the PSP's count byte), else EGADRV.DRV.
DriverName:
        cld
        push    ds
        pop     es
        mov     si, 0x81                ; the command line, ended by CR
        mov     di, givenName
.blank:
        lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, 9
        je      .blank
.copy:
        cmp     al, ' '
        jbe     .end                    ; a blank, a tab or the CR
        stosb
        lodsb
        jmp     .copy
.end:
        mov     byte [di], 0
        mov     dx, givenName
        cmp     di, givenName
        jne     .given
        mov     dx, driverName
.given:
        ret

; LoadDriver: reads the header, takes a DOS block of the memory need, reads
; the image to its start, relocates it and calls the load routine.
LoadDriver:
        call    DriverName
        mov     ax, 0x3D00              ; open for reading
        int     0x21
        jnc     .open
        fail    missing
.open:
        mov     [handle], ax
        mov     dx, header
        mov     cx, MZ_HEADER_BYTES
        call    ReadFile
        cmp     word [header + MZ_SIGNATURE], EGA_SIGNATURE
        jne     .damaged
        cmp     word [header + MZ_HEADER_PARAS], EGA_HEADER_PARAS
        jne     .damaged

        ; The image: the file's length less the header, at most a segment.
        movzx   eax, word [header + MZ_PAGES]
        shl     eax, 9
        movzx   ecx, word [header + MZ_LAST_PAGE_BYTES]
        jecxz   .fullPage
        sub     eax, 512
        add     eax, ecx
.fullPage:
        sub     eax, EGA_HEADER_PARAS * 16
        jle     .damaged                ; no image, or pages fewer than the header's
        cmp     eax, 0xFFF0
        ja      .damaged
        mov     [imageBytes], ax

        ; The memory need: the image's paragraphs and the minimum allocation.
        add     eax, 15
        shr     eax, 4
        movzx   ecx, word [header + MZ_MIN_ALLOC]
        add     eax, ecx
        cmp     eax, 0xFFFF
        ja      .noMemory
        mov     bx, ax
        mov     ah, 0x48
        int     0x21
        jc      .noMemory
        mov     [loadSegment], ax

        mov     dx, EGA_HEADER_PARAS * 16
        call    SeekFile
        mov     cx, [imageBytes]
        xor     dx, dx
        push    ds
        mov     ds, [loadSegment]
        call    ReadFile
        pop     ds

        mov     dx, [header + MZ_RELOCATION_TABLE]
        call    SeekFile
        mov     si, [header + MZ_RELOCATIONS]
.relocate:
        test    si, si
        jz      .relocated
        mov     dx, entry
        mov     cx, 4
        call    ReadFile
        movzx   eax, word [entry + 2]   ; image offset segment x 16 + offset
        shl     eax, 4
        movzx   edx, word [entry]
        add     eax, edx
        movzx   edx, word [imageBytes]
        sub     edx, 2
        cmp     eax, edx
        jg      .damaged                ; the word lies outside the image
        mov     di, ax
        and     di, 15
        shr     eax, 4
        add     ax, [loadSegment]
        mov     es, ax
        mov     ax, [loadSegment]
        add     [es:di], ax
        dec     si
        jmp     .relocate
.relocated:
        mov     ah, 0x3E
        mov     bx, [handle]
        int     0x21

        ; The load routine: interfaceNumber cleared first, so that a driver
        ; that writes nothing (an older CPU, another driver) shows as one.
        mov     word [egaRecord + EGA_LoadRecord.interfaceNumber], 0
        mov     word [egaEntry], EGA_ENTRY
        mov     ax, [loadSegment]
        mov     [egaEntry + 2], ax
        egafar  egaRecord
        call    far [egaEntry]
        test    ax, ax
        jz      .other
        cmp     word [egaRecord + EGA_LoadRecord.interfaceNumber], EGA_INTERFACE
        jne     .other
        ret
.damaged:
        fail    damaged
.noMemory:
        fail    noMemory
.other:
        fail    other

; Draw: the picture of egaasm.calls, a call to a line there.
Draw:
        egafar  scratchSegment          ; segmentOut
        push    word 1                  ; maxScale
        egafar  status                  ; statusOut
        egacall OpenGraphics
        mov     byte [graphicsOn], 1
        cmp     byte [status], 0
        je      .open
        fail    noScratch
.open:
        egacall SetClipWindow, 0, 0, 639, 199
        egacall SetColour, 14
        egacall DrawLine, 0, 0, 639, 199
        egacall DrawLine, 0, 199, 639, 0
        egacall SetColour, 10
        egacall DrawLine, 20, 172, 300, 172
        egacall SetColour, 9
        egacall FillRect, 40, 40, 160, 90
        egacall SetColour, 12
        egacall DrawOval, 320, 100, 40, 40, 1
        egacall SetColour, 15
        egafar  fontText
        egacall DrawText, 20, 20
        egacall SetColour, 11
        egafar  strokeText
        egacall DrawStrokeText, 380, 150, 2
        ; The driver's name through the description pointer of its head,
        ; which is right only when the relocation gave it the load segment.
        egacall SetColour, 13
        push    word 64                 ; maxLen
        mov     es, [loadSegment]
        push    word [es:EGA_DESCRIPTION + 2]
        push    word [es:EGA_DESCRIPTION]
        egacall DrawTextC, 20, 188
        ret

; DumpPlanes: SCREEN.BIN, planes 0 to 3 of the screen, 16,000 bytes each.
DumpPlanes:
        mov     ah, 0x3C
        xor     cx, cx
        mov     dx, screenName
        int     0x21
        jnc     .created
        fail    noDump
.created:
        mov     bx, ax
        mov     dx, GC_INDEX
        mov     ax, GC_MODE             ; read mode 0
        out     dx, ax
        xor     cl, cl
.plane:
        mov     ah, cl
        mov     al, GC_READ_MAP
        mov     dx, GC_INDEX
        out     dx, ax
        push    cx
        push    ds
        mov     ax, 0xA000
        mov     ds, ax
        xor     dx, dx
        mov     cx, PLANE_BYTES
        mov     ah, 0x40
        int     0x21
        pop     ds
        pop     cx
        jc      .failed
        cmp     ax, PLANE_BYTES
        jne     .failed
        inc     cl
        cmp     cl, 4
        jb      .plane
        mov     ah, 0x3E
        int     0x21
        ret
.failed:
        fail    noDump

driverName      db "EGADRV.DRV", 0
screenName      db "SCREEN.BIN", 0
fontText        db 10, "8x8 glyphs"                  ; counted strings
strokeText      db 7, "strokes"
drawn           db "drawn", 13, 10, "$"
noRoom          db "egaasm: cannot keep 64 KiB", 13, 10, "$"
missing         db "egaasm: no driver file", 13, 10, "$"
damaged         db "egaasm: a damaged driver file", 13, 10, "$"
noMemory        db "egaasm: too little memory for the driver", 13, 10, "$"
other           db "egaasm: a driver of another interface", 13, 10, "$"
noScratch       db "egaasm: no ScratchBuffer", 13, 10, "$"
noDump          db "egaasm: cannot write SCREEN.BIN", 13, 10, "$"

        align   2
        egadata EGA_MAGIC_ANNOUNCE
loadSegment     dw 0
handle          dw 0
imageBytes      dw 0
scratchSegment  dw 0
status          db 0
graphicsOn      db 0                    ; Stop closes graphics first
        align   2
header          times MZ_HEADER_BYTES db 0
entry           dd 0                    ; a relocation entry: offset, segment
givenName       times 128 db 0          ; the command line's word, NUL ended
