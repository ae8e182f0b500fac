// The package against the JavaScript it replaces, ratios in one run:
//   node bench.mjs PACKAGE_DIR [C_CORPUS_FILE]
// eval_expr over the C benchmarks' expression corpus against mathjs's
// evaluate, expr-eval's Parser.evaluate and the floor Number.parseFloat over
// the same numbers; gcd over 10^6 pairs against a plain BigInt Euclid loop.
// With C_CORPUS_FILE (nubo_bench_eval_lines --write 10000), the corpus must be
// the C benchmarks' own, text for text.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

import { Parser } from "expr-eval";
import { evaluate } from "mathjs";

import { expressionCorpus } from "./corpus.mjs";

const [packageDir, cCorpus] = process.argv.slice(2);
const nubo = await import(pathToFileURL(join(packageDir, "nubo.mjs")).href);
// Flat strings, as texts read from a file are (the writer's are built of pieces).
const { texts, numbers } = JSON.parse(JSON.stringify(expressionCorpus()));
if (cCorpus) assert.deepEqual(texts, readFileSync(cCorpus, "utf8").trimEnd().split("\n"), "the C corpus");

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

const attempt = (f) => { try { return f(); } catch { return NaN; } };
const parser = new Parser();
let sink = 0;
const [ours, floor, mathjs, exprEval] = perItem([
  () => { for (const t of texts) sink += attempt(() => nubo.evalExpr(t)); },
  () => { for (const n of numbers) sink += Number.parseFloat(n); },
  () => { for (const t of texts) sink += attempt(() => evaluate(t)); },
  () => { for (const t of texts) sink += attempt(() => parser.evaluate(t)); },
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

const row = (what, value, reference, name, ratio, target) =>
  console.log(`${what.padEnd(42)} ${value.toFixed(0).padStart(7)} ns  ${name.padEnd(34)} ${reference.toFixed(0).padStart(7)} ns  ${ratio.toFixed(2).padStart(6)}  ${target}`);
console.log(`corpus: ${texts.length} texts, ${numbers.length} numbers${cCorpus ? ", the C benchmarks' own" : ""}`);
row("evalExpr, a text", ours, floor * numbers.length / texts.length, "Number.parseFloat, its numbers", ours / (floor * numbers.length / texts.length), "<= 1.6");
row("evalExpr, a text", ours, mathjs, "mathjs evaluate", mathjs / ours, ">= 20 (times faster)");
row("evalExpr, a text", ours, exprEval, "expr-eval Parser.evaluate", exprEval / ours, ">= 6 (times faster)");
row("gcd over two BigInt64Array, a pair", gcdColumns, gcdPlain, "a BigInt Euclid loop", gcdPlain / gcdColumns, ">= 1.7 (times faster)");
row("gcd called once a pair", gcdOne, gcdPlain, "a BigInt Euclid loop", gcdPlain / gcdOne, "(a call's own cost)");
if (Number.isNaN(sink) && sum < 0n) console.log("");  // the results are used
