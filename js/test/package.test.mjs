// The JavaScript package under Node's test runner: the golden file replayed
// through it, the failure rules both ways, hostile arguments, and the
// package as npm packs and installs it. NUBO_JS_PACKAGE names the staged
// package (the wasm preset's build/wasm/js/package).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

import { replay } from "../golden.mjs";

const packageDir = process.env.NUBO_JS_PACKAGE;
const nubo = await import(pathToFileURL(join(packageDir, "nubo.mjs")).href);
const table = JSON.parse(readFileSync(process.env.NUBO_TABLE_JSON, "utf8"));
const byName = Object.fromEntries(nubo.FUNCTIONS.map((f) => [f.name, f]));
// The ranges of the integer kinds, as the package describes them.
const INT32 = nubo.KINDS.i, INT64 = nubo.KINDS.l;

// An ordinary argument of each kind, for the parameters a test leaves alone.
const ORDINARY = { d: 1, i: 1n, l: 1n, t: "1", c: "x", a: [1] };
const ordinary = (f) => [...f.inputs].map((kind) => ORDINARY[kind]);
const takesColumns = (f) => /^[dil]+$/.test(f.inputs) && ["real", "integer", "boolean"].includes(f.result);
const fitsBigInt64Array = (v) => BigInt.asIntN(8 * BigInt64Array.BYTES_PER_ELEMENT, v) === v;

test("the golden file replays through the package", () => {
  const summary = replay(nubo, readFileSync(process.env.NUBO_GOLDEN_RESULTS, "utf8"));
  assert.deepEqual(summary.failures, []);
  console.log(`golden: ${summary.exact} values bit for bit, ${summary.withinBudget} math-library values within ` +
              `budget, ${summary.refused} failures raised, ${summary.notText} lines of bytes no JavaScript string holds`);
  assert.ok(summary.exact > 2500);
  // With the library's own math every value is the recorded one, no budget used.
  if (nubo.CORRECTLY_ROUNDED) assert.equal(summary.withinBudget, 0);
});

test("a sentinel that is a true result is a value; one that is a refusal throws", () => {
  assert.equal(nubo.logBase(2, 0.5), -1);
  assert.equal(nubo.solveParallelResistors(0, 5), 0);
  assert.equal(nubo.nCr(3, 4), 0);
  assert.equal(nubo.lcm(0n, 5n), 0n);
  assert.equal(nubo.gcd(INT64.lowest, 0n), -INT64.lowest);
  assert.ok(Number.isNaN(nubo.logBase(Number.NaN, 8)));  // NaN in, NaN out
  for (const [f, args] of [[nubo.logBase, [1, 5]], [nubo.logBase, [10, 0]], [nubo.solveParallelResistors, [1, -1]],
    [nubo.nCr, [-1, 0]], [nubo.factorial, [-1]], [nubo.solveFractionalLinear, [1, 0, 0, 1]],
    [nubo.solvePower, [3, 1, 1, 1]], [nubo.lcm, [2n ** 62n, 3n]], [nubo.solveCriticalAngle, [1, 1.5]]]) {
    assert.throws(() => f(...args), RangeError, `${f.name}(${args})`);
  }
  assert.throws(() => nubo.factorial(171), /overflows a double/);  // an infinity from finite arguments
});

test("functions of numbers take columns, typed arrays, in one call", () => {
  const a = BigInt64Array.from([12n, 7n, INT64.lowest]);
  assert.deepEqual(nubo.gcd(a, 18n), BigInt64Array.from([6n, 1n, 2n]));
  assert.deepEqual(nubo.gcd(a.subarray(0, 2), BigInt64Array.from([18n, 21n])), BigInt64Array.from([6n, 7n]));
  assert.throws(() => nubo.gcd(a, BigInt64Array.from([18n, 21n, 0n])), { message: `gcd(): row 2: ${byName.gcd.reason}` });
  assert.deepEqual(nubo.isPrime(BigInt64Array.from([2n, 4n, 97n])), Uint8Array.from([1, 0, 1]));
  const legs = Float64Array.from([3, 5, 1e200]);
  assert.deepEqual(Array.from(nubo.solveHypotenuse(legs.subarray(0, 2), 4)), [5, nubo.solveHypotenuse(5, 4)]);
  assert.throws(() => nubo.solveCentripetalScaling(legs), /row 2: the result overflows/);
  assert.throws(() => nubo.logBase(10, Float64Array.from([10, 0])), /logBase\(\): row 1: /);
  assert.throws(() => nubo.gcd(Float64Array.from([1]), 2n), TypeError);
  assert.throws(() => nubo.factorial(Int32Array.from([5])), TypeError);  // an integer column is a BigInt64Array
  for (const [a, b] of [[1, 2], [0, 2], [2, 0]]) {
    assert.throws(() => nubo.gcd(new BigInt64Array(a), new BigInt64Array(b)), /gcd\(\): the columns differ in length/);
  }
  assert.deepEqual(nubo.gcd(new BigInt64Array(0), 2n), new BigInt64Array(0));  // no rows
});

