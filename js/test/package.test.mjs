// The JavaScript package under Node's test runner: the golden file replayed
// through it, the failure rules both ways, hostile arguments, and the
// package as npm packs and installs it. NUBO_JS_PACKAGE names the staged
// package (the wasm preset's build/wasm/js/package).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const packageDir = process.env.NUBO_JS_PACKAGE;
const nubo = await import(pathToFileURL(join(packageDir, "nubo.mjs")).href);
const byName = Object.fromEntries(nubo.FUNCTIONS.map((f) => [f.name, f]));

const scratch = new DataView(new ArrayBuffer(8));
const bitsOf = (x) => (scratch.setFloat64(0, x), scratch.getBigUint64(0));
const fromBits = (b) => (scratch.setBigUint64(0, b), scratch.getFloat64(0));

// A double as the golden file writes it: C's %a, or nan: and its bits.
function real(word) {
  if (word.startsWith("nan:")) return fromBits(BigInt(`0x${word.slice(4)}`));
  if (/^-?inf$/.test(word)) return word[0] === "-" ? -Infinity : Infinity;
  const m = /^(-?)0x([0-9a-f]+)(?:\.([0-9a-f]*))?p([+-]\d+)$/.exec(word);
  assert.ok(m, `a double of the golden file: ${word}`);
  const digits = m[2] + (m[3] ?? "");
  const value = Number(BigInt(`0x${digits}`)) * 2 ** (Number(m[4]) - 4 * (m[3] ?? "").length);
  return m[1] ? -value : value;
}

// Units in the last place between two doubles of one sign.
function ulps(a, b) {
  const order = (x) => { const u = BigInt.asIntN(64, bitsOf(x)); return u < 0n ? -(u & 0x7fffffffffffffffn) : u; };
  const d = order(a) - order(b);
  return d < 0n ? -d : d;
}

// The words of a golden line: quoted texts with their \xHH escapes undone, as bytes.
function words(text) {
  const out = [];
  for (let k = 0; k < text.length;) {
    if (text[k] === " ") { ++k; continue; }
    if (text[k] === '"') {
      const bytes = [];
      for (++k; text[k] !== '"'; ++k) {
        if (text[k] === "\\" && text[k + 1] === "x") { bytes.push(parseInt(text.slice(k + 2, k + 4), 16)); k += 3; }
        else if (text[k] === "\\") bytes.push(text.charCodeAt(++k));
        else bytes.push(text.charCodeAt(k));
      }
      ++k;
      out.push({ bytes: Uint8Array.from(bytes) });
    } else {
      const end = text.indexOf(" ", k) < 0 ? text.length : text.indexOf(" ", k);
      out.push(text.slice(k, end));
      k = end;
    }
  }
  return out;
}

const strict = new TextDecoder("utf-8", { fatal: true });

function argumentsOf(f, inputs) {
  return inputs.map((w, k) => {
    switch (f.inputs[k]) {
      case "d": return real(w);
      case "i": case "l": return BigInt(w);
      case "t": case "c": return strict.decode(w.bytes);  // throws where the bytes are no UTF-8
      case "a": { const [, list] = w.split(":"); return list ? list.split(",").map(real) : []; }
    }
  });
}

// Whether the recorded results show a failure or a result that is no number.
function looksFailed(f, results) {
  const first = results[0];
  const numbers = results.filter((w) => w !== "untouched" && w !== "-").map((w) => (/^-?\d+$/.test(w) ? Number(w) : real(w)));
  if (numbers.some((x) => Number.isNaN(x) || !Number.isFinite(x))) return true;
  switch (f.failure) {
    case "flag": case "roots": return first === "0";
    case "nan": return Number.isNaN(real(first));
    case "minus_one": return real(first) === -1;
    case "zero": return real(first) === 0;
    case "overflow": return first === "0";
    default: return false;
  }
}

function answered(f, value) {
  switch (f.result) {
    case "real": return [value];
    case "boolean": return [value ? 1n : 0n];
    case "integer": return [value];
    case "roots": return value;
    case "flag": return f.outputCount === 1 ? [value] : Object.values(value);
    default: return Object.values(value);
  }
}

test("the golden file replays through the package", () => {
  const lines = readFileSync(process.env.NUBO_GOLDEN_RESULTS, "utf8").split("\n").filter((l) => l && !l.startsWith("#"));
  let exact = 0, withinBudget = 0, refused = 0, notText = 0;
  for (const line of lines) {
    const [head, tail] = line.split(" -> ");
    const [name, budget, ...rest] = words(head);
    const f = byName[name];
    let args;
    try { args = argumentsOf(f, rest); } catch { ++notText; continue; }  // bytes that are no UTF-8: no JS string
    const results = tail.split(" ");
    let value;
    try {
      value = nubo[f.js](...args, ...(f.lenient ? [{ lenient: true }] : []));
    } catch (error) {
      assert.ok(error instanceof RangeError && looksFailed(f, results), `${line}: ${error}`);
      ++refused;
      continue;
    }
    const recorded = f.result === "roots" ? results.slice(1, 1 + Number(results[0]))
      : ["flag", "none", "summary"].includes(f.result) ? results.slice(1) : [results[0]];
    const got = answered(f, value);
    assert.equal(got.length, recorded.length, line);
    got.forEach((g, j) => {
      if (typeof g === "bigint") {
        assert.equal(g, BigInt(recorded[j]) === -(2n ** 63n) && f.failure === "wide" ? 2n ** 63n : BigInt(recorded[j]), line);
        ++exact;
        return;
      }
      const r = real(recorded[j]);
      if (bitsOf(g) === bitsOf(r) || (Number.isNaN(g) && Number.isNaN(r))) { ++exact; return; }
      assert.notEqual(budget, "=", `${line}: own arithmetic, ${g} where ${recorded[j]} was recorded`);
      assert.ok(ulps(g, r) <= BigInt(budget), `${line}: ${g} is ${ulps(g, r)} ulps away`);
      ++withinBudget;
    });
  }
  console.log(`golden: ${exact} values bit for bit, ${withinBudget} math-library values within budget, ` +
              `${refused} failures raised, ${notText} lines of bytes no JavaScript string holds`);
  assert.ok(exact > 2500);
});

