// The CommonJS loader: nubo.wasm read from beside this file, at once.
"use strict";
const instance = new WebAssembly.Instance(
  new WebAssembly.Module(require("node:fs").readFileSync(require("node:path").join(__dirname, "nubo.wasm"))), {});
