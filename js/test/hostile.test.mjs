// What a hostile caller tries: typed arrays of the wrong width, subclasses
// and own lengths, texts that keep growing, huge columns beside scalars,
// `new`, a changed table, non-ASCII bytes in messages. None gives a wrong
// number or breaks a later call.
import assert from "node:assert/strict";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const packageUrl = pathToFileURL(join(process.env.NUBO_JS_PACKAGE, "nubo.mjs")).href;
const nubo = await import(packageUrl);
const { i: int } = nubo.KINDS;

// A second instance of the package, whose growth of the module's memory is
// counted here.
let grown = 0;
const grow = WebAssembly.Memory.prototype.grow;
WebAssembly.Memory.prototype.grow = function (pages) {
  grown += pages * 65536;
  return grow.call(this, pages);
};
const counted = await import(`${packageUrl}?counted`);
const growth = (call) => {
  const before = grown;
  call();
  return grown - before;
};

test("a 32-bit parameter's column is range-checked row by row, as the scalar is", () => {
  const cases = [
    [() => nubo.factorial(BigInt64Array.of(int.highest + 6n)), /^factorial\(\): row 0: n \d+ is out of range/],
    [() => nubo.factorial(BigInt64Array.of(5n, int.lowest - 1n)), /^factorial\(\): row 1: n -\d+ is out of range/],
    [() => nubo.solvePower(BigInt64Array.of(int.highest + 2n), 10, 2, 5), /^solvePower\(\): row 0: mode \d+ is out of range/],
    [() => nubo.factorial(int.highest + 6n), /^factorial\(\): n \d+ is out of range/],
  ];
  for (const [call, message] of cases) assert.throws(call, { name: "RangeError", message });
  assert.deepEqual(nubo.factorial(BigInt64Array.of(5n)), Float64Array.of(120));
});

class Vec extends Float64Array {
  constructor(n) { super(n); }
}

test("a subclass or an own length changes neither the rows read nor the results' type", () => {
  const v = new Vec(3);
  v.set([1, 2, 3]);
  const area = nubo.solveRectangleArea(v, 2);
  assert.deepEqual(area, Float64Array.of(2, 4, 6));
  assert.equal(Object.getPrototypeOf(area), Float64Array.prototype);
  const long = nubo.solveHypotenuse(new Vec(10000).fill(7), 24);
  assert.equal(long.length, 10000);
  assert.equal(long[9999], 25);
  assert.equal(nubo.evalExpr("2*(3+4)"), 14);  // later calls unharmed
  const lying = Float64Array.of(1, 2);
  Object.defineProperty(lying, "length", { value: 1000 });
  assert.deepEqual(nubo.solveRectangleArea(lying, 2), Float64Array.of(2, 4));
  const wide = BigInt64Array.of(12n, 7n);
  Object.defineProperty(wide, "length", { value: 0 });
  assert.deepEqual(nubo.gcd(wide, 18n), BigInt64Array.of(6n, 1n));
});

test("results are arrays of their own, not views of the module's memory", () => {
  const first = nubo.solveRectangleArea(Float64Array.of(1, 2), 3);
  assert.equal(first.buffer.byteLength, first.byteLength);
  first.fill(-1);
  const second = nubo.solveRectangleArea(Float64Array.of(1, 2), 3);
  assert.deepEqual(second, Float64Array.of(3, 6));
  assert.deepEqual(first, Float64Array.of(-1, -1));
  const flags = nubo.isPrime(BigInt64Array.of(2n, 4n));
  assert.equal(Object.getPrototypeOf(flags), Uint8Array.prototype);
});

test("texts that keep growing reuse the scratch memory, grown by doubling", () => {
  const longest = 100 * 6000 + 1;
  const used = growth(() => {
    for (let k = 1; k <= 100; ++k) assert.equal(counted.evalExpr("1+".repeat(k * 3000) + "1"), k * 3000 + 1);
  });
  // Room for the longest text as UTF-8 can take, doubled at most; a region
  // a call would take it to 50 times that.
  assert.ok(used <= 2 * 3 * longest + 65536, `${used / longest} bytes a byte of the longest text`);
});

test("a scalar beside a column takes no column", () => {
  const column = new Float64Array(1 << 20).fill(2);
  let det;
  const used = growth(() => { det = counted.matrixDet3x3(column, 1, 0, 0, 1, 0, 0, 0, 1); });
  assert.equal(det[column.length - 1], 2);
  // The column and its results, doubled at most; a column for each of the
  // 8 scalars would take 8 more.
  assert.ok(used <= 4 * column.byteLength, `${used / column.byteLength} columns' worth`);
});