// Each kind's column read as its own type, row for row: the same values, or
// the first failing row's failure, as the scalar calls give.
test("a column call gives row by row what the scalar calls give", () => {
  const pools = { d: [0.5, 2, 3, 10], i: [2n, 0n, 1n, 2n], l: [12n, 18n, 7n, -4n] };
  const typed = { d: Float64Array, i: BigInt64Array, l: BigInt64Array };
  for (const f of nubo.FUNCTIONS.filter(takesColumns)) {
    const columns = [...f.inputs].map((kind, k) => pools[kind].map((_, row) => pools[kind][(row + k) % 4]));
    const scalars = columns[0].map((_, row) => {
      try { return nubo[f.js](...columns.map((column) => column[row])); } catch (error) { return error; }
    });
    const call = () => nubo[f.js](...columns.map((column, k) => typed[f.inputs[k]].from(column)));
    const failing = scalars.findIndex((s) => s instanceof Error);
    if (failing >= 0) {
      assert.throws(call, { name: "RangeError", message: new RegExp(`^${f.js}\\(\\): row ${failing}: `) }, f.js);
    } else {
      assert.deepEqual(Array.from(call()), scalars.map((s) => (typeof s === "boolean" ? Number(s) : s)), f.js);
    }
  }
});

// Every integer parameter takes its C type's range, from the table's bits,
// and refuses one beyond it on either side, never wrapped: as a scalar, and
// in a column where a BigInt64Array holds more than the kind.
test("integers are taken to their kind's edges and refused one beyond, scalars and columns alike", () => {
  const bits = Object.fromEntries(table.kinds.map((kind) => [kind.letter, kind.integerBits]));
  const outOfRange = /is out of range/;
  for (const f of nubo.FUNCTIONS) {
    [...f.inputs].forEach((kind, k) => {
      if (!bits[kind]) return;
      const highest = (1n << BigInt(bits[kind] - 1)) - 1n, lowest = -highest - 1n;
      const forms = (value) => [value, ...(takesColumns(f) && fitsBigInt64Array(value) ? [BigInt64Array.of(0n, value)] : [])];
      const withValue = (value) => () => nubo[f.js](...ordinary(f).map((v, j) => (j === k ? value : v)));
      const named = (value) => `${f.js}: ${f.parameters[k]} ${value}`;
      for (const beyond of [lowest - 1n, highest + 1n]) {
        for (const value of forms(beyond)) assert.throws(withValue(value), { name: "RangeError", message: outOfRange }, named(beyond));
      }
      for (const edge of [lowest, highest]) {
        for (const value of forms(edge)) {
          try { withValue(value)(); } catch (error) { assert.doesNotMatch(error.message, outOfRange, named(edge)); }
        }
      }
    });
  }
});

test("every function refuses one argument too many or too few", () => {
  for (const f of nubo.FUNCTIONS) {
    const args = [...ordinary(f), ...(f.lenient ? [{ lenient: true }] : [])];
    assert.throws(() => nubo[f.js](...args, args[0]), { name: "TypeError", message: /takes/ }, f.js);
    const fewer = ordinary(f).slice(0, f.inputs.length - (f.defaultVariable ? 2 : 1));
    assert.throws(() => nubo[f.js](...fewer), TypeError, f.js);
  }
  assert.throws(() => nubo.evalExpr("1", "extra"), TypeError);
  assert.throws(() => nubo.solvePolyEq("x = 1", "x", true), TypeError);  // the options are an object
});

