// Support for driving the web build in headless Chromium: a loopback file server, the
// browser, and one program's page run to a held frame or to its end.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

// puppeteer-core lives in the build tree (scripts/web.sh installs it), named by
// TARN_WEB_NODE_DIR; the default is build/web-node of this checkout.
const nodeDir = process.env.TARN_WEB_NODE_DIR ||
  path.join(path.dirname(new URL(import.meta.url).pathname), "../../build/web-node");
const puppeteer = createRequire(path.join(nodeDir, "package.json"))("puppeteer-core");

// The program table that the build writes (programs/tarn_programs.tsv): the file named by
// TARN_PROGRAM_TABLE, else the first found of the site's own copy, the web build's and the
// desktop build's beside the site (scripts/web.sh builds the site into BUILD/web from the web
// tree BUILD/web-tree, after the desktop build in BUILD). One record a program, its fields
// named by the table's header row (name, caption, description, still, animation, pictures,
// ...; "-" for an empty field).
export function programTable(site) {
  const candidates = process.env.TARN_PROGRAM_TABLE ? [process.env.TARN_PROGRAM_TABLE] : [
    path.join(site, "tarn_programs.tsv"),
    path.join(site, "..", "web-tree", "programs", "tarn_programs.tsv"),
    path.join(site, "..", "programs", "tarn_programs.tsv"),
  ];
  const file = candidates.find((f) => fs.existsSync(f));
  if (!file) {
    throw new Error("no program table (tarn_programs.tsv) at " + candidates.join(", ") +
                    ": set TARN_PROGRAM_TABLE");
  }
  const [header, ...lines] = fs.readFileSync(file, "utf8").split("\n").filter((l) => l !== "");
  const columns = header.split("\t");
  return lines.map((line) => {
    const fields = line.split("\t");
    return Object.fromEntries(columns.map((column, i) => [column, fields[i]]));
  });
}

// The names of the programs, in table order.
export function programNames(site) {
  return programTable(site).map((program) => program.name);
}

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".png": "image/png" };

// Serves the folder on 127.0.0.1 at a free port, and each of the extra files under its bare
// name; resolves to { url, close }.
export function serveFolder(folder, extraFiles = []) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const extra = extraFiles.find((f) => "/" + path.basename(f) === name);
    const file = extra || path.join(folder, path.normalize(name).replace(/^(\.\.[/\\])+/, ""));
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "text/plain",
                                "Cache-Control": "no-store" });
      response.end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: "http://127.0.0.1:" + server.address().port + "/",
                close: () => server.close() });
    });
  });
}

// Starts headless Chromium with WebGL in software (SwiftShader) and a new, empty profile.
export async function openBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tarn-chromium-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run", "--no-default-browser-check",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--window-size=800,700"];
  if (process.getuid && process.getuid() === 0) {
    args.push("--no-sandbox"); // Chromium refuses to start its sandbox as root
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.TARN_CHROMIUM || "/usr/bin/chromium",
    headless: true, userDataDir: profile, args: args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Opens url and waits for the held frame or the program's end (limit: timeoutMs). Options:
//   escapeAfter  hold Escape down once this many frames were shown, then wait for the end
//   taps, tapAfter  once tapAfter frames were shown, tap each key of taps in turn (puppeteer's
//                key names; "Shift+Space" taps Space with Shift held), then wait for the end
//   noWebGL      the page's canvas offers no WebGL context
//   png          also give the held frame as PNG bytes
// Resolves to { frame, png, exitStatus, frames, firstFrameMs, frameTimes, status, message,
// output, console: [{ type, text }] }.
export async function runPage(browser, url, options = {}) {
  const page = await browser.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => consoleLines.push({ type: "pageerror", text: String(e) }));
  if (options.noWebGL) {
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
        return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
      };
    });
  }
  const timeoutMs = options.timeoutMs || 60000;
  const started = Date.now();
  await page.goto(url, { waitUntil: "load" });
  const state = () => page.evaluate(() => ({
    frames: Module.tarnFrames || 0,
    held: Module.tarnHeldFrame !== undefined,
    exitStatus: Module.tarnExitStatus === undefined ? null : Module.tarnExitStatus,
    message: document.getElementById("message").style.display === "block",
  }));
  let escapePressed = false;
  let tapped = false;
  for (;;) {
    const s = await state();
    if (s.held || s.exitStatus !== null || Date.now() - started > timeoutMs) {
      break;
    }
    if (options.escapeAfter !== undefined && !escapePressed && s.frames >= options.escapeAfter) {
      await page.keyboard.down("Escape");
      escapePressed = true;
    }
    if (options.taps && !tapped && s.frames >= (options.tapAfter || 0)) {
      for (const tap of options.taps) {
        const keys = tap.split("+");
        const key = keys.pop();
        for (const modifier of keys) await page.keyboard.down(modifier);
        await page.keyboard.press(key);
        for (const modifier of keys.reverse()) await page.keyboard.up(modifier);
      }
      tapped = true;
    }
    await sleep(10);
  }
  if (escapePressed) {
    await sleep(300); // any frame after the end would show in the count
  }
  const result = await page.evaluate(() => {
    const held = Module.tarnHeldFrame;
    return {
      frame: held ? { width: held.width, height: held.height,
                      rgba: Array.from(held.rgba) } : null,
      exitStatus: Module.tarnExitStatus === undefined ? null : Module.tarnExitStatus,
      frames: Module.tarnFrames || 0,
      framesAtExit: Module.tarnFramesAtExit === undefined ? null : Module.tarnFramesAtExit,
      firstFrameMs: Module.tarnFirstFrameTime === undefined ? null : Module.tarnFirstFrameTime,
      frameTimes: Module.tarnFrameTimes || null,
      status: document.getElementById("status").textContent,
      message: document.getElementById("message").style.display === "block"
        ? document.getElementById("message-caption").textContent + "\n"
          + document.getElementById("message-text").textContent
        : "",
      output: document.getElementById("output").textContent,
      focused: document.activeElement === document.getElementById("canvas"),
    };
  });
  if (options.png && result.frame) {
    result.png = Buffer.from(await page.evaluate((frame) => {
      // The rows come bottom first, as GL reads them.
      const c = document.createElement("canvas");
      c.width = frame.width;
      c.height = frame.height;
      const g = c.getContext("2d");
      const image = g.createImageData(frame.width, frame.height);
      const row = frame.width * 4;
      for (let y = 0; y < frame.height; y++) {
        const from = (frame.height - 1 - y) * row;
        for (let i = 0; i < row; i++) {
          image.data[y * row + i] = i % 4 == 3 ? 255 : frame.rgba[from + i];
        }
      }
      g.putImageData(image, 0, 0);
      return c.toDataURL("image/png").split(",")[1];
    }, result.frame), "base64");
  }
  result.console = consoleLines;
  await page.close();
  return result;
}
