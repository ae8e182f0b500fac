// The golden file replayed through the package: every value it answers has
// the recorded bits (a math-library value within its line's budget), and
// every failure it raises is one the recorded results show. Used under Node
// and inside the browser page alike.

const scratch = new DataView(new ArrayBuffer(8));
const bitsOf = (x) => (scratch.setFloat64(0, x), scratch.getBigUint64(0));
const fromBits = (b) => (scratch.setBigUint64(0, b), scratch.getFloat64(0));

// A double as the golden file writes it: C's %a, or nan: and its bits.
function real(word) {
  if (word.startsWith("nan:")) return fromBits(BigInt(`0x${word.slice(4)}`));
  if (/^-?inf$/.test(word)) return word[0] === "-" ? -Infinity : Infinity;
  const m = /^(-?)0x([0-9a-f]+)(?:\.([0-9a-f]*))?p([+-]\d+)$/.exec(word);
  if (!m) throw new Error(`no double of the golden file: ${word}`);
  const digits = m[2] + (m[3] ?? "");
  const value = Number(BigInt(`0x${digits}`)) * 2 ** (Number(m[4]) - 4 * (m[3] ?? "").length);
  return m[1] ? -value : value;
}

// Units in the last place between two doubles.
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
      default: throw new Error(`a parameter kind without a reader: ${f.inputs[k]}`);
    }
  });
}

// Whether the recorded results show a failure or a result that is no number.
function looksFailed(f, results) {
  const first = results[0];
  const numbers = results.filter((w) => w !== "untouched" && w !== "-").map((w) => (/^-?\d+$/.test(w) ? Number(w) : real(w)));
  if (numbers.some((x) => Number.isNaN(x) || !Number.isFinite(x))) return true;
  switch (f.failure) {
    case "flag": case "expression": case "roots": case "overflow": return first === "0";
    case "nan": return Number.isNaN(real(first));
    case "minus_one": return real(first) === -1;
    case "zero": return real(first) === 0;
    default: return false;
  }
}

function answered(f, value) {
  switch (f.result) {
    case "real": case "integer": return [value];
    case "boolean": return [value ? 1n : 0n];
    case "roots": return value;
    case "flag": return f.outputCount === 1 ? [value] : Object.values(value);
    default: return Object.values(value);
  }
}

// Each call of a golden file: its line, function, budget, arguments (null
// where its bytes are no UTF-8, which no JavaScript string holds) and its
// recorded results.
export function* goldenCalls(nubo, file) {
  const byName = Object.fromEntries(nubo.FUNCTIONS.map((f) => [f.name, f]));
  for (const line of file.split("\n")) {
    if (!line || line.startsWith("#")) continue;
    const [head, tail] = line.split(" -> ");
    const [name, budget, ...rest] = words(head);
    const f = byName[name];
    let args = null;
    try { args = argumentsOf(f, rest); } catch { /* bytes of no text */ }
    yield { line, f, budget, args, results: tail.split(" ") };
  }
}

export function replay(nubo, file) {
  const summary = { exact: 0, withinBudget: 0, refused: 0, notText: 0, failures: [] };
  for (const { line, f, budget, args, results } of goldenCalls(nubo, file)) {
    if (args === null) { ++summary.notText; continue; }
    let value;
    try {
      value = nubo[f.js](...args, ...(f.lenient ? [{ lenient: true }] : []));
    } catch (error) {
      if (error instanceof RangeError && looksFailed(f, results)) ++summary.refused;
      else summary.failures.push(`${line}: ${error}`);
      continue;
    }
    const recorded = f.result === "roots" ? results.slice(1, 1 + Number(results[0]))
      : ["flag", "none", "summary"].includes(f.result) ? results.slice(1) : [results[0]];
    const got = answered(f, value);
    if (got.length !== recorded.length) { summary.failures.push(`${line}: ${got.length} values`); continue; }
    got.forEach((g, j) => {
      if (typeof g === "bigint") {
        const r = BigInt(recorded[j]);
        // An answer beyond int64, which the C result shows as its negation.
        if (g === (f.failure === "wide" && r < 0n ? -r : r)) ++summary.exact;
        else summary.failures.push(`${line}: ${g}`);
        return;
      }
      const r = real(recorded[j]);
      if (bitsOf(g) === bitsOf(r) || (Number.isNaN(g) && Number.isNaN(r))) ++summary.exact;
      else if (budget !== "=" && ulps(g, r) <= BigInt(budget)) ++summary.withinBudget;
      else summary.failures.push(`${line}: ${g}, ${ulps(g, r)} ulps away`);
    });
  }
  return summary;
}
