// The page: an expression or an equation, or any function of the table with
// its parameters; each result with its exact bits, or the failure's reason.
import * as nubo from "../nubo.mjs";

const scratch = new DataView(new ArrayBuffer(8));

// A double as C's %a writes it.
function hexFloat(bits) {
  const sign = bits >> 63n ? "-" : "";
  const biased = Number((bits >> 52n) & 0x7ffn);
  const fraction = (bits & 0xfffffffffffffn).toString(16).padStart(13, "0").replace(/0+$/, "");
  if (biased === 0 && fraction === "") return `${sign}0x0p+0`;
  const exponent = biased === 0 ? -1022 : biased - 1023;
  return `${sign}0x${biased === 0 ? 0 : 1}${fraction ? "." + fraction : ""}p${exponent >= 0 ? "+" : ""}${exponent}`;
}

// A double's exact forms: %a and its 64 bits in hexadecimal.
function exactly(x) {
  scratch.setFloat64(0, x);
  const bits = scratch.getBigUint64(0);
  const hex = `0x${bits.toString(16).padStart(16, "0")}`;
  return Number.isFinite(x) ? `${x}  (${hexFloat(bits)}, bits ${hex})` : `${x}  (bits ${hex})`;
}

function show(output, compute) {
  output.classList.remove("failure");
  try {
    const value = compute();
    const lines = typeof value === "number" ? [exactly(value)]
      : Array.isArray(value) ? (value.length ? value.map(exactly) : ["no real solution"])
        : typeof value === "object" ? Object.entries(value).map(([k, v]) => `${k} = ${exactly(v)}`)
          : [String(value)];
    output.textContent = lines.join("\n");
  } catch (error) {
    output.classList.add("failure");
    output.textContent = `${error.name}: ${error.message}`;
  }
}

// An equation's variable: its one letter (either case of it), or "x".
function variableOf(text) {
  const letters = new Set(text.toLowerCase().match(/[a-z]/g) ?? []);
  return letters.size === 1 ? text.match(/[a-z]/i)[0] : "x";
}

document.querySelector("#texts").addEventListener("submit", (event) => {
  event.preventDefault();
  const text = document.querySelector("#text").value;
  show(document.querySelector("#text-result"),
    () => (text.includes("=") ? nubo.solvePolyEq(text, variableOf(text)) : nubo.evalExpr(text)));
});

const picker = document.querySelector("#function");
const parameters = document.querySelector("#parameters");
for (const f of nubo.FUNCTIONS) picker.add(new Option(`${f.js} — ${f.doc}`, f.js));

// A field as the function reads an argument of its kind: a real as C's
// strtod reads it (the library's own reading of a number), an integer in
// decimal digits, a column as reals separated by commas; anything else,
// an empty field among them, is an error naming the field.
const REAL = /^[+-]?(?:(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?|0x(?:[\da-f]+\.?[\da-f]*|\.[\da-f]+)(?:p[+-]?\d+)?|inf(?:inity)?|nan)$/i;

function real(name, text) {
  if (!REAL.test(text)) throw new TypeError(`${name}: ${JSON.stringify(text)} is not ${nubo.KINDS.d.expected} (${nubo.KINDS.d.reading})`);
  const unsigned = text.replace(/^[+-]/, "").toLowerCase();
  const magnitude = unsigned.startsWith("inf") ? Infinity : unsigned === "nan" ? Number.NaN : nubo.evalExpr(unsigned);
  return text.startsWith("-") ? -magnitude : magnitude;
}

function argument(f, k, text) {
  const name = f.parameters[k], kind = nubo.KINDS[f.inputs[k]];
  switch (f.inputs[k]) {
    case "d": return real(name, text.trim());
    case "i": case "l":
      if (!/^[+-]?\d+$/.test(text.trim())) throw new TypeError(`${name}: ${JSON.stringify(text)} is not ${kind.expected} (${kind.reading})`);
      return BigInt(text.trim());
    case "a": return text.split(",").map((value) => real(name, value.trim()));
    default: return text;
  }
}

// The first arguments from each kind's samples with which f answers: the
// fields start on a call that succeeds.
const SAMPLES = { d: ["2", "3", "0.5", "10"], i: ["1", "2", "0", "5"], l: ["12", "18", "7"], a: ["1, 2, 3"],
  t: ["2*(3+4)", "x^2 = 4"] };

function answeringFields(f) {
  for (let attempt = 0; attempt < 64; ++attempt) {
    const texts = [...f.inputs].map((kind, k) => (kind === "c" ? f.defaultVariable
      : SAMPLES[kind][Math.floor(attempt / (k + 1)) % SAMPLES[kind].length]));
    try {
      nubo[f.js](...texts.map((text, k) => argument(f, k, text)));
      return texts;
    } catch { /* the next samples */ }
  }
  return [...f.inputs].map((kind) => (kind === "c" ? f.defaultVariable : SAMPLES[kind][0]));
}

function fields() {
  const f = nubo.FUNCTIONS[picker.selectedIndex];
  const texts = answeringFields(f);
  parameters.replaceChildren(...f.parameters.map((name, k) => {
    const label = document.createElement("label");
    const input = document.createElement("input");
    input.name = name;
    input.size = f.inputs[k] === "t" || f.inputs[k] === "a" ? 24 : 8;
    input.value = texts[k];
    input.title = nubo.KINDS[f.inputs[k]].reading;
    label.append(`${name} `, input);
    return label;
  }));
}
picker.addEventListener("change", fields);
fields();

document.querySelector("#functions").addEventListener("submit", (event) => {
  event.preventDefault();
  const f = nubo.FUNCTIONS[picker.selectedIndex];
  const inputs = [...parameters.querySelectorAll("input")];
  show(document.querySelector("#function-result"), () => nubo[f.js](...inputs.map((input, k) => argument(f, k, input.value))));
});

// For the tests: the package itself, to replay the golden file in this page.
window.nubo = nubo;