test("the exports are functions, not constructors", () => {
  for (const f of nubo.FUNCTIONS) {
    const exported = nubo[f.js];
    assert.equal(exported.name, f.js);
    assert.equal(exported.prototype, undefined, f.js);
    assert.throws(() => new exported("2*(3+4)"), TypeError, f.js);
  }
});

test("the table exported is a frozen copy: changing it changes no call", () => {
  const gcd = nubo.FUNCTIONS.find((f) => f.js === "gcd");
  assert.ok(Object.isFrozen(nubo.FUNCTIONS) && Object.isFrozen(gcd) && Object.isFrozen(gcd.parameters));
  assert.ok(Object.isFrozen(nubo.KINDS.i));
  assert.throws(() => { gcd.result = "real"; }, TypeError);
  assert.throws(() => { gcd.parameters[0] = "z"; }, TypeError);
  assert.throws(() => { nubo.KINDS.i.highest = 0n; }, TypeError);
  assert.equal(nubo.gcd(12n, 18n), 6n);
});

test("a message quotes a non-ASCII character as itself", () => {
  const cases = [["2x + \u00e9 = 0", "\u00e9", 5], ["2x + \u20ac = 0", "\u20ac", 5], ["x = 1 \u{1f600}", "\u{1f600}", 6]];
  for (const [equation, character, offset] of cases) {
    assert.throws(() => nubo.solvePolyEq(equation), {
      name: "RangeError", message: new RegExp(`: byte ${JSON.stringify(character)} at offset ${offset}$`, "u"),
    }, equation);
  }
});

test("an equation without a real root gives no roots, and the gcd of the lowest int64 its magnitude as a BigInt", () => {
  assert.deepEqual(nubo.solvePolyEq("x^2 + 1 = 0"), []);
  const lowest = nubo.KINDS.l.lowest;
  assert.equal(nubo.gcd(lowest, 0n), -lowest);
  assert.throws(() => nubo.gcd(BigInt64Array.of(lowest), 0n), { name: "RangeError", message: /^gcd\(\): row 0: / });
});

// Arguments of every type, hostile ones among them, to every function: each
// call gives an answer or a TypeError or RangeError (or the error an
// argument's own code throws, where the package reads it), and none harms a
// later call.
test("no argument of any type breaks the module", () => {
  const detached = new Float64Array(4);
  structuredClone(detached.buffer, { transfer: [detached.buffer] });
  const shared = new Float64Array(new SharedArrayBuffer(16)).fill(3);
  const pool = [0, -0, 1.5, -1, Number.NaN, Infinity, 2n ** 70n, -(2n ** 70n), 7n, "7", "", "\0", "\ud800", "x",
    "2*(3+", "x^2 = 4", null, undefined, true, Symbol("s"), {}, [], [1, 2], { length: 2, 0: 1, 1: 2 },
    { valueOf() { throw new Error("valueOf"); } }, new Proxy({}, { get() { throw new Error("proxy"); } }),
    Float64Array.of(1, 2), BigInt64Array.of(3n, 4n), Int32Array.of(1), Uint8Array.of(1), new Vec(2), detached,
    shared, new DataView(new ArrayBuffer(8)), () => 1];
  let state = 20261230;
  const pick = () => pool[(state = (Math.imul(state, 1103515245) + 12345) >>> 0) % pool.length];
  for (const f of nubo.FUNCTIONS) {
    for (let round = 0; round < 300; ++round) {
      const args = Array.from({ length: f.inputs.length + (round % 3 === 0 ? 1 : 0) }, pick);
      try {
        nubo[f.js](...args);
      } catch (error) {
        const own = ["valueOf", "proxy"].includes(error.message);
        assert.ok(error instanceof TypeError || error instanceof RangeError || own, `${f.js}: ${error}`);
      }
    }
  }
  assert.equal(nubo.evalExpr("2*(3+4)"), 14);
  assert.deepEqual(nubo.gcd(BigInt64Array.of(12n, 7n), 18n), BigInt64Array.of(6n, 1n));
  assert.deepEqual(nubo.solvePolyEq("x^2 - 5x + 6 = 0"), [3, 2]);
});
