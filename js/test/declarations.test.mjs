// nubo.d.ts against the package's behaviour: every declared parameter type
// is one a real call takes and every other one a call refuses with a
// TypeError; every answer of the golden file's calls has its declaration's
// return type; and each @throws of a function's own failure is what its
// golden calls throw.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

import { goldenCalls } from "../golden.mjs";

const packageDir = process.env.NUBO_JS_PACKAGE;
const nubo = await import(pathToFileURL(join(packageDir, "nubo.mjs")).href);
const golden = [...goldenCalls(nubo, readFileSync(process.env.NUBO_GOLDEN_RESULTS, "utf8"))].filter((c) => c.args);

// The golden file's calls of f and, for a function of numbers, calls drawn
// from a pool of edges besides (the golden file need not reach every
// failure), each integer kind's own among them.
function callsOf(f) {
  const { i, l } = nubo.KINDS;
  const pools = { d: [0, -0, 1, -1, 0.5, 2, 3, 1e-12, -1e-13, 1e300, Infinity, Number.NaN],
    i: [-1n, 0n, 1n, 2n, 3n, i.lowest, i.highest], l: [-3n, 0n, 1n, 6n, 3n * 2n ** 61n, 2n ** 62n, l.lowest, l.highest] };
  let state = 20261229;
  const pick = (pool) => pool[((state = (Math.imul(state, 1103515245) + 12345) >>> 0) >>> 16) % pool.length];
  const drawn = /^[dil]+$/.test(f.inputs) ? Array.from({ length: 400 }, () => [...f.inputs].map((kind) => pick(pools[kind]))) : [];
  return [...golden.filter((c) => c.f === f).map((c) => c.args), ...drawn];
}

// ---- The declarations, as TypeScript reads them ------------------------------

// Splits at `separator` outside braces and angle brackets.
function splitTop(text, separator) {
  const parts = [];
  let depth = 0, start = 0;
  for (let k = 0; k < text.length; ++k) {
    if ("{<".includes(text[k])) ++depth;
    else if ("}>".includes(text[k])) --depth;
    else if (depth === 0 && text.startsWith(separator, k)) {
      parts.push(text.slice(start, k));
      start = k + separator.length;
    }
  }
  return text ? [...parts, text.slice(start)] : parts;
}

// Each function's overloads, in order: its parameters' types (a list of
// the union's members, "undefined" among them where it is optional) and the
// return type's members; and the @throws lines of its doc comment.
function declarations(dts) {
  const found = {};
  for (const [, doc, body] of dts.matchAll(/\/\*\*((?:(?!\*\/)[\s\S])*)\*\/\n((?:export function .*;\n)+)/g)) {
    const overloads = [...body.matchAll(/^export function (\w+)\((.*)\): (.*);$/gm)].map(([, name, parameters, result]) => ({
      name,
      parameters: splitTop(parameters, ", ").map((p) => {
        const [, optional, type] = /^\w+(\??): (.*)$/.exec(p);
        return [...splitTop(type, " | "), ...(optional ? ["undefined"] : [])];
      }),
      result: splitTop(result, " | "),
    }));
    const throws = [...doc.matchAll(/@throws \{(\w+)\} (.*)$/gm)].map(([, type, text]) => ({ type, text }));
    found[overloads[0].name] = { overloads, throws };
  }
  return found;
}

const declared = declarations(readFileSync(join(packageDir, "nubo.d.ts"), "utf8"));

// Whether `value` is of the declared type.
function isOf(value, type) {
  const object = /^\{ (.*) \}$/.exec(type);
  if (object) {
    if (value === null || typeof value !== "object") return false;
    const members = object[1].split("; ").map((m) => /^(\w+)(\??): (.*)$/.exec(m));
    return Object.keys(value).every((key) => members.some((m) => m[1] === key)) &&
      members.every(([, key, optional, t]) => (optional && value[key] === undefined) || isOf(value[key], t));
  }
  switch (type) {
    case "number": case "bigint": case "string": case "boolean": case "undefined": return typeof value === type;
    case "number[]": return Array.isArray(value) && value.every((v) => typeof v === "number");
    case "ArrayLike<number>": return typeof value === "object" && value !== null && typeof value.length === "number" &&
      Array.from(value).every((v) => typeof v === "number");
    default: return value instanceof globalThis[type];
  }
}