test("a variable is one byte of UTF-8", () => {
  assert.deepEqual(nubo.solvePolyEq("2y = 4", "y"), [2]);
  for (const variable of ["\u00e9", "yy", "", "\0", "\u{1f600}"]) {
    assert.throws(() => nubo.solvePolyEq("2y = 4", variable), { name: "RangeError", message: /variable must be one byte/ },
      JSON.stringify(variable));
  }
});

test("a problem in a text names its byte, or the end", () => {
  assert.throws(() => nubo.solvePolyEq("x^2 = 4 junk"), { name: "RangeError", message: /: byte "j" at offset 8$/, offset: 8 });
  assert.throws(() => nubo.solvePolyEq("x^2 = "), { name: "RangeError", message: /: at the end, offset 6$/, offset: 6 });
  // An expression's reasons are three different ones, each where it stopped.
  for (const [text, reason, offset] of [["2*(3+", /an operand missing/, 5], ["1/1e-13", /near-zero/, 2],
    ["1e308*10", /overflows/, 8]]) {
    assert.throws(() => nubo.evalExpr(text), { name: "RangeError", message: reason, offset }, text);
  }
});

// checked(): the warning of an answer whose digits were lost, as data, and
// none where the answer is right.
test("checked() gives an answer with its warning of lost digits, or null", () => {
  for (const [fn, args, warned] of [[nubo.nCr, [55, 27], true], [nubo.nCr, [10, 3], false],
    [nubo.factorial, [20], false], [nubo.solvePolyEq, ["x^2 + 1e9x + 1 = 0"], true],
    [nubo.solvePolyEq, ["x^2 - 5x + 6 = 0"], false], [nubo.stat1var, [[1e9 + 1, 1e9 + 2, 1e9 + 3].map((v) => v * 1e8)], true],
    [nubo.stat1var, [[1, 2, 3]], false]]) {
    const { value, warning } = nubo.checked(fn, ...args);
    assert.deepEqual(value, fn(...args), fn.name);
    assert.equal(warning !== null, warned, `${fn.name}(${args}): ${warning}`);
    if (warned) assert.match(warning, /digits|rounded/);
  }
  // The warning is the call's own, never one left by an earlier call.
  nubo.checked(nubo.nCr, 55, 27);
  assert.equal(nubo.checked(nubo.gcd, 12n, 18n).warning, null);
  assert.throws(() => nubo.checked(Math.hypot, 3, 4), TypeError);
  assert.throws(() => nubo.checked(nubo.nCr, BigInt64Array.of(55n), 27), TypeError);
  assert.throws(() => nubo.checked(nubo.factorial, -1), RangeError);
});

// Against the C functions themselves (the wasm preset's nubo.wasm): for every
// function that fails by a sentinel, over a pool of edges, a value the
// package gives is the C function's, and a failure it raises is the C
// function's sentinel under the rule's reason, or a result that is no number.
test("every sentinel function, both ways, against the C function itself", async () => {
  const raw = (await WebAssembly.instantiate(readFileSync(process.env.NUBO_WASM_MODULE), {})).instance.exports;
  const reals = [0, -0, 1, -1, 0.5, 2, 1e-12, 9.99e-13, -1e-13, 1.5, 1e300, Infinity, Number.NaN];
  const integers = [-3n, -1n, 0n, 1n, 2n, 3n, 5n, INT64.lowest, INT64.highest, INT64.highest / 2n + 1n];
  let state = 20261229;
  const pick = (pool) => pool[(state = (state * 1103515245 + 12345) >>> 0) % pool.length];
  const bits = (x) => new BigUint64Array(Float64Array.of(x).buffer)[0];
  const sentinel = { nan: Number.isNaN, minus_one: (x) => x === -1, zero: (x) => x === 0, overflow: (x) => x === 0n };
  for (const f of nubo.FUNCTIONS.filter((g) => g.failure in sentinel)) {
    let refused = 0;
    for (let round = 0; round < 2000; ++round) {
      const args = [...f.inputs].map((kind) => (kind === "d" ? pick(reals) : kind === "i" ? Number(pick(integers) % 4n) - (round % 2) : pick(integers)));
      const expected = raw[`nubo_${f.name}`](...args);
      let got;
      try {
        got = nubo[f.js](...args);
      } catch (error) {
        assert.ok(error instanceof RangeError, `${f.js}(${args}): ${error}`);
        if (error.message.endsWith(`: ${f.reason}`)) {
          assert.ok(sentinel[f.failure](expected), `${f.js}(${args}) refused, where C gave ${expected}`);
          ++refused;
        } else {
          assert.ok(!Number.isFinite(Number(expected)), `${f.js}(${args}): ${error.message}, where C gave ${expected}`);
        }
        continue;
      }
      assert.equal(typeof got === "bigint" ? got : bits(got), typeof got === "bigint" ? expected : bits(expected), `${f.js}(${args})`);
    }
    assert.ok(refused > 0, `${f.js}: the pool reaches its refusals`);
  }
});

