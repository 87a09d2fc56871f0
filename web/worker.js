// Runs scripts off the page's thread, so that a long one leaves the page
// responsive; a message asks for one frame and gets its pictures and outputs.
// A run of every call of a long script is drawn in quarters first, each
// posted as it is done: the page shows the drawing and the progress made.
importScripts("egadrv_web.js");

const ready = EgadrvModule();
const sliceCalls = 20000;

function pictures(m) {
    const bytes = (pointer, size) => m.HEAPU8.slice(pointer, pointer + size);
    return { rgba: bytes(m._web_rgba(0), 640 * 200 * 4), aspect: bytes(m._web_rgba(1), 640 * 480 * 4) };
}

function post(message) {
    postMessage(message, [message.rgba, message.aspect, message.indexes].filter(Boolean).map((b) => b.buffer));
}

function run(m, at, length, k, id) {
    if (k < 0 && m._web_parse(at, length) > sliceCalls) {
        const calls = m._web_call_count();
        for (let quarter = 1; quarter < 4; ++quarter) {
            m._web_draw(at, length, Math.floor(calls * quarter / 4));
            post({ id, slice: quarter / 4, ...pictures(m) });
        }
    }
    const status = m._web_run(at, length, k);
    if (status < 0)
        return { parsed: false, line: m._web_error_line(), column: m._web_error_column(),
                 message: m.UTF8ToString(m._web_error_message()) };
    const calls = m._web_call_count();
    const shown = k < 0 || k > calls ? calls : k;
    const double = (pointer, count) => Array.from(m.HEAPF64.subarray(pointer / 8, pointer / 8 + count));
    return {
        parsed: true, status, calls, k: shown, line: m._web_call_line(shown),
        statusText: m.UTF8ToString(m._web_status()),
        lines: m.UTF8ToString(m._web_lines()),
        messages: m.UTF8ToString(m._web_messages()),
        callLines: m.UTF8ToString(m._web_call_lines()),
        counters: double(m._web_call_counters(), 16),
        view: double(m._web_view(), 3),
        indexes: m.HEAPU8.slice(m._web_indexes(), m._web_indexes() + 640 * 200),
        ...pictures(m),
    };
}

onmessage = async (event) => {
    const m = await ready;
    const { id, text, k, place } = event.data;
    const started = performance.now();
    const length = m.lengthBytesUTF8(text);
    const at = m._malloc(length + 1);
    m.stringToUTF8(text, at, length + 1);
    const frame = run(m, at, length, k, id);
    m._free(at);
    frame.id = id;
    frame.place = place;
    frame.milliseconds = performance.now() - started;
    post(frame);
};