// The overload TypeScript picks for these arguments: the first that takes them.
function overloadFor(f, args) {
  return declared[f.js].overloads.find((o) => args.length <= o.parameters.length &&
    o.parameters.every((types, k) => types.some((t) => isOf(args[k], t))));
}

// One value of every type a caller may pass.
const SAMPLES = [2, 2n, "2", [2], Float64Array.of(2), BigInt64Array.of(2n), true, null, undefined, { lenient: true }];

// ---- The checks -------------------------------------------------------------

test("every function of the table is declared, and checked() for each", () => {
  assert.deepEqual(Object.keys(declared).filter((name) => name !== "checked").sort(), nubo.FUNCTIONS.map((f) => f.js).sort());
  // checked(fn, ...args) of each: the scalar form's parameters after fn, its answer as the value.
  assert.deepEqual(declared.checked.overloads.map((o) => [o.parameters[0], o.parameters.slice(1), o.result]),
    nubo.FUNCTIONS.map((f) => [[`typeof ${f.js}`], declared[f.js].overloads[0].parameters,
      [`{ value: ${declared[f.js].overloads[0].result.join(" | ")}; warning: string | null }`]]));
});

// Each parameter in turn given a value of every type, the others a golden
// call's: a type the declarations take is never a TypeError, any other is.
test("each declared parameter type is one a call takes, and no other", () => {
  const done = new Set();
  for (const { f, args: recorded } of golden) {
    if (done.has(f.js)) continue;
    done.add(f.js);
    const base = [...recorded, ...(f.lenient ? [{ lenient: true }] : [])];
    base.forEach((_, k) => {
      for (const sample of SAMPLES) {
        const args = base.map((v, j) => (j === k ? sample : v));
        const takes = overloadFor(f, args) !== undefined;
        let thrown = null;
        try { nubo[f.js](...args); } catch (error) { thrown = error; }
        const what = `${f.js}: parameter ${k} as ${typeof sample} ${String(sample)} (${thrown})`;
        assert.equal(thrown instanceof TypeError, !takes, what);
      }
    });
  }
  assert.equal(done.size, nubo.FUNCTIONS.length);
});

// Every golden call is one the declarations take, and its answer has the
// return type of the overload it picks; as one-row columns too, for the
// functions of numbers.
test("every answer has its declaration's return type", () => {
  const column = (v) => (typeof v === "bigint" ? BigInt64Array.of(v) : Float64Array.of(v));
  for (const { f, args } of golden) {
    const forms = [args, ...(declared[f.js].overloads.length > 1 ? [args.map(column)] : [])];
    for (const form of forms) {
      const overload = overloadFor(f, form);
      assert.ok(overload, `${f.js}(${form.map(String)}): no declaration takes it`);
      let value;
      try { value = nubo[f.js](...form); } catch (error) { assert.ok(error instanceof RangeError, `${f.js}: ${error}`); continue; }
      assert.ok(overload.result.some((t) => isOf(value, t)), `${f.js}(${form.map(String)}) gave ${value}, not ${overload.result}`);
    }
  }
});

// A function's own @throws: "when REASON", which some call throws with that
// reason; "for ..." (an equation's refusals), which some call throws; "over
// columns, when REASON", which some call throws as a one-row column and none
// as a scalar.
test("each @throws of a function's own failure is what its calls throw", () => {
  const general = /^for an argument of the wrong type/;
  const column = (v) => (typeof v === "bigint" ? BigInt64Array.of(v) : v);
  for (const f of nubo.FUNCTIONS) {
    const calls = callsOf(f);
    for (const { type, text } of declared[f.js].throws.filter((t) => !general.test(t.text))) {
      const [, overColumns, reason] = /^(over columns, )?(?:when|for) (.*?)(?:, which .*)?\.$/.exec(text) ?? [];
      assert.ok(reason, `${f.js}: @throws ${text}`);
      const thrown = (form) => calls.map((args) => {
        try { nubo[f.js](...form(args)); return null; } catch (error) { return error; }
      }).filter((error) => error instanceof globalThis[type] && (text.startsWith("for ") || error.message.endsWith(`: ${reason}`)));
      if (overColumns) {
        assert.deepEqual(thrown((args) => args), [], `${f.js}: a scalar call throws ${text}`);
        assert.ok(thrown((args) => args.map(column)).length > 0, `${f.js}: no column call throws ${type} ${text}`);
      } else {
        assert.ok(thrown((args) => args).length > 0, `${f.js}: no call throws ${type} ${text}`);
      }
    }
  }
});
