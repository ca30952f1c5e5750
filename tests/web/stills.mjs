// Takes the gallery's stills: frame 60 of each program's page, as stills/NAME.png.
// Usage: node stills.mjs SITE_FOLDER
import fs from "node:fs";
import path from "node:path";
import { openBrowser, serveFolder, runPage, programNames } from "./web_page.mjs";

const site = process.argv[2];
const server = await serveFolder(site);
const browser = await openBrowser();
fs.mkdirSync(path.join(site, "stills"), { recursive: true });
try {
  // The pages run side by side: each keeps its own frame count.
  await Promise.all(programNames(site).map(async (name) => {
    const result = await runPage(browser, server.url + name + ".html?hold=60", { png: true });
    if (!result.png) {
      throw new Error(name + ": no frame 60 (" + result.status + ")");
    }
    fs.writeFileSync(path.join(site, "stills", name + ".png"), result.png);
  }));
} finally {
  await browser.close();
  server.close();
}
