// nubo for JavaScript: the library's functions, built for WebAssembly from
// the same sources as libnubo.so.1, so every value has the same bits in every
// browser and in Node. Generated from the function table (js/generate.py): a
// loader that gives `instance`, then this machinery once, then the table as
// data and one export a function.

function deepFreeze(value) {
  if (value !== null && typeof value === "object" && !Object.isFrozen(value)) {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

// The package's own table, which its calls read; callers get copies.
const TABLE = deepFreeze(/* TABLE */ []);
const KIND_TABLE = deepFreeze(Object.fromEntries(Object.entries(/* KINDS */ {}).map(([letter, kind]) =>
  [letter, kind.integerBits ? { ...kind, lowest: BigInt(kind.lowest), highest: BigInt(kind.highest) } : kind])));
// For each verdict (nubo_failures.def), what a call and a row of columns
// throw: null for an answer. nubo.d.ts's @throws come from the same rules.
const RULES = deepFreeze(/* RULES */ {});

/** The function table: each function's names, kinds, failure and doc. */
const FUNCTIONS = deepFreeze(structuredClone(TABLE));

/**
 * The kinds of parameter, by the letter of each function's `inputs`: what
 * an argument must be, an integer's range (`lowest`, `highest`, as BigInt)
 * and a text's or a column's longest (`longest`).
 */
const KINDS = deepFreeze(structuredClone(KIND_TABLE));

const wasm = instance.exports;

// Where each field of the call's records lies, as the module says; then the
// table's size, which math the module has, and the value of each verdict kind.
const [REALS, INTEGERS, TEXT, VARIABLE, VALUES, COUNT, ARGUMENTS_SIZE, VALUE, INTEGER, OUTPUTS, RESULTS_SIZE,
  KIND, REASON, POINTS_AT_BYTE, OFFSET, WARNING, VERDICT_SIZE, FUNCTION_COUNT, MATH_CORRECTLY_ROUNDED,
  ...VERDICT_KINDS] = Array.from({ length: 23 }, (_, field) => wasm.nubo_js_layout(field));
if (FUNCTION_COUNT !== TABLE.length) throw new Error("nubo: the module and its table differ");
// Whether pow, log, asin, atan2 and hypot are the library's own correctly
// rounded ones (the same bits everywhere), or the math library the module
// was built with.
const CORRECTLY_ROUNDED = MATH_CORRECTLY_ROUNDED === 1;
const VERDICT_NAMES = ["answered", "failed", "out_of_range", "answer_is_2_63"];
const VERDICTS = [];  // each verdict kind's rule, by its value
VERDICT_KINDS.forEach((kind, k) => { VERDICTS[kind] = RULES[VERDICT_NAMES[k]]; });

// The built-in accessors of a typed array, which a subclass or an own
// property cannot change: its element type ("Float64Array"; undefined for
// anything that is no typed array) and its length.
const TypedArray = Object.getPrototypeOf(Uint8Array.prototype);
const typedArrayName = Object.getOwnPropertyDescriptor(TypedArray, Symbol.toStringTag).get;
const typedArrayLength = Object.getOwnPropertyDescriptor(TypedArray, "length").get;
const isColumn = (value) => typeof value === "object" && typedArrayName.call(value) !== undefined;

// ---- The module's memory

// The call's own memory, past the library's, which allocates nothing: the
// records from `scratch`, then columns' addresses, then from DATA a call's
// text or values. Grown by doubling, in place, so it is never abandoned;
// the views are made anew only then, when growing detaches them.
const PAGE = 65536;
const scratch = wasm.memory.grow(1) * PAGE;
let scratchSize = PAGE;
const RECORD = scratch, RESULTS = RECORD + ARGUMENTS_SIZE, VERDICT = RESULTS + RESULTS_SIZE;
const COLUMN_ADDRESSES = VERDICT + VERDICT_SIZE + 7 & ~7;
const DATA = scratch + 1024;
let bytes, view, textRoom;

function newViews() {
  bytes = new Uint8Array(wasm.memory.buffer);
  view = new DataView(wasm.memory.buffer);
  textRoom = bytes.subarray(DATA, scratch + scratchSize - 1);  // where a text goes, its NUL after
}
newViews();

// Room for `size` bytes from DATA.
function room(size) {
  const needed = DATA - scratch + size;
  if (needed <= scratchSize) return;
  let wanted = scratchSize;
  while (wanted < needed) wanted *= 2;
  try {
    wasm.memory.grow((wanted - scratchSize) / PAGE);
  } catch {
    wanted = Math.ceil(needed / PAGE) * PAGE;  // doubled, it would pass the module's most
    try { wasm.memory.grow((wanted - scratchSize) / PAGE); } catch {
      throw new RangeError(`nubo: the module's memory cannot hold ${size} bytes more`);
    }
  }
  scratchSize = wanted;
  newViews();
}

view.setUint32(RECORD + TEXT, DATA, true);  // a text is always at DATA

// ---- Arguments

function describe(value) {
  const text = typeof value === "bigint" ? `${value}n` : typeof value === "string" ? JSON.stringify(value)
    : isColumn(value) ? `${typedArrayName.call(value)}(${typedArrayLength.call(value)})`
      : Array.isArray(value) ? `[${value.slice(0, 8).map(String).join(", ")}${value.length > 8 ? ", ..." : ""}]`
        : String(value);
  return text.length > 200 ? `${text.slice(0, 197)}...` : text;
}

// What JavaScript passes for each kind of parameter, as the messages say it.
const JS_TYPES = { d: "a number", i: "a number or a BigInt", l: "a number or a BigInt", t: "a string",
  c: "a string of one character", a: "an array of numbers" };

function wrongType(f, k, value, expected = `${KIND_TABLE[f.inputs[k]].expected} (${JS_TYPES[f.inputs[k]]})`) {
  const given = value === null ? "null" : isColumn(value) ? typedArrayName.call(value) : typeof value;
  return new TypeError(`${f.js}(): ${f.parameters[k]} must be ${expected}, not ${given}`);
}

function outOfRange(f, k, value, where = "") {
  const { lowest, highest } = KIND_TABLE[f.inputs[k]];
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
  const { lowest, highest } = KIND_TABLE[f.inputs[k]];
  if (value < lowest || value > highest) throw outOfRange(f, k, value);
  return value;
}

// Input k of f, a number, into the record.
function setNumber(f, k, value) {
  const kind = KIND_TABLE[f.inputs[k]];
  if (!kind.integerBits) {
    if (typeof value !== "number") throw wrongType(f, k, value);
    view.setFloat64(RECORD + REALS + 8 * k, value, true);
  } else if (typeof value === "bigint" && value >= kind.lowest && value <= kind.highest) {
    view.setBigInt64(RECORD + INTEGERS + 8 * k, value, true);  // the common case, checked at once
  } else {
    view.setBigInt64(RECORD + INTEGERS + 8 * k, integer(f, k, value), true);
  }
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();
const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

// A text at DATA as UTF-8 with its NUL; its length in bytes. A text of
// ASCII without a NUL, the common case, is copied in one pass that checks
// each unit as it goes; any other is checked for lone surrogates and NULs,
// then encoded.
function writeText(f, k, value) {
  if (typeof value !== "string") throw wrongType(f, k, value);
  const length = value.length;
  if (length >= textRoom.length) room(length + 1);
  let i = 0;
  for (const at = DATA; i < length; ++i) {
    const unit = value.charCodeAt(i);
    if (unit === 0 || unit > 0x7f) break;
    bytes[at + i] = unit;
  }
  return endText(f, k, i < length ? writeOtherText(f, k, value) : length);
}

function writeOtherText(f, k, value) {
  if (LONE_SURROGATE.test(value)) throw new TypeError(`${f.js}(): ${f.parameters[k]} holds a lone surrogate`);
  if (value.includes("\0")) throw new RangeError(`${f.js}(): ${f.parameters[k]} holds a NUL`);
  room(3 * value.length + 1);  // UTF-8 takes at most 3 bytes a UTF-16 unit
  return encoder.encodeInto(value, textRoom).written;
}

// The NUL after a text of `written` bytes, which is no longer than a text's longest.
function endText(f, k, written) {
  if (written > KIND_TABLE.t.longest) {
    throw new RangeError(`${f.js}(): ${f.parameters[k]} is longer than ${KIND_TABLE.t.longest} bytes`);
  }
  bytes[DATA + written] = 0;
  return written;
}

function variableByte(f, k, value) {
  if (typeof value !== "string") throw wrongType(f, k, value);
  const encoded = encoder.encode(value);
  if (value.length !== 1 || encoded.length !== 1 || encoded[0] === 0) {
    throw new RangeError(`${f.js}(): ${f.parameters[k]} must be ${KIND_TABLE.c.expected} in UTF-8, not ${JSON.stringify(value)}`);
  }
  return encoded[0];
}

// The values of an array argument, checked, in an array of the package's own.
function reals(f, k, value) {
  if (value === null || typeof value !== "object") throw wrongType(f, k, value);
  const length = isColumn(value) ? typedArrayLength.call(value) : value.length;
  if (typeof length !== "number") throw wrongType(f, k, value);
  if (length > KIND_TABLE.a.longest) throw new RangeError(`${f.js}(): at most ${KIND_TABLE.a.longest} values`);
  const values = new Float64Array(length);
  for (let i = 0; i < length; ++i) {
    const v = value[i];
    if (typeof v !== "number") throw new TypeError(`${f.js}(): ${f.parameters[k]}[${i}] must be a number, not ${typeof v}`);
    values[i] = v;
  }
  return values;
}

function arityError(f, count) {
  const arity = f.inputs.length;
  return new TypeError(`${f.js}() takes ${arity} argument${arity === 1 ? "" : "s"}, not ${count}`);
}

// ---- Calls

// One call of f with inputs of any kind: the inputs into the record, the
// module's call and judgment. Each field the library reads is set.
function call(index, args, lenient) {
  const f = TABLE[index];
  let textLength = -1;
  for (let k = 0; k < f.inputs.length; ++k) {
    const value = args[k];
    switch (f.inputs[k]) {
      case "t":
        textLength = writeText(f, k, value);
        break;
      case "c":
        view.setUint8(RECORD + VARIABLE, variableByte(f, k, value === undefined ? f.defaultVariable : value));
        break;
      case "a": {
        const values = reals(f, k, value);
        room(8 * values.length);
        new Float64Array(wasm.memory.buffer, DATA, values.length).set(values);
        view.setUint32(RECORD + VALUES, DATA, true);
        view.setInt32(RECORD + COUNT, values.length, true);
        break;
      }
      default:
        setNumber(f, k, value);
    }
  }
  return answer(index, args, lenient, textLength);
}

// The module's call of function `index` on the record, judged: the result
// as JavaScript has it, or the failure thrown. A text, if the call has one,
// lies at DATA, textLength bytes.
function answer(index, args, lenient, textLength = -1) {
  const f = TABLE[index];
  wasm.nubo_js_call(index, RECORD, RESULTS, lenient ? 1 : 0, VERDICT);
  const kind = view.getInt32(VERDICT + KIND, true);
  const rule = VERDICTS[kind];
  if (rule.call !== null) throw failure(f, args, rule.call, textLength);
  return result(f, kind);
}

// The character of UTF-8 text whose byte lies at `offset`, as a string.
function characterAt(text, offset) {
  let start = offset, end = offset + 1;
  while (start > 0 && (text[start] & 0xc0) === 0x80) --start;
  while (end < text.length && (text[end] & 0xc0) === 0x80) ++end;
  return decoder.decode(text.subarray(start, end));
}

// The error of a failed call: the call and the reason, and where the
// reason is about a byte of the text, that byte and its offset, which the
// error carries as `offset` as well.
function failure(f, args, Exception, textLength) {
  const reason = cString(view.getUint32(VERDICT + REASON, true));
  const pointed = view.getInt32(VERDICT + POINTS_AT_BYTE, true) && textLength >= 0;
  const offset = pointed ? Math.min(view.getUint32(VERDICT + OFFSET, true), textLength) : -1;
  const place = !pointed ? "" : offset === textLength ? `: at the end, offset ${offset}`
    : `: byte ${JSON.stringify(characterAt(bytes.subarray(DATA, DATA + textLength), offset))} at offset ${offset}`;
  const shown = f.inputs.split("").map((_, k) => describe(args[k] === undefined ? f.defaultVariable : args[k]));
  const error = new globalThis[Exception](`${f.js}(${shown.join(", ")}): ${reason}${place}`);
  if (pointed) error.offset = offset;
  return error;
}

// A NUL-terminated text of the module's at `at`.
function cString(at) {
  const end = bytes.indexOf(0, at);
  return decoder.decode(bytes.subarray(at, end));
}

function result(f, kind) {
  switch (f.result) {
    case "real": return view.getFloat64(RESULTS + VALUE, true);
    case "boolean": return view.getBigInt64(RESULTS + INTEGER, true) !== 0n;
    case "integer": {
      const integer = view.getBigInt64(RESULTS + INTEGER, true);
      // An answer the C result shows as its negation, which a BigInt holds.
      return RULES.answer_is_2_63 === VERDICTS[kind] ? -integer : integer;
    }
    case "roots": {
      const roots = [];
      for (let j = Number(view.getBigInt64(RESULTS + INTEGER, true)); roots.length < j;) {
        roots.push(view.getFloat64(RESULTS + OUTPUTS + 8 * roots.length, true));
      }
      return roots;
    }
    case "flag": if (f.outputCount === 1) return view.getFloat64(RESULTS + OUTPUTS, true);
    // falls through: several outputs, named
    default: {
      const named = {};
      f.outputs.forEach((name, j) => { named[name] = view.getFloat64(RESULTS + OUTPUTS + 8 * j, true); });
      return named;
    }
  }
}

// ---- Columns

// The typed array a column of each kind of input is, and the result's.
const COLUMNS = { d: Float64Array, l: BigInt64Array, i: BigInt64Array };
const RESULT_COLUMNS = { real: Float64Array, integer: BigInt64Array, boolean: BigInt64Array };

// The rows of a column call: the one length of its columns.
function rowCount(f, args) {
  let count = -1;
  args.forEach((value, k) => {
    if (!isColumn(value)) return;
    const type = COLUMNS[f.inputs[k]];
    if (typedArrayName.call(value) !== type.name) throw wrongType(f, k, value, `a number or a ${type.name}`);
    const length = typedArrayLength.call(value);
    if (count >= 0 && length !== count) throw new RangeError(`${f.js}(): the columns differ in length (${count} and ${length})`);
    count = length;
  });
  return count;
}

// Column k's values, copied into the module at `at`, each row's range
// checked there against its kind's, which may be narrower than an int64.
function copyColumn(f, k, value, at, count) {
  const copy = new COLUMNS[f.inputs[k]](wasm.memory.buffer, at, count);
  copy.set(value);
  const kind = KIND_TABLE[f.inputs[k]];
  if (kind.integerBits && kind.integerBits < 8 * copy.BYTES_PER_ELEMENT) {
    for (let row = 0; row < count; ++row) {
      if (copy[row] < kind.lowest || copy[row] > kind.highest) throw outOfRange(f, k, copy[row], `row ${row}: `);
    }
  }
}

// A function of numbers over columns, in the module in one call: each
// argument a scalar or a typed array (Float64Array for a real, BigInt64Array
// for an integer), the arrays of one length; the results in a typed array
// of the package's own (Float64Array, BigInt64Array, or Uint8Array of 0 and
// 1 for a boolean).
function rows(index, args) {
  const f = TABLE[index];
  const count = rowCount(f, args);
  const columns = args.filter(isColumn).length;
  room(8 * count * (columns + 1));
  const resultsAt = DATA + 8 * count * columns;
  let at = DATA;
  args.forEach((value, k) => {
    if (isColumn(value)) {
      copyColumn(f, k, value, at, count);
      view.setUint32(COLUMN_ADDRESSES + 4 * k, at, true);
      at += 8 * count;
    } else {
      view.setUint32(COLUMN_ADDRESSES + 4 * k, 0, true);
      setNumber(f, k, value);
    }
  });
  const done = wasm.nubo_js_call_rows(index, RECORD, COLUMN_ADDRESSES, count, resultsAt, VERDICT);
  if (done < count) {
    const rule = VERDICTS[view.getInt32(VERDICT + KIND, true)];
    throw new globalThis[rule.rows](`${f.js}(): row ${done}: ${cString(view.getUint32(VERDICT + REASON, true))}`);
  }
  const computed = new RESULT_COLUMNS[f.result](wasm.memory.buffer, resultsAt, count);
  if (f.result === "boolean") return Uint8Array.from(computed, (v) => Number(v));
  const out = new RESULT_COLUMNS[f.result](count);
  out.set(computed);
  return out;
}

// ---- The exports: methods, so that none is a constructor, named as the
// functions of the table are.

// A function of numbers alone, the most called: its inputs straight into
// the record, which holds no text or values for it to read.
function numeric(index) {
  const f = TABLE[index];
  const arity = f.inputs.length;
  const columns = f.result in RESULT_COLUMNS;
  return {
    [f.js](...args) {
      if (args.length !== arity) throw arityError(f, args.length);
      if (columns && args.some(isColumn)) return rows(index, args);
      for (let k = 0; k < arity; ++k) setNumber(f, k, args[k]);
      return answer(index, args, false);
    },
  }[f.js];
}

// A function of one text (an expression): the text straight into place.
function textual(index) {
  const f = TABLE[index];
  return {
    [f.js](text) {
      if (arguments.length !== 1) throw arityError(f, arguments.length);
      const length = writeText(f, 0, text);
      wasm.nubo_js_call(index, RECORD, RESULTS, 0, VERDICT);
      const kind = view.getInt32(VERDICT + KIND, true);
      if (VERDICTS[kind].call !== null) throw failure(f, [text], VERDICTS[kind].call, length);
      return result(f, kind);
    },
  }[f.js];
}

// Any other: its parameters in order, and for an equation text an options
// object last ({ lenient }).
function general(index) {
  const f = TABLE[index];
  const arity = f.inputs.length;
  return {
    [f.js](...args) {
      if (!f.lenient) {
        if (args.length !== arity) throw arityError(f, args.length);
        return call(index, args, false);
      }
      if (args.length > arity + 1) throw arityError(f, args.length);  // the options last, if any
      const options = args[arity] === undefined ? {} : args[arity];
      if (options === null || typeof options !== "object" || Array.isArray(options) || isColumn(options)) {
        throw new TypeError(`${f.js}(): the options must be an object such as { lenient: true }`);
      }
      return call(index, args.slice(0, arity), options.lenient === true);
    },
  }[f.js];
}

// The export of function `index`.
const EXPORTS = new Set();
function bound(index) {
  const f = TABLE[index];
  const exported = /^[dil]+$/.test(f.inputs) ? numeric(index) : f.inputs === "t" ? textual(index) : general(index);
  EXPORTS.add(exported);
  return exported;
}

// checked(fn, ...args): the answer of fn(...args) with the warning of an
// answer that has lost digits to rounding (a root's cancellation, a count's
// rounded product, a summary's), or null: { value, warning }. Nothing is
// printed; a failure throws as fn does.
function checked(fn, ...args) {
  if (!EXPORTS.has(fn)) throw new TypeError("checked(): the first argument must be a function of nubo");
  if (args.some(isColumn)) throw new TypeError(`checked(): ${fn.name}'s columns have no warning of their own; call it on one row`);
  const value = fn(...args);
  const warning = view.getUint32(VERDICT + WARNING, true);
  return { value, warning: warning === 0 ? null : cString(warning) };
}
