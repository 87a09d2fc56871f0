/*
 * Prints a parsed driver file as a text report, from the header down to the operation table.
 * PrintDriverFile sets the order and builds the Host; the load routine itself runs in a forked
 * child through LoadInChild, which gets the answer back over a pipe as a short tagged text. A
 * failure there changes the memory-need line and the return value, but the table still follows.
 */
#include "host/driver_file_info.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <string>

#include "driver/frame/operations.h"
#include "host/host.h"

namespace host {

namespace {

void PrintHeader(std::FILE* out, const mz::DriverFile& file) {
    // Computed from the image held in memory rather than from the page fields printed beside it,
    // so a disagreement between the two shows in the report.
    uint32_t bytes = mz::headerBytes + static_cast<uint32_t>(file.image.size());
    std::fprintf(out, "header\n");
    std::fprintf(out, "  file size        %u bytes: %u pages, %u bytes in the last\n", bytes, file.pages,
                 file.lastPageBytes);
    std::fprintf(out, "  header           %u paragraphs\n", mz::headerParagraphs);
    std::fprintf(out, "  min/max alloc    0x%04X / 0x%04X paragraphs\n", file.minAlloc, file.maxAlloc);
    std::fprintf(out, "  SS:SP            %04X:%04X\n", file.ss, file.sp);
    std::fprintf(out, "  CS:IP            %04X:%04X\n", file.cs, file.ip);
    std::fprintf(out, "image              %zu bytes, 0x%04X paragraphs\n", file.image.size(), file.imageParagraphs());
    std::fprintf(out, "relocations        %zu\n", file.relocations.size());
    for (const mz::Relocation& r : file.relocations) {
        // A far pointer stores its offset first, so its segment word, the part a relocation
        // adjusts, lies two bytes in.
        const char* what = r.at() == mz::descriptionPointer + 2u ? "  (segment of the description pointer)" : "";
        std::fprintf(out, "  %04X:%04X        image offset 0x%04X%s\n", r.segment, r.offset, r.at(), what);
    }
}

void PrintTexts(std::FILE* out, const mz::DriverFile& file) {
    std::fprintf(out, "notice             \"%s\"\n", file.notice().c_str());
    std::fprintf(out, "description        \"%s\" at %04X:%04X\n", file.description().c_str(),
                 file.Word(mz::descriptionPointer + 2), file.Word(mz::descriptionPointer));
}

void PrintTable(std::FILE* out, const mz::DriverFile& file) {
    std::fprintf(out, "operation table    at 0x%04X\n", mz::tableOffset);
    std::fprintf(out, "  slot  entry   removes  operation\n");
    for (const egadrv::Operation& op : egadrv::operationTable)
        std::fprintf(out, "  %4u  0x%04X  %7u  %s\n", op.slot, file.slotEntry(op.slot), op.bytesRemoved(), op.name);
}

// The load routine of a file that may be hostile runs in a child process: the
// emulator aborts the process on some code instead of returning an error, and
// that must not end the tool. The child sends the need, or why it failed.
std::string LoadInChild(Host& h, uint16_t& need) {
    // An empty return string means success, and only then is need written; any other string is the
    // reason for the failure.
    int channel[2];
    if (pipe(channel) != 0) return "no pipe for the load routine";
    pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return "no process for the load routine";
    }
    if (child == 0) {
        close(channel[0]);
        std::string reply;
        try {
            uint16_t value = h.Load(0xA55A);  // the silent magic: no resize, no notice
            // The first character tells the parent how to read the rest: a need of 0x0123 travels
            // as "N291", an exception as "E" and its message.
            reply = std::string(1, 'N') + std::to_string(value);
        } catch (const std::exception& e) {
            reply = std::string(1, 'E') + e.what();
        }
        ssize_t written = write(channel[1], reply.data(), reply.size());
        // _exit skips the exit handlers and the stdio flush, which would otherwise act a second
        // time on state copied from the parent.
        _exit(written == static_cast<ssize_t>(reply.size()) ? 0 : 1);
    }
    // The parent must drop its own write end: while it stays open, read never reports end of file
    // and the loop below would wait forever.
    close(channel[1]);
    std::string reply;
    char buffer[256];
    // Draining the pipe before waitpid keeps a child with a long message from blocking on a full
    // pipe while the parent waits for it to exit.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested before the reply, since a child killed by a signal may have sent nothing.
    if (WIFSIGNALED(status))
        return "the emulator stopped on its code (signal " + std::to_string(WTERMSIG(status)) + ")";
    // A tag with nothing after it counts as no answer, so stoul is not handed an empty string from
    // here.
    if (reply.size() > 1 && reply[0] == 'N') {
        need = static_cast<uint16_t>(std::stoul(reply.substr(1)));
        return "";
    }
    return reply.size() > 1 ? reply.substr(1) : "the load routine gave no answer";
}

}  // namespace

int PrintDriverFile(std::FILE* out, const mz::DriverFile& file, uint64_t instructionBound) {
    PrintHeader(out, file);
    PrintTexts(out, file);
    int status = 0;
    try {
        // Built inside the try, so an exception while the file is being placed is reported on the
        // memory-need line like a failed load.
        Host h(MakeRealModeBinding(file, instructionBound));
        if (instructionBound == 0) {
            std::fprintf(out, "memory need        0x%04X paragraphs from the header\n", file.memoryNeed());
            PrintTable(out, file);
            return 0;
        }
        uint16_t need = 0;
        std::fflush(out);  // the child must not write what the parent has buffered
        std::string failure = LoadInChild(h, need);
        // Joins the child's failure text to the path of exceptions raised in this process, so both
        // end in the same message and status 1.
        if (!failure.empty()) throw std::runtime_error(failure);
        std::fprintf(out,
                     "memory need        0x%04X paragraphs, from the load routine run on the emulated CPU"
                     " (the header says 0x%04X)\n",
                     need, file.memoryNeed());
    } catch (const std::exception& e) {
        std::fprintf(out, "memory need        0x%04X paragraphs from the header; the load routine failed: %s\n",
                     file.memoryNeed(), e.what());
        status = 1;
    }
    PrintTable(out, file);
    return status;
}

}  // namespace host
