// The ES module's loader: in Node, nubo.wasm read from beside this file; in a
// browser, fetched from there. A bundle for the browser takes the package's
// "browser" build instead, which carries the module in itself.
const wasmUrl = new URL("./nubo.wasm", import.meta.url);

// The name of Node's module is no literal, so that a bundler for the browser
// leaves it be.
const nodeFiles = "node:fs/promises";

async function moduleBytes() {
  try {
    if (typeof process === "object" && process.versions?.node && wasmUrl.protocol === "file:") {
      const { readFile } = await import(nodeFiles);
      return await readFile(wasmUrl);
    }
    const response = await fetch(wasmUrl);
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return await response.arrayBuffer();
  } catch (error) {
    throw new Error(`nubo: cannot load ${wasmUrl} (${error.message}); a bundle can import "nubo/inline", ` +
      "which carries the module in itself", { cause: error });
  }
}

const { instance } = await WebAssembly.instantiate(await moduleBytes(), {});
