// Takes the gallery's stills: each program's page held at the program's still frame, as
// stills/NAME.png. The programs and their frames come from the program table, which the build
// puts beside the pages (tarn_programs.tsv).
// Usage: node stills.mjs SITE_FOLDER
import fs from "node:fs";
import path from "node:path";
import { openBrowser, serveFolder, runPage, programTable } from "./web_page.mjs";

const site = process.argv[2];
const programs = programTable(site);
const server = await serveFolder(site);
const browser = await openBrowser();
fs.mkdirSync(path.join(site, "stills"), { recursive: true });
try {
  // The pages run side by side: each keeps its own frame count.
  await Promise.all(programs.map(async ({ name, still }) => {
    const url = server.url + name + ".html?hold=" + still;
    const result = await runPage(browser, url, { png: true });
    if (!result.png) {
      throw new Error(name + ": no frame " + still + " (" + result.status + ")");
    }
    fs.writeFileSync(path.join(site, "stills", name + ".png"), result.png);
  }));
} finally {
  await browser.close();
  server.close();
}
