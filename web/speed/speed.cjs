// The playground's speed beside the native library's: a frame of the page
// (web_run: the script run on a fresh instance after its last call with the
// screen read, and before it) for each example and a script of long lines,
// the fastest of several rounds; web/speed/native.c does the same natively.
// The WebAssembly module runs under Node, the V8 of the browser.
//
// node web/speed/speed.cjs PAGE_DIR NATIVE_PROGRAM EXAMPLES_DIR
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

const [pageDir, nativeProgram, examplesDir] = process.argv.slice(2);
const rounds = 5;
const EgadrvModule = require(path.resolve(pageDir, "egadrv_web.js"));

// 2,000 lines across the screen in every direction, the line family's picture.
function longLines() {
    const lines = ["OpenGraphics 1", "SetClipWindow 0 0 639 199"];
    for (let i = 0; i < 2000; ++i) {
        const a = (i * 37) % 640, b = (i * 53) % 200;
        lines.push(`SetColour ${1 + (i % 15)}`, `DrawLine ${a} 0 ${639 - a} 199`, `DrawLine 0 ${b} 639 ${199 - b}`);
    }
    return lines.join("\n") + "\n";
}

EgadrvModule({ wasmBinary: fs.readFileSync(path.resolve(pageDir, "egadrv_web.wasm")) }).then((m) => {
    const scripts = fs.readdirSync(examplesDir).filter((f) => f.endsWith(".calls")).sort()
        .map((f) => [path.basename(f, ".calls"), fs.readFileSync(path.join(examplesDir, f), "utf8")]);
    scripts.push(["long lines (4,000)", longLines()]);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), "egadrv-speed-"));
    console.log("| script | calls | WebAssembly ms a frame | native ms a frame | ratio |");
    console.log("|---|---:|---:|---:|---:|");
    for (const [name, text] of scripts) {
        // A last call that costs nothing: the frame's two runs are then the same work.
        const timed = text + "\nGetColour\n";
        const length = m.lengthBytesUTF8(timed), at = m._malloc(length + 1);
        m.stringToUTF8(timed, at, length + 1);
        let best = Infinity;
        for (let r = 0; r < rounds; ++r) {
            const start = performance.now();
            m._web_run(at, length, -1);
            best = Math.min(best, performance.now() - start);
        }
        m._free(at);
        const file = path.join(work, "script.calls");
        fs.writeFileSync(file, text);
        const native = Number(execFileSync(nativeProgram, [file, String(rounds)], { encoding: "utf8" }));
        console.log(`| ${name} | ${m._web_call_count() - 1} | ${best.toFixed(2)} | ${native.toFixed(2)} | ${(best / native).toFixed(1)} |`);
    }
    fs.rmSync(work, { recursive: true, force: true });
});
