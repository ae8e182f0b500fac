// The loader of the build that carries the module in itself, as base64: no
// file to fetch or copy beside a bundle, and no await, so that it works in
// any bundle (ES module, CommonJS, iife) and in any script.
"use strict";
const instance = new WebAssembly.Instance(
  new WebAssembly.Module(Uint8Array.from(atob("/* WASM */"), (c) => c.charCodeAt(0))), {});
