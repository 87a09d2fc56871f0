// The playground page: the editor, the frames the worker runs, the screen.
"use strict";

const $ = (id) => document.getElementById(id);
const script = $("script"), gutter = $("gutter"), mark = $("mark"), canvas = $("canvas");
const context = canvas.getContext("2d");
const lineHeight = 17;

// The sixteen colours of the adapter's default palette, index = pixel value.
const palette = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const counterNames = [
    "SEQ 0 reset", "SEQ 1 clocking", "SEQ 2 map mask", "SEQ 3 char map", "SEQ 4 memory mode",
    "GC 0 set/reset", "GC 1 enable s/r", "GC 2 colour compare", "GC 3 rotate", "GC 4 read map",
    "GC 5 mode", "GC 6 misc", "GC 7 colour don't care", "GC 8 bit mask",
    "video reads", "video writes",
];

let module = null;  // the page's own copy, for parsing as one types
const worker = new Worker("worker.js");
let frame = null;   // the frame shown: {k, calls, line, view, rgba, aspect, ...}
let asked = 0;      // the id of the last request
let wanted = 0;     // the last frame asked for; older answers are dropped
const pointerIds = new Set();  // requests for the driver's pointer over the frame
let busy = false;
// Requests made while the worker was busy: the last frame and the last pointer.
const pending = { frame: null, pointer: null };

// ---- The editor -------------------------------------------------------------

function lineCount() {
    let n = 1;
    for (const c of script.value) if (c === "\n") ++n;
    return n;
}

function drawGutter(current, bad) {
    const lines = [];
    const n = lineCount();
    for (let i = 1; i <= n; ++i) {
        const cls = i === bad ? "bad" : i === current ? "current" : "";
        lines.push(cls ? `<span class="${cls}">${i}</span>` : String(i));
    }
    gutter.innerHTML = lines.join("\n") + "\n";
    gutter.scrollTop = script.scrollTop;
}

function placeMark() {
    const line = frame && frame.parsed ? frame.line : 0;
    mark.hidden = !line;
    mark.style.top = `${4 + (line - 1) * lineHeight - script.scrollTop}px`;
    script.dataset.callLine = line;
}

let parseError = null;

// The script parsed on every change: a fault is shown at its line and column.
function check() {
    parseError = null;
    if (module) {
        const m = module, text = script.value;
        const length = m.lengthBytesUTF8(text), at = m._malloc(length + 1);
        m.stringToUTF8(text, at, length + 1);
        const calls = m._web_parse(at, length);
        m._free(at);
        if (calls < 0)
            parseError = { line: m._web_error_line(), column: m._web_error_column(),
                           message: m.UTF8ToString(m._web_error_message()) };
    }
    const error = $("error");
    error.textContent = parseError ? `line ${parseError.line}, column ${parseError.column}: ${parseError.message}` : "";
    error.dataset.line = parseError ? parseError.line : "";
    error.dataset.column = parseError ? parseError.column : "";
    drawGutter(frame && frame.parsed ? frame.line : 0, parseError ? parseError.line : 0);
}

function setScript(text) {
    script.value = text;
    frame = null;
    $("link").textContent = "";
    check();
    placeMark();
    request(-1);
}

// An edit that parses shows its effect on the frame at once: the same call,
// or every call when the frame had them all.
let editTimer = 0;
script.addEventListener("input", () => {
    $("link").textContent = "";
    check();
    clearTimeout(editTimer);
    if (!parseError) editTimer = setTimeout(() => request(frame && frame.k < frame.calls ? frame.k : -1), 150);
});
script.addEventListener("scroll", () => { gutter.scrollTop = script.scrollTop; placeMark(); });
script.addEventListener("keydown", (e) => {
    if (e.key === "Enter" && e.ctrlKey) { e.preventDefault(); request(-1); }
});

// ---- Frames -------------------------------------------------------------------

// Asks the worker for the frame after call k (-1: every call); `pointer`, the
// logical place of the driver's pointer, asks for a picture over the frame.
function request(k, text = script.value, pointer = false) {
    if (!pointer) clearTimeout(editTimer);
    const message = { id: ++asked, text, k, place: pointer };
    if (pointer) pointerIds.add(message.id);
    else {
        wanted = message.id;
        document.body.dataset.slices = 0;  // the quarters of this frame drawn so far
    }
    if (busy) pending[pointer ? "pointer" : "frame"] = message;
    else send(message);
}

