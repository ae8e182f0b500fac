// nubo for JavaScript: the library's functions, built for WebAssembly from
// the same sources as libnubo.so.1, so every value has the same bits in every
// browser and in Node. Generated from the function table (js/generate.py):
// this machinery once, then the table as data and one export a function.

/** The function table: each function's names, kinds, failure and doc. */
export const FUNCTIONS = Object.freeze(/* TABLE */ []);

/**
 * The kinds of parameter, by the letter of each function's `inputs`: what
 * an argument must be, an integer's range (`lowest`, `highest`, as BigInt)
 * and a text's or a column's longest (`longest`).
 */
export const KINDS = Object.freeze(Object.fromEntries(Object.entries(/* KINDS */ {}).map(([letter, kind]) =>
  [letter, Object.freeze(kind.integerBits ? { ...kind, lowest: BigInt(kind.lowest), highest: BigInt(kind.highest) } : kind)])));

const wasmUrl = new URL("./nubo.wasm", import.meta.url);

// Node reads the module from its file; a browser fetches it. The name of
// Node's module is no literal, so that a bundler for the browser leaves it be.
const nodeFiles = "node:fs/promises";

async function moduleBytes() {
  if (typeof process === "object" && process.versions?.node && wasmUrl.protocol === "file:") {
    const { readFile } = await import(nodeFiles);
    return readFile(wasmUrl);
  }
  const response = await fetch(wasmUrl);
  if (!response.ok) throw new Error(`nubo: cannot load ${wasmUrl}: ${response.status}`);
  return response.arrayBuffer();
}

const { instance } = await WebAssembly.instantiate(await moduleBytes(), {});
const wasm = instance.exports;

// Where each field of the call's records lies, as the module says.
const [REALS, INTEGERS, TEXT, VARIABLE, VALUES, COUNT, ARGUMENTS_SIZE, VALUE, INTEGER, OUTPUTS, RESULTS_SIZE,
  KIND, REASON, POINTS_AT_BYTE, OFFSET, VERDICT_SIZE, FUNCTION_COUNT] = Array.from({ length: 17 },
  (_, field) => wasm.nubo_js_layout(field));
if (FUNCTION_COUNT !== FUNCTIONS.length) throw new Error("nubo: the module and its table differ");

const ANSWERED = 0, FAILED = 1, OUT_OF_RANGE = 2, ANSWER_IS_2_63 = 3;

// The call's own memory: the records, then the text, then the values, in
// pages the package grows the module's memory by. The library allocates
// nothing, so every page past its own is the package's. The views are made
// anew only when the memory grows, which detaches them.
let scratch = 0, scratchSize = 0;
const RECORDS = 1024;
let view = new DataView(wasm.memory.buffer), bytes = new Uint8Array(wasm.memory.buffer), textView = bytes;

function scratchFor(size) {
  if (size > scratchSize) {
    const pages = Math.ceil(size / 65536);
    scratch = wasm.memory.grow(pages) * 65536;
    scratchSize = pages * 65536;
  }
  if (view.buffer !== wasm.memory.buffer || textView.byteOffset !== scratch + RECORDS) {
    view = new DataView(wasm.memory.buffer);
    bytes = new Uint8Array(wasm.memory.buffer);
    textView = bytes.subarray(scratch + RECORDS, scratch + scratchSize);  // where a call's text goes
  }
  return scratch;
}
scratchFor(RECORDS);

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function describe(value) {
  const text = typeof value === "bigint" ? `${value}n` : typeof value === "string" ? JSON.stringify(value)
    : Array.isArray(value) || ArrayBuffer.isView(value) ? `[${Array.from(value).slice(0, 8).join(", ")}${value.length > 8 ? ", ..." : ""}]`
      : String(value);
  return text.length > 200 ? `${text.slice(0, 197)}...` : text;
}

// What JavaScript passes for each kind of parameter, as the messages say it.
const JS_TYPES = { d: "a number", i: "a number or a BigInt", l: "a number or a BigInt", t: "a string",
  c: "a string of one character", a: "an array of numbers" };

function wrongType(f, k, value, expected = `${KINDS[f.inputs[k]].expected} (${JS_TYPES[f.inputs[k]]})`) {
  return new TypeError(`${f.js}(): ${f.parameters[k]} must be ${expected}, not ${value === null ? "null" : typeof value}`);
}

