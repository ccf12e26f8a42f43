// Runs before the worker's module is loaded. A module that cannot start
// (its .wasm not fetched, not compiled, or no memory left for one more
// instance) fails inside a promise, which the page would never hear of:
// the worker tells the page instead, in the browser's own words, and the
// page plays its stretch elsewhere or says why the run failed.
self.addEventListener("unhandledrejection", (event) => {
  event.preventDefault();
  const reason = event.reason;
  let text = String(reason && reason.message !== undefined ? reason.message : reason);
  // The module's own wrapping of what failed: "Aborted(WHAT). Build with …".
  const aborted = /^Aborted\(([\s\S]*)\)\.[^)]*$/.exec(text);
  if (aborted) text = aborted[1];
  self.postMessage({kind: "failed", text: text});
});