test("hostile arguments are refused with the right error, never passed off", () => {
  assert.throws(() => nubo.gcd(1.5, 2), TypeError);
  assert.throws(() => nubo.gcd(2 ** 53, 2), RangeError);  // beyond a safe integer: never rounded
  assert.equal(nubo.gcd(2 ** 53 - 1, 1), 1n);
  assert.throws(() => nubo.gcd(INT64.highest + 1n, 1n), RangeError);
  assert.throws(() => nubo.factorial(INT32.highest + 1n), RangeError);
  assert.throws(() => nubo.solveVat("1.5", 10), TypeError);
  assert.throws(() => nubo.solveVat(1n, 10), TypeError);
  assert.throws(() => nubo.evalExpr("1\0"), RangeError);
  assert.throws(() => nubo.evalExpr("\udc80"), TypeError);  // a lone surrogate
  assert.throws(() => nubo.evalExpr("(".repeat(300) + "1" + ")".repeat(300)), RangeError);  // deeper than the limit
  assert.throws(() => nubo.stat1var([1, "2"]), TypeError);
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

// The package by its name, as a project has it installed.
function projectWithPackage() {
  const work = mkdtempSync(join(tmpdir(), "nubo-bundle-"));
  mkdirSync(join(work, "node_modules"));
  symlinkSync(packageDir, join(work, "node_modules", "nubo"), "dir");
  return work;
}

test("a bundler takes the package as it is: for the browser in every format, with no file beside", (t) => {
  const esbuild = join(packageDir, "..", "..", "..", "..", "js", "dev", "node_modules", ".bin", "esbuild");
  if (!existsSync(esbuild)) return t.skip("js/dev's tools are not installed (npm ci in js/dev)");
  const work = projectWithPackage();
  writeFileSync(join(work, "entry.mjs"), "import { evalExpr, gcd } from 'nubo';\nconsole.log(evalExpr('2^10'), gcd(12n, 18n));\n");
  const bundle = (format, platform, outfile) => execFileSync(esbuild, ["entry.mjs", "--bundle", `--format=${format}`,
    `--platform=${platform}`, `--outfile=out/${outfile}`, "--log-level=warning"], { cwd: work, stdio: "pipe" });
  // The browser's builds carry the module: they run with nothing beside them.
  for (const [format, outfile] of [["esm", "browser.mjs"], ["iife", "browser.js"], ["cjs", "browser.cjs"]]) {
    bundle(format, "browser", outfile);
    assert.equal(execFileSync("node", [join("out", outfile)], { cwd: work }).toString(), "1024 6n\n", format);
  }
  // Node's reads nubo.wasm from beside it, and says so where it is missing.
  bundle("esm", "node", "node.mjs");
  assert.throws(() => execFileSync("node", [join("out", "node.mjs")], { cwd: work, stdio: "pipe" }),
    (error) => /nubo: cannot load .*nubo\.wasm.*"nubo\/inline"/s.test(error.stderr.toString()));
  copyFileSync(join(packageDir, "nubo.wasm"), join(work, "out", "nubo.wasm"));
  assert.equal(execFileSync("node", [join("out", "node.mjs")], { cwd: work }).toString(), "1024 6n\n");
});

// TypeScript's defaults (an ES5 target's library), --strict: the
// declarations name the library they need, and a column call's result is
// the column's type.
test("the declarations compile under tsc --strict, a column call typed as its column", (t) => {
  const tsc = join(packageDir, "..", "..", "..", "..", "js", "dev", "node_modules", ".bin", "tsc");
  if (!existsSync(tsc)) return t.skip("js/dev's tools are not installed (npm ci in js/dev)");
  const work = projectWithPackage();
  writeFileSync(join(work, "main.ts"), [
    "import { checked, evalExpr, gcd, isPrime, nCr, solveHypotenuse, solvePolyEq, stat1var } from 'nubo';",
    "const value: number = evalExpr('2^10');",
    "const legs: Float64Array = solveHypotenuse(Float64Array.of(3, 5), 4);",
    "const divisors: BigInt64Array = gcd(BigInt64Array.of(BigInt(12)), BigInt(18));",
    "const primes: Uint8Array = isPrime(BigInt64Array.of(BigInt(7)));",
    "const one: bigint = gcd(BigInt(12), 18);",
    "const roots: number[] = solvePolyEq('x^2 = 4', 'x', { lenient: true });",
    "const mean: number = stat1var([1, 2, 3]).mean;",
    "const count: { value: number; warning: string | null } = checked(nCr, 55, 27);",
    "export { value, legs, divisors, primes, one, roots, mean, count };", ""].join("\n"));
  execFileSync(tsc, ["--strict", "--noEmit", "main.ts"], { cwd: work, stdio: "pipe" });
  writeFileSync(join(work, "wrong.ts"), "import { solveHypotenuse } from 'nubo';\n" +
    "export const c: number = solveHypotenuse(Float64Array.of(3, 5), 4);\n");
  assert.throws(() => execFileSync(tsc, ["--strict", "--noEmit", "wrong.ts"], { cwd: work, stdio: "pipe" }));
});

test("CommonJS requires the package, and its inline build, at once", () => {
  const work = projectWithPackage();
  const script = "const n = require('nubo'), inline = require('nubo/inline');\n" +
    "console.log(n.evalExpr('2^10'), inline.gcd(12n, 18n), require('nubo/package.json').name);\n";
  writeFileSync(join(work, "main.cjs"), script);
  assert.equal(execFileSync("node", ["main.cjs"], { cwd: work }).toString(), "1024 6n nubo\n");
});

test("npm packs the package, and a project installs it offline and imports it", () => {
  const work = mkdtempSync(join(tmpdir(), "nubo-npm-"));
  execFileSync("npm", ["pack", packageDir, "--pack-destination", work, "--silent"], { stdio: "pipe" });
  const tarball = readdirSync(work).find((f) => f.endsWith(".tgz"));
  // Every file of the package is data, none executable.
  const listing = execFileSync("tar", ["-tvzf", join(work, tarball)]).toString().trim().split("\n");
  assert.deepEqual(listing.filter((line) => !line.startsWith("-rw-r--r--")), []);
  const project = join(work, "project");
  execFileSync("mkdir", [project]);
  writeFileSync(join(project, "package.json"), JSON.stringify({ name: "scratch", private: true, type: "module" }));
  execFileSync("npm", ["install", "--offline", "--no-audit", "--no-fund", join(work, tarball)], { cwd: project, stdio: "pipe" });
  const out = execFileSync("node", ["-e", "import('nubo').then((n) => console.log(n.evalExpr('2^10'), n.gcd(12n, 18n)))"],
    { cwd: project }).toString();
  assert.equal(out, "1024 6n\n");
  // The README's example, from the installed package: it prints what its comments say.
  const example = readFileSync(new URL("../example.mjs", import.meta.url), "utf8");
  writeFileSync(join(project, "example.mjs"), example);
  const said = example.split("\n").flatMap((line) => line.match(/console\.log\(.*\/\/ (.*)$/)?.slice(1) ?? []);
  assert.ok(said.length > 0);
  assert.deepEqual(execFileSync("node", ["example.mjs"], { cwd: project }).toString().trimEnd().split("\n"), said);
});
