// The script in the address's fragment: deflate-raw, then base64url, after
// "#s=". Past linkLimit characters a link is too long to pass on safely.
const linkLimit = 65536;

async function deflated(bytes, stream) {
    const out = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(out).arrayBuffer());
}

function toBase64url(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64url(text) {
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The fragment for a script, or null when it would pass linkLimit.
async function scriptFragment(text) {
    const packed = toBase64url(await deflated(new TextEncoder().encode(text), new CompressionStream("deflate-raw")));
    return packed.length > linkLimit ? null : "#s=" + packed;
}

// The script a fragment holds; null when it holds none; throws when it is damaged.
async function fragmentScript(fragment) {
    if (!fragment.startsWith("#s=")) return null;
    const bytes = await deflated(fromBase64url(fragment.slice(3)), new DecompressionStream("deflate-raw"));
    return new TextDecoder().decode(bytes);
}
