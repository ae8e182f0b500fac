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

document.querySelector("#texts").addEventListener("submit", (event) => {
  event.preventDefault();
  const text = document.querySelector("#text").value;
  show(document.querySelector("#text-result"), () => (text.includes("=") ? nubo.solvePolyEq(text) : nubo.evalExpr(text)));
});

const picker = document.querySelector("#function");
const parameters = document.querySelector("#parameters");
for (const f of nubo.FUNCTIONS) picker.add(new Option(`${f.js} — ${f.doc}`, f.js));

function fields() {
  const f = nubo.FUNCTIONS[picker.selectedIndex];
  parameters.replaceChildren(...f.parameters.map((name, k) => {
    const label = document.createElement("label");
    const input = document.createElement("input");
    input.name = name;
    input.size = f.inputs[k] === "t" || f.inputs[k] === "a" ? 24 : 8;
    input.value = f.inputs[k] === "c" ? f.defaultVariable : f.inputs[k] === "a" ? "1, 2, 3" : f.inputs[k] === "t" ? "x^2 = 4" : "1";
    label.append(`${name} `, input);
    return label;
  }));
}
picker.addEventListener("change", fields);
fields();

document.querySelector("#functions").addEventListener("submit", (event) => {
  event.preventDefault();
  const f = nubo.FUNCTIONS[picker.selectedIndex];
  const values = [...parameters.querySelectorAll("input")].map((input, k) => {
    const text = input.value.trim();
    switch (f.inputs[k]) {
      case "d": return Number(text);
      case "i": case "l": return /^[+-]?\d+$/.test(text) ? BigInt(text) : Number(text);
      case "a": return text.split(/[\s,]+/).filter(Boolean).map(Number);
      default: return input.value;
    }
  });
  show(document.querySelector("#function-result"), () => nubo[f.js](...values));
});

// For the tests: the package itself, to replay the golden file in this page.
window.nubo = nubo;
