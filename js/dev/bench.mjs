// The package against the JavaScript it replaces, ratios in one run:
//   node bench.mjs PACKAGE_DIR [C_CORPUS_FILE]
// evalExpr against mathjs's evaluate, expr-eval's Parser.evaluate and the
// floor, Number.parseFloat over the same texts' numbers, on the 20,000 first
// texts of the C benchmarks' expression corpus that all three engines read
// with the same value (no engine is timed on its error path); gcd over 10^6
// pairs against a plain BigInt Euclid loop. Each ratio is printed beside its
// goal. With C_CORPUS_FILE (nubo_bench_eval_lines --write 10000), the
// corpus's start must be the C benchmarks' own, text for text.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

import { Parser } from "expr-eval";
import { evaluate } from "mathjs";

import { expressionCorpus } from "./corpus.mjs";

const [packageDir, cCorpus] = process.argv.slice(2);
const nubo = await import(pathToFileURL(join(packageDir, "nubo.mjs")).href);
const parser = new Parser();
const corpus = expressionCorpus(60000);
if (cCorpus) assert.deepEqual(corpus.texts.slice(0, 10000), readFileSync(cCorpus, "utf8").trimEnd().split("\n"), "the C corpus");

const attempt = (f) => { try { return f(); } catch { return Number.NaN; } };
const alike = (x, y) => Number.isFinite(x) && Number.isFinite(y) && Math.abs(x - y) <= 1e-12 * Math.abs(x);
// The texts every engine reads with the same value, and their numbers;
// flat strings, as texts read from a file are (the writer's are built of pieces).
const chosen = [];
corpus.texts.forEach((text, k) => {
  if (chosen.length >= 20000) return;
  const value = attempt(() => nubo.evalExpr(text));
  if (alike(value, attempt(() => evaluate(text))) && alike(value, attempt(() => parser.evaluate(text)))) chosen.push(k);
});
const { texts, numbers } = JSON.parse(JSON.stringify({
  texts: chosen.map((k) => corpus.texts[k]), numbers: chosen.flatMap((k) => corpus.numbersOf[k]) }));

// The best of 7 runs of each, taken in turn, in nanoseconds per item.
function perItem(jobs, items, repeats = 7) {
  const best = jobs.map(() => Infinity);
  for (let r = 0; r < repeats; ++r) {
    jobs.forEach((job, k) => {
      const start = process.hrtime.bigint();
      job();
      best[k] = Math.min(best[k], Number(process.hrtime.bigint() - start) / items);
    });
  }
  return best;
}

let sink = 0;
// Each per text: the floor is the time to read a text's numbers alone.
const [ours, floor, mathjs, exprEval] = perItem([
  () => { for (const t of texts) sink += nubo.evalExpr(t); },
  () => { for (const n of numbers) sink += Number.parseFloat(n); },
  () => { for (const t of texts) sink += evaluate(t); },
  () => { for (const t of texts) sink += parser.evaluate(t); },
], texts.length);

// Pairs of any 64-bit values, from a seed.
const pairs = 1000000;
const a = new BigInt64Array(pairs), b = new BigInt64Array(pairs);
let state = 20261228n;
const draw = () => {
  state = (state * 6364136223846793005n + 1442695040888963407n) & ((1n << 64n) - 1n);
  return BigInt.asIntN(64, state ^ (state >> 29n));
};
for (let i = 0; i < pairs; ++i) { a[i] = draw(); b[i] = draw(); }
function euclid(x, y) {
  x = x < 0n ? -x : x; y = y < 0n ? -y : y;
  while (y !== 0n) [x, y] = [y, x % y];
  return x;
}
let sum = 0n;
const [gcdColumns, gcdOne, gcdPlain] = perItem([
  () => { sum += nubo.gcd(a, b)[0]; },  // the columns in the module, in one call
  () => { for (let i = 0; i < pairs; ++i) sum += nubo.gcd(a[i], b[i]); },
  () => { for (let i = 0; i < pairs; ++i) sum += euclid(a[i], b[i]); },
], pairs, 3);

const row = (what, value, reference, name, ratio, goal, met) =>
  console.log(`${what.padEnd(34)} ${value.toFixed(0).padStart(6)} ns  ${name.padEnd(34)} ${reference.toFixed(0).padStart(6)} ns` +
    `  ${ratio.toFixed(2).padStart(6)}  goal ${goal.padEnd(16)} ${met ? "met" : "missed"}`);
console.log(`corpus: ${texts.length} texts every engine reads alike (of ${corpus.texts.length}), ${numbers.length} numbers` +
  `${cCorpus ? "; its start the C benchmarks' own" : ""}`);
row("evalExpr, a text", ours, floor, "Number.parseFloat, its numbers", ours / floor, "<= 1.6", ours / floor <= 1.6);
row("evalExpr, a text", ours, mathjs, "mathjs evaluate", mathjs / ours, ">= 20 (faster)", mathjs / ours >= 20);
row("evalExpr, a text", ours, exprEval, "expr-eval Parser.evaluate", exprEval / ours, ">= 6 (faster)", exprEval / ours >= 6);
row("gcd over two BigInt64Array, a pair", gcdColumns, gcdPlain, "a BigInt Euclid loop", gcdPlain / gcdColumns, ">= 1.7 (faster)", gcdPlain / gcdColumns >= 1.7);
console.log(`gcd called once a pair: ${gcdOne.toFixed(0)} ns, ${(gcdPlain / gcdOne).toFixed(2)} times the Euclid loop (a call's own cost)`);
if (Number.isNaN(sink) && sum < 0n) console.log("");  // the results are used