function send(message) {
    busy = true;
    $("progress").hidden = false;
    $("progress").removeAttribute("value");  // busy, how far unknown until a slice comes
    worker.postMessage(message);
}

// A quarter of a long run, drawn while the rest is.
function showSlice(slice) {
    if (slice.id !== wanted) return;
    $("progress").value = slice.slice;
    document.body.dataset.slices = Number(document.body.dataset.slices) + 1;
    draw(slice);
}

worker.onmessage = (event) => {
    if (event.data.slice) return showSlice(event.data);
    busy = false;
    $("progress").hidden = !pending.frame && !pending.pointer;
    const answer = event.data;
    const next = pending.frame || pending.pointer;
    if (next) {
        if (next === pending.frame) pending.frame = null;
        else pending.pointer = null;
        send(next);
    }
    if (pointerFrame(answer) || answer.id !== wanted) return;
    if (!answer.parsed) {
        $("messages").textContent = `line ${answer.line}, column ${answer.column}: ${answer.message}`;
        return;
    }
    frame = answer;
    showFrame();
};

// A run that failed inside the module leaves its message; the page goes on.
worker.onerror = (event) => {
    event.preventDefault();
    busy = false;
    $("progress").hidden = true;
    $("messages").textContent = `the run failed: ${event.message}`;
};

function showFrame() {
    draw(frame);
    $("position").textContent = `call ${frame.k} of ${frame.calls}` + (frame.line ? `, line ${frame.line}` : "") +
        ` (${frame.milliseconds.toFixed(0)} ms)`;
    $("position").dataset.k = frame.k;
    $("position").dataset.calls = frame.calls;
    const callText = frame.line ? script.value.split("\n")[frame.line - 1].trim() : "";
    $("call").textContent = frame.k ? `call ${frame.k}, line ${frame.line}: ${callText}: ${frame.statusText}`
                                    : `before the first call: ${frame.statusText}`;
    $("result").textContent = frame.callLines || "(prints nothing)";
    $("messages").textContent = frame.messages;
    const rows = [];
    for (let i = 0; i < 16; ++i)
        if (frame.counters[i]) rows.push(`<tr><th>${counterNames[i]}</th><td>${frame.counters[i]}</td></tr>`);
    $("counters").innerHTML = rows.length ? rows.join("") : "<tr><td>no bus traffic</td></tr>";
    scrollToLine(frame.line);
    placeMark();
    drawGutter(frame.line, parseError ? parseError.line : 0);
    document.body.dataset.frame = frame.id;
}

// Keeps the frame's call in sight, a third of the way down when it was not.
function scrollToLine(line) {
    if (!line) return;
    const top = (line - 1) * lineHeight;
    if (top < script.scrollTop || top > script.scrollTop + script.clientHeight - 2 * lineHeight)
        script.scrollTop = Math.max(0, top - script.clientHeight / 3);
}

function draw(shown) {
    const aspect = $("view").value === "aspect";
    canvas.height = aspect ? 480 : 200;
    const image = new ImageData(new Uint8ClampedArray(aspect ? shown.aspect : shown.rgba), 640, canvas.height);
    context.putImageData(image, 0, 0);
}

$("run").onclick = () => request(-1);
$("step").onclick = () => request(frame ? frame.k + 1 : 1);
$("back").onclick = () => request(frame ? Math.max(frame.k - 1, 0) : 0);
$("view").onchange = () => frame && draw(frame);
$("pointer").onchange = () => { pointerAt = null; if (frame) draw(frame); };

// ---- The screen under the mouse -----------------------------------------------

let pointerAt = null;  // the logical place the driver's pointer was last asked for

function devicePixel(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left - canvas.clientLeft) * 640 / canvas.clientWidth);
    const row = Math.floor((event.clientY - box.top - canvas.clientTop) * canvas.height / canvas.clientHeight);
    // A 4:3 picture row shows the screen row whose centre lies nearest its own.
    const y = canvas.height === 480 ? Math.min(199, Math.floor((row + 0.5) * 200 / 480)) : row;
    return { x: Math.max(0, Math.min(639, x)), y: Math.max(0, Math.min(199, y)) };
}

