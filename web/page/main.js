// Starts the page: the module, the calculator in German date order, the
// choice of another order, the list part. The sheet is filled before every
// printout, also one from the browser's own menu. A browser that cannot
// start the module says so on the page, and nothing else starts.

/* global kennfixCannotCompute */

import { compiledModule, loadEngine } from './engine.js';
import { GERMAN } from './dateorder.js';
import { OrderChoice } from './orderchoice.js';
import { Calculator } from './calculator.js';
import { ListPart } from './list.js';

// The module has been compiling since the page was read (page/unpack.js).
const loading = loadEngine();
let engine = null;
try {
  engine = await loading;
} catch {
  // Without WebAssembly the page has said so already.
  if (compiledModule()) kennfixCannotCompute('Die Rechnung kann in diesem Browser nicht starten.');
}
if (engine) {
  const calculator = new Calculator(engine, GERMAN, new Date().getFullYear());
  new OrderChoice(document.getElementById('datum-reihenfolge'), (settings) => calculator.setDateSettings(settings));
  window.addEventListener('beforeprint', () => calculator.fillSheet());
  new ListPart();
  document.documentElement.dataset.bereit = 'ja';
  performance.mark('kennfix-bereit');  // the page can be typed into (bench/web_startup.mjs)
}