function outOfRange(f, k, value, where = "") {
  const { lowest, highest } = KINDS[f.inputs[k]];
  return new RangeError(`${f.js}(): ${where}${f.parameters[k]} ${value} is out of range (${lowest} to ${highest})`);
}

// Each input as the C parameter takes it; a wrong type is a TypeError, a value
// out of the C type's range a RangeError, never rounded or wrapped.
function integer(f, k, value) {
  if (typeof value !== "bigint") {
    if (typeof value !== "number" || !Number.isInteger(value)) throw wrongType(f, k, value);
    if (!Number.isSafeInteger(value)) throw new RangeError(`${f.js}(): ${f.parameters[k]} ${value} is beyond 2^53 - 1: pass a BigInt`);
    value = BigInt(value);
  }
  const { lowest, highest } = KINDS[f.inputs[k]];
  if (value < lowest || value > highest) throw outOfRange(f, k, value);
  return value;
}

// A text into the module's memory at `at`, as UTF-8 with its NUL; its length.
// Encoded in place, through a view of the scratch made when it was.
function writeText(f, k, value, at) {
  if (typeof value !== "string") throw wrongType(f, k, value);
  if (!value.isWellFormed()) throw new TypeError(`${f.js}(): ${f.parameters[k]} holds a lone surrogate`);
  const room = 3 * value.length + 1;  // UTF-8 takes at most 3 bytes a UTF-16 unit
  const base = scratchFor(at + room);
  const start = base + at;
  const { written } = encoder.encodeInto(value, at === RECORDS ? textView : bytes.subarray(start, start + room));
  if (written > KINDS.t.longest) throw new RangeError(`${f.js}(): ${f.parameters[k]} is longer than ${KINDS.t.longest} bytes`);
  bytes[start + written] = 0;
  if (bytes.indexOf(0, start) !== start + written) throw new RangeError(`${f.js}(): ${f.parameters[k]} holds a NUL`);
  return written;
}

// Input k of f, a number, into the record at `record`.
function setNumber(f, k, value, record) {
  const kind = KINDS[f.inputs[k]];
  if (!kind.integerBits) {
    if (typeof value !== "number") throw wrongType(f, k, value);
    view.setFloat64(record + REALS + 8 * k, value, true);
  } else if (typeof value === "bigint" && value >= kind.lowest && value <= kind.highest) {
    view.setBigInt64(record + INTEGERS + 8 * k, value, true);  // the common case, checked at once
  } else {
    view.setBigInt64(record + INTEGERS + 8 * k, integer(f, k, value), true);
  }
}

function arityError(f, count) {
  const arity = f.inputs.length;
  return new TypeError(`${f.js}() takes ${arity} argument${arity === 1 ? "" : "s"}, not ${count}`);
}

// A NUL-terminated text of the module's at `at`.
function cString(at) {
  const tail = bytes.subarray(at);
  return decoder.decode(tail.subarray(0, tail.indexOf(0)));
}

function variableByte(f, k, value) {
  if (typeof value !== "string") throw wrongType(f, k, value);
  const bytes = encoder.encode(value);
  if (value.length !== 1 || bytes.length !== 1 || bytes[0] === 0) throw new RangeError(`${f.js}(): ${f.parameters[k]} must be ${KINDS.c.expected} in UTF-8, not ${JSON.stringify(value)}`);
  return bytes[0];
}

function reals(f, k, value) {
  if (value === null || typeof value !== "object" || typeof value.length !== "number") throw wrongType(f, k, value);
  const values = Float64Array.from(value, (v, i) => {
    if (typeof v !== "number") throw new TypeError(`${f.js}(): ${f.parameters[k]}[${i}] must be a number, not ${typeof v}`);
    return v;
  });
  if (values.length > KINDS.a.longest) throw new RangeError(`${f.js}(): at most ${KINDS.a.longest} values`);
  return values;
}

