// The playground in Debian's chromium, headless, against `egadrv run` on the
// same scripts: every example's canvas, an error's place, a frame in the
// middle of a script, a shared link, a long script that leaves the page free.
//
// node playground_test.cjs PAGE_DIR EGADRV_TOOL EXAMPLES_DIR NODE_MODULES [SCREENSHOT.png]
// Exits 77 (skipped) when the page, the browser or puppeteer-core is missing.
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");

const [pageDir, tool, examplesDir, nodeModules, screenshot] = process.argv.slice(2);
const chromium = "/usr/bin/chromium";

function skip(reason) {
    console.log(`SKIPPED: ${reason}`);
    process.exit(77);
}
if (!fs.existsSync(path.join(pageDir, "egadrv_web.wasm"))) skip(`no playground in ${pageDir} (emcc missing?)`);
if (!fs.existsSync(chromium)) skip(`no ${chromium}: scripts/setup installs it`);
if (!fs.existsSync(path.join(nodeModules, "puppeteer-core"))) skip(`no puppeteer-core in ${nodeModules}: scripts/setup`);
const puppeteer = require(path.resolve(nodeModules, "puppeteer-core"));

// The adapter's default palette: RGB of each pixel value.
const palette = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const valueOf = new Map(palette.map((rgb, value) => [rgb, value]));

const work = fs.mkdtempSync(path.join(os.tmpdir(), "egadrv-web-"));
let passed = 0, failed = 0;

function check(ok, what) {
    if (ok) ++passed;
    else ++failed;
    console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
}

// `egadrv run` on a script: its exit code, stderr and the 128,000 pixel values.
function native(text) {
    const file = path.join(work, "script.calls"), pixels = path.join(work, "script.pixels");
    fs.writeFileSync(file, text);
    fs.rmSync(pixels, { force: true });
    const run = spawnSync(tool, ["run", file, "--pixels", pixels], { encoding: "utf8" });
    return { code: run.status, stdout: run.stdout, stderr: run.stderr,
             pixels: fs.existsSync(pixels) ? fs.readFileSync(pixels) : null };
}

// The first place where two pixel dumps differ, or null.
function firstDifference(a, b) {
    for (let i = 0; i < 640 * 200; ++i) if (a[i] !== b[i]) return `(${i % 640}, ${Math.floor(i / 640)}): ${a[i]} vs ${b[i]}`;
    return null;
}

function serve(root) {
    const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };
    const server = http.createServer((request, response) => {
        const name = path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)).replace(/^\/+/, "");
        const file = path.join(root, name || "index.html");
        if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The page's 640 x 200 canvas read at 1:1, each pixel mapped back to its value
// (255 for a colour outside the palette).
async function canvasPixels(page) {
    const rgba = Buffer.from(await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        const data = canvas.getContext("2d").getImageData(0, 0, 640, 200).data;
        let binary = "";
        for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
        return btoa(binary);
    }), "base64");
    const pixels = Buffer.alloc(640 * 200);
    for (let i = 0; i < pixels.length; ++i) {
        const rgb = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
        pixels[i] = valueOf.has(rgb) ? valueOf.get(rgb) : 255;
    }
    return pixels;
}

const frameId = (page) => page.evaluate(() => document.body.dataset.frame || "");

// Waits for a frame newer than `after` and gives where it stands.
async function nextFrame(page, after, timeout = 30000) {
    await page.waitForFunction((id) => (document.body.dataset.frame || "") !== id, { timeout }, after);
    return page.evaluate(() => ({
        id: document.body.dataset.frame,
        k: Number(document.getElementById("position").dataset.k),
        calls: Number(document.getElementById("position").dataset.calls),
        line: Number(document.getElementById("script").dataset.callLine),
        result: document.getElementById("result").textContent,
    }));
}

async function choosePreset(page, name) {
    const before = await frameId(page);
    await page.select("#preset", name);
    return nextFrame(page, before);
}

async function click(page, selector) {
    const before = await frameId(page);
    await page.click(selector);
    return nextFrame(page, before);
}

async function setText(page, text) {
    await page.evaluate((t) => {
        const script = document.getElementById("script");
        script.value = t;
        script.dispatchEvent(new Event("input"));
    }, text);
}

async function examples(page) {
    const names = fs.readdirSync(examplesDir).filter((f) => f.endsWith(".calls")).sort();
    for (const file of names) {
        const name = path.basename(file, ".calls");
        const want = native(fs.readFileSync(path.join(examplesDir, file), "utf8"));
        const frame = await choosePreset(page, name);
        const difference = firstDifference(await canvasPixels(page), want.pixels);
        check(frame.k === frame.calls && difference === null,
              `${name}: all ${frame.calls} calls, the canvas is egadrv run --pixels${difference ? `; differs at ${difference}` : ""}`);
    }
}

