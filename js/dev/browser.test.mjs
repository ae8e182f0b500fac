// The page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core through the page served on 127.0.0.1 by a small server of
// this test's own. Real input typed into the page, the results it shows, the
// golden file replayed inside it with the bits Node gives, a screenshot kept.
// NUBO_JS_PACKAGE names the staged package; NUBO_SCREENSHOT where the
// screenshot goes.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, symlinkSync, writeFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import puppeteer from "puppeteer-core";

const packageDir = process.env.NUBO_JS_PACKAGE;
const here = fileURLToPath(new URL(".", import.meta.url));
const goldenFile = process.env.NUBO_GOLDEN_RESULTS;
const types = { ".html": "text/html", ".mjs": "text/javascript", ".wasm": "application/wasm", ".txt": "text/plain" };

// An esbuild bundle of a page's script that imports the package by its
// name, in the iife format, as a project bundles it for the browser: the
// bundle and its page, nothing copied beside them.
function bundled() {
  const work = mkdtempSync(join(tmpdir(), "nubo-page-bundle-"));
  mkdirSync(join(work, "node_modules"));
  symlinkSync(packageDir, join(work, "node_modules", "nubo"), "dir");
  writeFileSync(join(work, "entry.mjs"), "import { evalExpr, gcd } from 'nubo';\n" +
    "document.body.textContent = `${evalExpr('2^10')} ${gcd(12n, 18n)}`;\n");
  execFileSync(join(here, "node_modules", ".bin", "esbuild"), ["entry.mjs", "--bundle", "--format=iife",
    "--platform=browser", "--outfile=bundle.js", "--log-level=warning"], { cwd: work });
  writeFileSync(join(work, "bundle.html"), "<!doctype html><meta charset=utf-8><body><script src=bundle.js></script>");
  return work;
}
const bundleDir = bundled();
const requested = [];

// The package at /, the shared replay at /golden.mjs, the golden file at
// /golden.txt, the bundle's page and script under /bundle/.
function serve(request, response) {
  const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
  requested.push(path);
  const file = path === "/golden.mjs" ? join(here, "..", "golden.mjs")
    : path === "/golden.txt" ? goldenFile
      : path.startsWith("/bundle/") ? join(bundleDir, normalize(path.slice(8)).replace(/^(\.\.[/\\])+/, ""))
        : join(packageDir, normalize(path).replace(/^(\.\.[/\\])+/, ""));
  readFile(file).then((bytes) => {
    response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
    response.end(bytes);
  }, () => { response.writeHead(404); response.end(); });
}

let server, browser, page, origin;

before(async () => {
  server = createServer(serve);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const chromium = process.env.NUBO_CHROMIUM ?? execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium will not start as root without it
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error));
  await page.goto(`${origin}/page/index.html`);
  await page.waitForFunction(() => window.nubo !== undefined);
  assert.deepEqual(errors, []);
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Types into a field as a person does, after emptying it.
async function fill(field, text) {
  await field.evaluate((input) => { input.value = ""; });
  await field.type(text);
}

async function evaluate(text) {
  await fill(await page.$("#text"), text);
  await page.click("#evaluate");
  return page.$eval("#text-result", (output) => output.textContent);
}

test("a person's expressions and equations, with the exact bits", async () => {
  assert.equal(await evaluate("0.1+0.2"), "0.30000000000000004  (0x1.3333333333334p-2, bits 0x3fd3333333333334)");
  assert.equal(await evaluate("x^2 - 5x + 6 = 0"), "3  (0x1.8p+1, bits 0x4008000000000000)\n2  (0x1p+1, bits 0x4000000000000000)");
  assert.match(await evaluate("1/0"), /^RangeError: evalExpr\("1\/0"\): a divisor whose magnitude is below the near-zero threshold 1e-12/);
  assert.equal(await evaluate("x^2 + 1 = 0"), "no real solution");
  assert.equal(await evaluate("2y = 4"), "2  (0x1p+1, bits 0x4000000000000000)");  // an equation in any letter
  assert.equal(await evaluate("Z^2 = 9"), "3  (0x1.8p+1, bits 0x4008000000000000)\n-3  (-0x1.8p+1, bits 0xc008000000000000)");
});