// One call of f: the inputs into the records, the module's call and judgment,
// the result as JavaScript has it, or the failure thrown. Each field the
// library or the rules read is set: the rest of the records stays as it was.
function call(index, args, lenient) {
  const f = FUNCTIONS[index];
  const inputs = f.inputs;
  let base = scratchFor(RECORDS);
  let textLength = -1, values = null;
  const record = base;
  view.setUint32(record + TEXT, 0, true);
  view.setUint32(record + VALUES, 0, true);
  view.setInt32(record + COUNT, 0, true);
  view.setUint8(record + VARIABLE, 0);
  for (let k = 0; k < inputs.length; ++k) {
    const value = args[k];
    switch (inputs[k]) {
      case "d": case "i": case "l":
        setNumber(f, k, value, record);
        break;
      case "t":
        textLength = writeText(f, k, value, RECORDS);
        base = scratch;
        view.setUint32(record + TEXT, base + RECORDS, true);
        break;
      case "c":
        view.setUint8(record + VARIABLE, variableByte(f, k, value === undefined ? f.defaultVariable : value));
        break;
      case "a":
        values = reals(f, k, value);
        break;
    }
  }
  if (values !== null) {
    base = scratchFor(RECORDS + values.length * 8);
    new Float64Array(wasm.memory.buffer, base + RECORDS, values.length).set(values);
    view.setUint32(record + VALUES, base + RECORDS, true);
    view.setInt32(record + COUNT, values.length, true);
  }
  return answer(index, record, args, lenient, textLength >= 0 ? base + RECORDS : -1, textLength);
}

// The module's call of function `index` on the record at `record`, judged:
// the result as JavaScript has it, or the failure thrown. The call's text,
// if it has one, lies at textAt, textLength bytes.
function answer(index, record, args, lenient, textAt = -1, textLength = 0) {
  const f = FUNCTIONS[index];
  const results = record + ARGUMENTS_SIZE, verdict = results + RESULTS_SIZE;
  wasm.nubo_js_call(index, record, results, lenient ? 1 : 0, verdict);
  const kind = view.getInt32(verdict + KIND, true);
  if (kind === FAILED || kind === OUT_OF_RANGE) {
    throw failure(f, args, verdict, textAt >= 0 ? bytes.slice(textAt, textAt + textLength) : null);
  }
  return result(f, results, kind);
}

function failure(f, args, verdict, text) {
  const reason = cString(view.getUint32(verdict + REASON, true));
  let place = "";
  if (view.getInt32(verdict + POINTS_AT_BYTE, true) && text !== null) {
    const offset = view.getUint32(verdict + OFFSET, true);
    place = offset >= text.length ? ": at the end" : `: byte ${JSON.stringify(String.fromCharCode(text[offset]))} at offset ${offset}`;
  }
  const shown = f.inputs.split("").map((_, k) => describe(args[k] === undefined ? f.defaultVariable : args[k]));
  return new RangeError(`${f.js}(${shown.join(", ")}): ${reason}${place}`);
}

function result(f, results, kind) {
  switch (f.result) {
    case "real": return view.getFloat64(results + VALUE, true);
    case "boolean": return view.getBigInt64(results + INTEGER, true) !== 0n;
    case "integer": {
      const integer = view.getBigInt64(results + INTEGER, true);
      return kind === ANSWER_IS_2_63 ? -integer : integer;  // the C result is the answer's negation
    }
    case "roots": {
      const roots = [];
      for (let j = Number(view.getBigInt64(results + INTEGER, true)); roots.length < j;) {
        roots.push(view.getFloat64(results + OUTPUTS + 8 * roots.length, true));
      }
      return roots;
    }
    case "flag": if (f.outputCount === 1) return view.getFloat64(results + OUTPUTS, true);
    // falls through: several outputs, named
    default: {
      const named = {};
      f.outputs.forEach((name, j) => { named[name] = view.getFloat64(results + OUTPUTS + 8 * j, true); });
      return named;
    }
  }
}

// The typed array a column of each kind of input is, and the result's.
const COLUMNS = { d: Float64Array, l: BigInt64Array, i: BigInt64Array };
const RESULT_COLUMNS = { real: Float64Array, integer: BigInt64Array, boolean: BigInt64Array };

