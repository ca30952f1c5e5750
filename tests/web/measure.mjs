// Measures the web build in headless Chromium and prints one table: for each program the frames
// per second beside the browser's own animation-frame rate (an empty page's
// requestAnimationFrame loop, measured in the same browser), the time from the start of page
// load to the first frame (median of three loads), and the size of its files, plain and gzip.
// With --markdown the table is Markdown, after a line naming the browser, as docs/web.md holds
// it; otherwise its columns are aligned for a terminal.
// Usage: node measure.mjs SITE [SECONDS] [--markdown]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { openBrowser, serveFolder, runPage, programNames } from "./web_page.mjs";

const markdown = process.argv.includes("--markdown");
const [site, secondsArgument] = process.argv.slice(2).filter((a) => a !== "--markdown");
const seconds = Number(secondsArgument || 3);
// The table is made as Markdown lines; for a terminal they are kept and printed at the end with
// their columns aligned.
const printLine = console.log;
const tableLines = [];
if (!markdown) {
  console.log = (line) => tableLines.push(line);
}
fs.writeFileSync(path.join(site, "tarn-raf-rate.html"), "<!doctype html><title>rate</title>");
const server = await serveFolder(site);
const browser = await openBrowser();

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Frames per second over the stamps after the first second (start-up left out).
function rate(stamps) {
  const steady = stamps.filter((t) => t >= stamps[0] + 1000);
  return steady.length < 2 ? 0 : (steady.length - 1) * 1000 / (steady[steady.length - 1] - steady[0]);
}

// Prints Markdown table lines with their cells in aligned columns, the rule line left out.
function printAligned(lines) {
  const rows = lines.filter((l) => !/^\|-/.test(l))
                    .map((l) => l.replace(/^\| | \|$/g, "").split(" | "));
  const widths = rows[0].map((_, i) => Math.max(...rows.map((row) => row[i].length)));
  for (const row of rows) {
    printLine(row.map((c, i) => i === 0 ? c.padEnd(widths[i]) : c.padStart(widths[i])).join("  "));
  }
}

function sizes(name) {
  let plain = 0, gzip = 0;
  for (const ending of [".html", ".js", ".wasm", ".data"]) {
    const file = path.join(site, name + ending);
    if (fs.existsSync(file)) {
      const body = fs.readFileSync(file);
      plain += body.length;
      gzip += zlib.gzipSync(body, { level: 9 }).length;
    }
  }
  return { plain, gzip, wasm: fs.statSync(path.join(site, name + ".wasm")).size };
}

try {
  const page = await browser.newPage();
  await page.goto(server.url + "tarn-raf-rate.html");
  const display = rate(await page.evaluate((ms) => new Promise((resolve) => {
    const stamps = [];
    const step = (t) => {
      stamps.push(t);
      if (t - stamps[0] < ms) requestAnimationFrame(step);
      else resolve(stamps);
    };
    requestAnimationFrame(step);
  }), (seconds + 1) * 1000));
  await page.close();

  if (markdown) {
    console.log("Measured in " + (await browser.version()) + ", frames over " + seconds +
                " s after the first second.");
    console.log("");
  }
  console.log("| program | frames/s | animation frames/s | load to first frame (ms) |" +
              " files (KB) | gzip (KB) | .wasm (KB) |");
  console.log("|---|---|---|---|---|---|---|");
  for (const name of programNames(site)) {
    const firsts = [];
    for (let i = 0; i < 3; i++) {
      const r = await runPage(browser, server.url + name + ".html?hold=0");
      firsts.push(r.firstFrameMs);
    }
    const hold = Math.round(60 * (seconds + 1));
    const r = await runPage(browser, server.url + name + ".html?times&hold=" + hold,
                            { timeoutMs: (seconds + 1) * 1000 });
    const s = sizes(name);
    const kb = (n) => (n / 1024).toFixed(1);
    console.log("| " + name + " | " + rate(r.frameTimes).toFixed(1) + " | " + display.toFixed(1) +
                " | " + median(firsts).toFixed(0) + " | " + kb(s.plain) + " | " + kb(s.gzip) +
                " | " + kb(s.wasm) + " |");
  }
  if (!markdown) {
    printAligned(tableLines);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(path.join(site, "tarn-raf-rate.html"), { force: true });
}