test("the page opens on calls that succeed", async () => {
  await page.goto(`${origin}/page/index.html`);
  await page.waitForFunction(() => window.nubo !== undefined);
  await page.click("#evaluate");
  assert.doesNotMatch(await page.$eval("#text-result", (output) => output.textContent), /Error/);
  const names = await page.$$eval("#function option", (options) => options.map((o) => o.value));
  for (const name of names) {
    await page.select("#function", name);
    await page.click("#call");
    assert.doesNotMatch(await page.$eval("#function-result", (output) => output.textContent), /Error/, name);
  }
});

test("each field is read as its function reads it: no NaN for a word, no 0 for nothing", async () => {
  await page.select("#function", "solveHypotenuse");
  const [a, b] = await page.$$("#parameters input");
  const result = async (first) => {
    await fill(a, first);
    await page.click("#call");
    return page.$eval("#function-result", (output) => output.textContent);
  };
  await fill(b, "4");
  assert.match(await result("abc"), /^TypeError: leg_a: "abc" is not a real number/);
  await a.evaluate((input) => { input.value = ""; });
  await page.click("#call");
  assert.match(await page.$eval("#function-result", (output) => output.textContent), /^TypeError: leg_a: "" is not/);
  assert.match(await result("0x1.8p1"), /^5 {2}/);  // a hexadecimal real, as C reads it
  assert.match(await result("-3"), /^5 {2}/);
  await page.select("#function", "gcd");
  const [x, y] = await page.$$("#parameters input");
  await fill(x, "1.5");
  await fill(y, "2");
  await page.click("#call");
  assert.match(await page.$eval("#function-result", (output) => output.textContent), /^TypeError: a: "1.5" is not an integer/);
});

test("the page fits a phone's 390 pixels", async () => {
  await page.setViewport({ width: 390, height: 844 });
  await page.goto(`${origin}/page/index.html`);
  await page.waitForFunction(() => window.nubo !== undefined);
  await page.click("#evaluate");
  const widest = await page.evaluate(() => Math.max(document.documentElement.scrollWidth,
    ...[...document.querySelectorAll("body *")].map((e) => e.getBoundingClientRect().right)));
  assert.ok(widest <= 390, `${widest} pixels wide`);
  if (process.env.NUBO_SCREENSHOT) {
    await page.screenshot({ path: process.env.NUBO_SCREENSHOT.replace(/\.png$/, "-390.png"), fullPage: true });
  }
  await page.setViewport({ width: 800, height: 600 });
});

test("any function of the table, its parameters filled in", async () => {
  await page.select("#function", "gcd");
  const inputs = await page.$$("#parameters input");
  assert.equal(inputs.length, 2);
  await fill(inputs[0], "12");
  await fill(inputs[1], "-18");
  await page.click("#call");
  assert.equal(await page.$eval("#function-result", (output) => output.textContent), "6");
  await page.select("#function", "logBase");
  const [base, x] = await page.$$("#parameters input");
  await fill(base, "10");
  await fill(x, "0");
  await page.click("#call");
  assert.match(await page.$eval("#function-result", (output) => output.textContent), /^RangeError: logBase\(10, 0\): /);
  if (process.env.NUBO_SCREENSHOT) await page.screenshot({ path: process.env.NUBO_SCREENSHOT, fullPage: true });
});

test("an esbuild bundle for the browser runs with no file beside it", async () => {
  const before = requested.length;
  await page.goto(`${origin}/bundle/bundle.html`);
  await page.waitForFunction(() => document.body.textContent !== "");
  assert.equal(await page.evaluate(() => document.body.textContent), "1024 6");
  const asked = requested.slice(before);
  assert.ok(asked.includes("/bundle/bundle.js"));
  assert.deepEqual(asked.filter((path) => !path.startsWith("/bundle/") && path !== "/favicon.ico"), []);
  await page.goto(`${origin}/page/index.html`);
  await page.waitForFunction(() => window.nubo !== undefined);
});

test("the golden file replays in the page with the bits Node gives", async () => {
  const inPage = await page.evaluate(async () => {
    const { replay } = await import("/golden.mjs");
    const file = await (await fetch("/golden.txt")).text();
    return replay(window.nubo, file);
  });
  const { replay } = await import(new URL("../golden.mjs", import.meta.url).href);
  const nubo = await import(new URL(`file://${join(packageDir, "nubo.mjs")}`).href);
  const inNode = replay(nubo, await readFile(goldenFile, "utf8"));
  assert.deepEqual(inPage.failures, []);
  assert.deepEqual(inPage, inNode);
});