// A .calls file opened through the page's file input is the script shown and run.
async function openFile(page) {
    const file = path.join(examplesDir, "cursor.calls");
    const before = await frameId(page);
    await (await page.$("#file")).uploadFile(file);
    const frame = await nextFrame(page, before);
    const text = await page.evaluate(() => document.getElementById("script").value);
    const difference = firstDifference(await canvasPixels(page), native(fs.readFileSync(file, "utf8")).pixels);
    check(text === fs.readFileSync(file, "utf8") && frame.k === frame.calls && difference === null,
          "a file opened is the script shown, run whole");
}

async function errorPlaces(page) {
    const cases = [
        "OpenGraphics 1\nDrawLin 1 2 3 4\n",
        "OpenGraphics 1\nSetColour 3\n\nDrawLine 1 2 3\n",
        "OpenGraphics 1\n  SetColour x\n",
    ];
    for (const text of cases) {
        await page.evaluate(() => { const s = document.getElementById("script"); s.value = ""; s.focus(); });
        await page.keyboard.type(text);
        const shown = await page.evaluate(() => ({ ...document.getElementById("error").dataset,
                                                   text: document.getElementById("error").textContent }));
        const place = /:(\d+):(\d+):/.exec(native(text).stderr);
        check(place !== null && shown.line === place[1] && shown.column === place[2],
              `an error typed is shown where egadrv run puts it: ${JSON.stringify(shown.text)} vs ${place && place[0]}`);
    }
}

// Back from the whole script to its middle, a Step and a Back: each frame is
// `egadrv run` on the script cut after the highlighted call.
async function stepping(page) {
    let frame = await choosePreset(page, "lines");
    const text = fs.readFileSync(path.join(examplesDir, "lines.calls"), "utf8");
    const middle = Math.floor(frame.calls / 2);
    while (frame.k > middle) frame = await click(page, "#back");
    const cut = (line) => text.split("\n").slice(0, line).join("\n") + "\n";
    const want = native(cut(frame.line));
    const difference = firstDifference(await canvasPixels(page), want.pixels);
    check(difference === null, `lines at call ${frame.k} (line ${frame.line}) is egadrv run of the script cut there` +
          (difference ? `; differs at ${difference}` : ""));
    const stepped = await click(page, "#step");
    const back = await click(page, "#back");
    check(stepped.k === middle + 1 && back.k === middle && back.line === frame.line &&
          firstDifference(await canvasPixels(page), want.pixels) === null, "Step then Back comes back to the same frame");

    // Each call's result is what egadrv run prints of it: the lines the script
    // cut after it prints beyond the script cut before it.
    const queries = "OpenGraphics 1\nGetScale\nSetColour 7\nGetColour\n";
    await setText(page, queries);
    frame = await click(page, "#run");
    const lines = queries.split("\n");
    const printed = (calls) => native(lines.slice(0, calls).join("\n") + "\n").stdout;
    for (let k = 4; k >= 1; --k) {
        const own = printed(k).slice(printed(k - 1).length);
        check(frame.k === k && frame.result === (own || "(prints nothing)"),
              `call ${k}'s result is egadrv run's: ${JSON.stringify(frame.result)}`);
        frame = await click(page, "#back");
    }
    check(frame.k === 0 && firstDifference(await canvasPixels(page), native("").pixels) === null,
          "Back from the first call shows the screen before it");
}

// The driver's own pointer over the frame: the script with PlaceCursor at the
// logical place under the mouse.
async function driverPointer(page) {
    await choosePreset(page, "shapes");
    const text = fs.readFileSync(path.join(examplesDir, "shapes.calls"), "utf8");
    const without = native(text).pixels;
    await page.click("#pointer");
    const box = await (await page.$("#canvas")).boundingBox();
    await page.mouse.move(box.x + 1 + 200.5, box.y + 1 + 60.5);
    const under = await page.evaluate(() => document.getElementById("under").textContent);
    const [, x, y, lx, ly] = /device \((\d+), (\d+)\)\s+logical \((-?\d+), (-?\d+)\)/.exec(under);
    await page.waitForFunction((place) => document.body.dataset.pointer === place, {}, `${lx} ${ly}`);
    const difference = firstDifference(await canvasPixels(page), native(`${text}\nPlaceCursor 1 ${lx} ${ly}\n`).pixels);
    check(x === "200" && y === "60" && difference === null && firstDifference(without, native(
              `${text}\nPlaceCursor 1 ${lx} ${ly}\n`).pixels) !== null,
          `the driver's pointer at device (${x}, ${y}), logical (${lx}, ${ly}) is PlaceCursor's` +
          (difference ? `; differs at ${difference}` : ""));
    await page.click("#pointer");
}