canvas.addEventListener("mousemove", (event) => {
    if (!frame) return;
    const { x, y } = devicePixel(event);
    const [scale, ox, oy] = frame.view;
    const lx = (x - ox) * scale, ly = (y - oy) * scale;
    const value = frame.indexes[y * 640 + x];
    $("under").textContent = `device (${x}, ${y})  logical (${lx}, ${ly})  pixel ${value}`;
    if ($("pointer").checked && (!pointerAt || pointerAt.x !== lx || pointerAt.y !== ly)) {
        pointerAt = { x: lx, y: ly };
        request(-1, textUpTo(frame.line) + `\nPlaceCursor 1 ${lx} ${ly}\n`, `${lx} ${ly}`);
    }
});

canvas.addEventListener("mouseleave", () => {
    $("under").innerHTML = "&nbsp;";
    if (frame) draw(frame);
    pointerAt = null;
});

// The script's first lines: the frame's text, to which the pointer is added.
function textUpTo(line) {
    if (!frame || frame.k === frame.calls) return script.value;
    return script.value.split("\n").slice(0, line).join("\n");
}

// A frame with the driver's pointer is drawn but leaves the frame shown as it is.
function pointerFrame(answer) {
    if (!pointerIds.delete(answer.id)) return false;
    if (frame && $("pointer").checked) {
        draw(answer);
        document.body.dataset.pointer = answer.place;
    }
    return true;
}

// ---- Files, pictures and links ------------------------------------------------

$("open").onclick = () => $("file").click();
$("file").onchange = async () => {
    const file = $("file").files[0];
    if (file) setScript(await file.text());
    $("file").value = "";
};

function download(name, blob) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

$("save").onclick = () => download(`${$("preset").value || "script"}.calls`, new Blob([script.value], { type: "text/plain" }));
$("png").onclick = () => canvas.toBlob((blob) => download(`${$("preset").value || "screen"}.png`, blob), "image/png");

$("share").onclick = async () => {
    const fragment = await scriptFragment(script.value);
    const link = $("link");
    if (!fragment) {
        link.textContent = `The script is too long for a link (over ${linkLimit.toLocaleString("en")} characters compressed): save it instead.`;
        return;
    }
    history.replaceState(null, "", fragment);
    link.textContent = location.href;
    navigator.clipboard?.writeText(location.href).catch(() => {});
};

// ---- Presets and the reference ------------------------------------------------

for (const name of Object.keys(self.PRESETS)) {
    const option = document.createElement("option");
    option.value = option.textContent = name;
    $("preset").append(option);
}
$("preset").onchange = () => { if ($("preset").value) setScript(self.PRESETS[$("preset").value]); };

function showReference(listing) {
    const operations = $("operations");
    for (const row of listing.trimEnd().split("\n")) {
        const div = document.createElement("div");
        const [, before, name, after] = row.match(/^(\s*\d+\s+)(\S+)(.*)$/);
        div.append(before);
        const b = document.createElement("b");
        b.textContent = name;
        b.onclick = () => insertOperation(name);
        div.append(b, after);
        operations.append(div);
    }
}

function insertOperation(name) {
    const at = script.selectionStart;
    const lineStart = script.value.lastIndexOf("\n", at - 1) + 1;
    script.setRangeText(lineStart === at ? `${name} ` : ` ${name} `, at, at, "end");
    script.focus();
    check();
}

// ---- Start ----------------------------------------------------------------------

// The script of the address's fragment; false when it holds none.
async function openFragment() {
    try {
        const text = await fragmentScript(location.hash);
        if (text === null) return false;
        setScript(text);
    } catch {
        // The browser's own messages name its decoder's steps ("Failed to fetch").
        $("link").textContent = "The link's script is damaged: its fragment is not a script compressed by this page.";
    }
    return true;
}

EgadrvModule().then(async (m) => {
    module = m;
    showReference(m.UTF8ToString(m._web_reference()));
    if (!(await openFragment())) {
        $("preset").value = "lines";
        setScript(self.PRESETS.lines || "");
    }
    window.addEventListener("hashchange", openFragment);
    document.body.dataset.ready = "1";
});