// A function of numbers over columns, in the module in one call: each
// argument a scalar or a typed array (Float64Array for a real, BigInt64Array
// for an integer), the arrays of one length; the results in a typed array
// (Float64Array, BigInt64Array, or Uint8Array of 0 and 1 for a boolean).
function rows(index, args) {
  const f = FUNCTIONS[index];
  let count = -1;
  args.forEach((value, k) => {
    if (!ArrayBuffer.isView(value)) return;
    if (!(value instanceof COLUMNS[f.inputs[k]])) throw wrongType(f, k, value, `a number or a ${COLUMNS[f.inputs[k]].name}`);
    if (count >= 0 && value.length !== count) throw new RangeError(`${f.js}(): the columns differ in length (${count} and ${value.length})`);
    count = value.length;
    const kind = KINDS[f.inputs[k]];
    if (kind.integerBits && kind.integerBits < 8 * value.BYTES_PER_ELEMENT) {  // an int column: each value checked
      value.forEach((v, row) => { if (v < kind.lowest || v > kind.highest) throw outOfRange(f, k, v, `row ${row}: `); });
    }
  });
  const columnsAt = RECORDS, dataAt = RECORDS + 64;
  const resultsAt = dataAt + 8 * count * args.length;
  const base = scratchFor(resultsAt + 8 * count);
  const record = base, verdict = base + ARGUMENTS_SIZE + RESULTS_SIZE;
  args.forEach((value, k) => {
    const at = base + dataAt + 8 * count * k;
    if (ArrayBuffer.isView(value)) {
      new value.constructor(wasm.memory.buffer, at, count).set(value);
      view.setUint32(base + columnsAt + 4 * k, at, true);
      return;
    }
    view.setUint32(base + columnsAt + 4 * k, 0, true);
    setNumber(f, k, value, record);
  });
  const done = wasm.nubo_js_call_rows(index, record, base + columnsAt, count, base + resultsAt, verdict);
  if (done < count) throw new RangeError(`${f.js}(): row ${done}: ${cString(view.getUint32(verdict + REASON, true))}`);
  const out = new RESULT_COLUMNS[f.result](wasm.memory.buffer, base + resultsAt, count).slice();
  return f.result === "boolean" ? Uint8Array.from(out, (v) => Number(v)) : out;
}

// A function of numbers alone, the most called: its inputs straight into
// the record, which holds no text or values for it to read.
function numeric(index) {
  const f = FUNCTIONS[index];
  const arity = f.inputs.length;
  const columns = f.result in RESULT_COLUMNS;
  return (...args) => {
    if (args.length !== arity) throw arityError(f, args.length);
    if (columns && args.some((value) => ArrayBuffer.isView(value))) return rows(index, args);
    for (let k = 0; k < arity; ++k) setNumber(f, k, args[k], scratch);
    return answer(index, scratch, args, false);
  };
}

// A function of one text (an expression): the text straight into place.
function textual(index) {
  const f = FUNCTIONS[index];
  return function (text) {
    if (arguments.length !== 1) throw arityError(f, arguments.length);
    const length = writeText(f, 0, text, RECORDS);
    view.setUint32(scratch + TEXT, scratch + RECORDS, true);
    return answer(index, scratch, [text], false, scratch + RECORDS, length);
  };
}

// The export of function `index`: its parameters in order, and for an
// equation text an options object last ({ lenient }).
function bound(index) {
  const f = FUNCTIONS[index];
  const arity = f.inputs.length;
  if (/^[dil]+$/.test(f.inputs) || f.inputs === "t") {
    const exported = f.inputs === "t" ? textual(index) : numeric(index);
    Object.defineProperty(exported, "name", { value: f.js });
    return exported;
  }
  const exported = f.lenient
    ? (...args) => {
      if (args.length > arity + 1) throw arityError(f, args.length);  // the options last, if any
      const options = args[arity] === undefined ? {} : args[arity];
      if (options === null || typeof options !== "object" || Array.isArray(options) || ArrayBuffer.isView(options)) {
        throw new TypeError(`${f.js}(): the options must be an object such as { lenient: true }`);
      }
      return call(index, args.slice(0, arity), options.lenient === true);
    }
    : (...args) => {
      if (args.length !== arity) throw arityError(f, args.length);
      return call(index, args, false);
    };
  Object.defineProperty(exported, "name", { value: f.js });
  return exported;
}
