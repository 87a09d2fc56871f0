// Runs scripts off the page's thread, so that a long one leaves the page
// responsive; a message asks for one frame and gets its pictures and outputs.
importScripts("egadrv_web.js");

const ready = EgadrvModule();

function run(m, text, k) {
    const length = m.lengthBytesUTF8(text);
    const at = m._malloc(length + 1);
    m.stringToUTF8(text, at, length + 1);
    const status = m._web_run(at, length, k);
    m._free(at);
    if (status < 0)
        return { parsed: false, line: m._web_error_line(), column: m._web_error_column(),
                 message: m.UTF8ToString(m._web_error_message()) };
    const calls = m._web_call_count();
    const shown = k < 0 || k > calls ? calls : k;
    const bytes = (pointer, size) => m.HEAPU8.slice(pointer, pointer + size);
    return {
        parsed: true, status, calls, k: shown, line: m._web_call_line(shown),
        statusText: m.UTF8ToString(m._web_status()),
        lines: m.UTF8ToString(m._web_lines()),
        messages: m.UTF8ToString(m._web_messages()),
        callLines: m.UTF8ToString(m._web_call_lines()),
        counters: Array.from(m.HEAPF64.subarray(m._web_call_counters() / 8, m._web_call_counters() / 8 + 16)),
        view: Array.from(m.HEAPF64.subarray(m._web_view() / 8, m._web_view() / 8 + 3)),
        indexes: bytes(m._web_indexes(), 640 * 200),
        rgba: bytes(m._web_rgba(0), 640 * 200 * 4),
        aspect: bytes(m._web_rgba(1), 640 * 480 * 4),
    };
}

onmessage = async (event) => {
    const m = await ready;
    const { id, text, k, place } = event.data;
    const started = performance.now();
    const frame = run(m, text, k);
    frame.id = id;
    frame.place = place;
    frame.milliseconds = performance.now() - started;
    postMessage(frame, frame.parsed ? [frame.indexes.buffer, frame.rgba.buffer, frame.aspect.buffer] : []);
};
