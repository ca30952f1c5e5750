// Runs one program's page in headless Chromium for the web tests and writes what it saw:
//   OUT/frame.ppm   the held frame (binary PPM, top row first), when one was held
//   OUT/result.txt  "key value" lines: exit, frames, frames_at_exit, focused, first_frame_ms,
//                   then status, message and output lines, then one "console TYPE TEXT" line
//                   per console message (line breaks in a text are written as \n)
// Usage: node capture.mjs SITE PAGE OUT [--escape-after N] [--no-webgl] [--file PATH]...
//                         [--tap-after N KEY,KEY...]
//   PAGE is the page and its query, e.g. indexed_quad.html?hold=10; --file serves PATH too.
import fs from "node:fs";
import path from "node:path";
import { openBrowser, serveFolder, runPage } from "./web_page.mjs";

const [site, pageQuery, out, ...rest] = process.argv.slice(2);
const options = {};
const files = [];
for (let i = 0; i < rest.length; i++) {
  if (rest[i] === "--escape-after") options.escapeAfter = Number(rest[++i]);
  else if (rest[i] === "--no-webgl") options.noWebGL = true;
  else if (rest[i] === "--tap-after") {
    options.tapAfter = Number(rest[++i]);
    options.taps = rest[++i].split(",");
  }
  else if (rest[i] === "--file") files.push(path.resolve(rest[++i]));
  else throw new Error("unknown argument " + rest[i]);
}

const server = await serveFolder(site, files);
const browser = await openBrowser();
let result;
try {
  result = await runPage(browser, server.url + pageQuery, options);
} finally {
  await browser.close();
  server.close();
}

fs.mkdirSync(out, { recursive: true });
if (result.frame) {
  const { width, height, rgba } = result.frame;
  const header = Buffer.from("P6\n" + width + " " + height + "\n255\n");
  const body = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    const from = (height - 1 - y) * width * 4; // GL rows come bottom first
    for (let x = 0; x < width; x++) {
      for (let c = 0; c < 3; c++) body[(y * width + x) * 3 + c] = rgba[from + x * 4 + c];
    }
  }
  fs.writeFileSync(path.join(out, "frame.ppm"), Buffer.concat([header, body]));
}
const oneLine = (text) => String(text).replace(/\\/g, "\\\\").replace(/\n/g, "\\n");
const lines = [
  "exit " + (result.exitStatus === null ? "none" : result.exitStatus),
  "frames " + result.frames,
  "frames_at_exit " + (result.framesAtExit === null ? "none" : result.framesAtExit),
  "focused " + (result.focused ? 1 : 0),
  "first_frame_ms " + (result.firstFrameMs === null ? "none" : result.firstFrameMs.toFixed(1)),
  "status " + oneLine(result.status),
  "message " + oneLine(result.message),
  "output " + oneLine(result.output),
];
for (const m of result.console) lines.push("console " + m.type + " " + oneLine(m.text));
fs.writeFileSync(path.join(out, "result.txt"), lines.join("\n") + "\n");