async function sharedLink(browser, page) {
    const text = "OpenGraphics 1\nSetClipWindow 0 0 639 199\nSetColour 12\nDrawOval 320 100 60 25 1\nSetColour 14\n" +
                 "DrawTextC 20 \"a shared link\" 260 20\n";
    await setText(page, text);
    await page.click("#share");
    await page.waitForFunction(() => document.getElementById("link").textContent.startsWith("http"));
    const link = await page.evaluate(() => document.getElementById("link").textContent);
    const other = await browser.newPage();
    await other.goto(link);
    await other.waitForFunction(() => document.body.dataset.frame);
    const shown = await other.evaluate(() => document.getElementById("script").value);
    const difference = firstDifference(await canvasPixels(other), native(text).pixels);
    check(shown === text && difference === null, `a shared link (${link.length} characters) opens the same script and drawing`);
    for (const damaged of ["#s=bm90IGRlZmxhdGVk", "#s=!!"]) {
        await other.goto(link.replace(/#.*/, damaged));
        await other.waitForFunction(() => document.body.dataset.ready);
        const said = await other.evaluate(() => document.getElementById("link").textContent);
        check(said.startsWith("The link's script is damaged"), `a damaged link ${damaged} says so: ${JSON.stringify(said)}`);
    }
    await other.close();
}

// 100,000 calls: the page answers while the worker runs them, and the drawing
// is egadrv run's. Their random ends compress to more than a link holds.
async function longScript(page) {
    const lines = ["OpenGraphics 1", "SetClipWindow 0 0 639 199"];
    let seed = 1;
    const random = (n) => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    for (let i = 0; i < 100000; ++i) lines.push(`DrawLine ${random(640)} ${random(200)} ${random(640)} ${random(200)}`);
    const text = lines.join("\n") + "\n";
    await setText(page, text);
    const before = await frameId(page);
    await page.click("#run");
    const started = Date.now();
    const busy = await page.evaluate(() => new Promise((resolve) => {
        const asked = performance.now();
        setTimeout(() => resolve({ late: performance.now() - asked,
                                   progress: !document.getElementById("progress").hidden }), 10);
    }));
    const frame = await nextFrame(page, before, 120000);
    const seconds = (Date.now() - started) / 1000;
    const slices = await page.evaluate(() => Number(document.body.dataset.slices));
    const difference = firstDifference(await canvasPixels(page), native(text).pixels);
    check(busy.progress && busy.late < 200 && slices === 3 && frame.k === 100002 && difference === null,
          `100,000 lines: the page answered in ${busy.late.toFixed(0)} ms with the progress bar up, ` +
          `${slices} quarters were drawn before the frame, which came after ${seconds.toFixed(1)} s and is egadrv run's`);
    await page.click("#share");
    await page.waitForFunction(() => document.getElementById("link").textContent !== "");
    const said = await page.evaluate(() => document.getElementById("link").textContent);
    check(said.startsWith("The script is too long for a link"), `its link is refused: ${JSON.stringify(said)}`);
}

async function main() {
    const server = await serve(path.resolve(pageDir));
    const url = `http://127.0.0.1:${server.address().port}/`;
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "egadrv-chromium-"));
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ["--no-sandbox", `--user-data-dir=${profile}`, "--disable-gpu", "--disable-dev-shm-usage"],
    });
    try {
        const page = await browser.newPage();
        const errors = [];
        page.on("pageerror", (e) => errors.push(e.message));
        await page.setViewport({ width: 1600, height: 900 });
        await page.goto(url);
        await page.waitForFunction(() => document.body.dataset.ready && document.body.dataset.frame, { timeout: 30000 });
        await examples(page);
        await choosePreset(page, "lines");
        await openFile(page);
        await errorPlaces(page);
        await stepping(page);
        await driverPointer(page);
        await sharedLink(browser, page);
        await longScript(page);
        check(errors.length === 0, `no error on the page${errors.length ? ": " + errors.join("; ") : ""}`);
        if (screenshot) {
            await choosePreset(page, "shapes");
            await page.select("#view", "aspect");
            for (let i = 0; i < 12; ++i) await click(page, "#back");
            await page.click("#pointer");
            const box = await (await page.$("#canvas")).boundingBox();
            await page.mouse.move(box.x + 1 + 430.5, box.y + 1 + 360.5);
            await page.waitForFunction(() => document.body.dataset.pointer);
            fs.mkdirSync(path.dirname(path.resolve(screenshot)), { recursive: true });
            await page.screenshot({ path: screenshot });
            console.log(`screenshot: ${screenshot}`);
        }
    } finally {
        await browser.close();
        server.close();
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(work, { recursive: true, force: true });
    }
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
