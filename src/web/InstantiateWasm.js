// Joined to the start of the game's module (--pre-js). The WebAssembly travels inside the
// script as a data: URL, and the module would fetch that URL first: a connection, which the
// page's Content-Security-Policy refuses (connect-src), so it is decoded and compiled here.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports)
      .then((output) => receiveInstance(output.instance, output.module))
      .catch((error) => abort(error));
  return {};
};