test("a sentinel that is a true result is a value; one that is a refusal throws", () => {
  assert.equal(nubo.logBase(2, 0.5), -1);
  assert.equal(nubo.solveParallelResistors(0, 5), 0);
  assert.equal(nubo.nCr(3, 4), 0);
  assert.equal(nubo.lcm(0n, 5n), 0n);
  assert.equal(nubo.gcd(-(2n ** 63n), 0n), 2n ** 63n);
  assert.ok(Number.isNaN(nubo.logBase(Number.NaN, 8)));  // NaN in, NaN out
  for (const [f, args] of [[nubo.logBase, [1, 5]], [nubo.logBase, [10, 0]], [nubo.solveParallelResistors, [1, -1]],
    [nubo.nCr, [-1, 0]], [nubo.factorial, [-1]], [nubo.solveFractionalLinear, [1, 0, 0, 1]],
    [nubo.solvePower, [3, 1, 1, 1]], [nubo.lcm, [2n ** 62n, 3n]], [nubo.solveCriticalAngle, [1, 1.5]]]) {
    assert.throws(() => f(...args), RangeError, `${f.name}(${args})`);
  }
  assert.throws(() => nubo.factorial(171), /overflows a double/);  // an infinity from finite arguments
});

test("hostile arguments are refused with the right error, never passed off", () => {
  assert.throws(() => nubo.gcd(1.5, 2), TypeError);
  assert.throws(() => nubo.gcd(2 ** 53, 2), RangeError);  // beyond a safe integer: never rounded
  assert.equal(nubo.gcd(2 ** 53 - 1, 1), 1n);
  assert.throws(() => nubo.gcd(2n ** 63n, 1n), RangeError);
  assert.throws(() => nubo.factorial(2n ** 31n), RangeError);
  assert.throws(() => nubo.solveVat("1.5", 10), TypeError);
  assert.throws(() => nubo.solveVat(1n, 10), TypeError);
  assert.throws(() => nubo.evalExpr("1\0"), RangeError);
  assert.throws(() => nubo.evalExpr("\udc80"), TypeError);  // a lone surrogate
  assert.throws(() => nubo.evalExpr("(".repeat(300) + "1" + ")".repeat(300)), RangeError);  // deeper than the limit
  assert.throws(() => nubo.stat1var([1, "2"]), TypeError);
  assert.throws(() => nubo.solvePolyEq("2y = 4", "yy"), RangeError);
  assert.throws(() => nubo.gcd(1), TypeError);
  const long = "1+".repeat(5 * 1024 * 1024) + "1";  // 10 MB of text
  assert.equal(nubo.evalExpr(long), 5 * 1024 * 1024 + 1);
  assert.deepEqual(nubo.solvePolyEq("2y = 4", "y"), [2]);
});

test("many calls, failing ones among them, keep to the memory they had", () => {
  nubo.evalExpr("1+1");
  const before = process.memoryUsage().arrayBuffers;
  for (let i = 0; i < 200000; ++i) {
    nubo.gcd(BigInt(i), 6n);
    try { nubo.evalExpr(i % 2 ? "(2" : "2*3"); } catch { /* a failure each other call */ }
  }
  assert.ok(process.memoryUsage().arrayBuffers - before < 1 << 20);
});

test("npm packs the package, and a project installs it offline and imports it", () => {
  const work = mkdtempSync(join(tmpdir(), "nubo-npm-"));
  execFileSync("npm", ["pack", packageDir, "--pack-destination", work, "--silent"], { stdio: "pipe" });
  const tarball = readdirSync(work).find((f) => f.endsWith(".tgz"));
  const project = join(work, "project");
  execFileSync("mkdir", [project]);
  writeFileSync(join(project, "package.json"), JSON.stringify({ name: "scratch", private: true, type: "module" }));
  execFileSync("npm", ["install", "--offline", "--no-audit", "--no-fund", join(work, tarball)], { cwd: project, stdio: "pipe" });
  const out = execFileSync("node", ["-e", "import('nubo').then((n) => console.log(n.evalExpr('2^10'), n.gcd(12n, 18n)))"],
    { cwd: project }).toString();
  assert.equal(out, "1024 6n\n");
});
