// Writes presets.js, the examples as the page's presets: node presets.mjs OUT FILE.calls...
import { readFileSync, writeFileSync } from "node:fs";
import { basename } from "node:path";

const [out, ...files] = process.argv.slice(2);
const presets = {};
for (const file of files.sort()) presets[basename(file, ".calls")] = readFileSync(file, "utf8");
writeFileSync(out, `// The examples, written by presets.mjs.\nself.PRESETS = ${JSON.stringify(presets, null, 1)};\n`);
