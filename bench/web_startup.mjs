// How long kennfix.html takes until it can be typed into, against the same
// file without its module (no WebAssembly, no scripts: the form as HTML and
// CSS alone), in one run of headless Chromium, the two alternating. Two
// measures:
//   shown and ready  until the form is on the screen (the first paint) and
//                    takes keys: for kennfix.html once its module has
//                    started and the form is wired to it, for the file
//                    without its module once it is read (its load event);
//                    what a clerk can type into;
//   ready            the same without waiting for the paint.
// Also the file's size, plain and gzipped. Goals: 1.5 x the file without its
// module, 400 KB, 150 KB gzipped (docs/benchmarks.md).
//
//   KENNFIX_WEB_NODE_MODULES=$PWD/build-web/test-node/node_modules \
//     node bench/web_startup.mjs build-web/kennfix.html [rounds]

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launch } from '../tests/web/browsers.mjs';

const [pagePath, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg || 20);
const page = readFileSync(pagePath, 'utf8');

// The baseline: every script element out, the module's data block included.
const folder = mkdtempSync(path.join(tmpdir(), 'kennfix-bench-'));
const bare = path.join(folder, 'ohne-modul.html');
writeFileSync(bare, page.replace(/<script\b[^>]*>[\s\S]*?<\/script>/g, ''));

async function startup(browser, url, hasModule) {
  const tab = await browser.newPage();
  // A German clerk's browser, as the page's users have it.
  await tab.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'de'] });
  });
  await tab.goto(url, { waitUntil: 'load' });
  const [readyMs, paintMs] = await tab.evaluate(readyAndPainted, hasModule);
  await tab.close();
  return { ready: readyMs, shown: Math.max(readyMs, paintMs) };
}

// In the page: [ready, first paint] in ms from the start of navigation, once
// both are there. Without scripts the form takes typing once it is read.
const readyAndPainted = (hasModule) => new Promise((resolve) => {
  const poll = () => {
    const ready = hasModule ? performance.getEntriesByName('kennfix-bereit')[0]?.startTime || 0
                            : performance.getEntriesByType('navigation')[0].loadEventEnd;
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    if (ready > 0 && paint) resolve([ready, paint.startTime]);
    else setTimeout(poll, 1);
  };
  poll();
});

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const session = await launch('chromium');
try {
  const full = [];
  const baseline = [];
  for (let i = 0; i < rounds; ++i) {
    full.push(await startup(session.browser, pathToFileURL(pagePath).href, true));
    baseline.push(await startup(session.browser, pathToFileURL(bare).href, false));
  }
  const bytes = Buffer.byteLength(page);
  console.log(`size: ${(bytes / 1024).toFixed(0)} KB, gzipped ${(gzipSync(page, { level: 9 }).length / 1024).toFixed(0)} KB`);
  for (const measure of ['shown', 'ready']) {
    const f = median(full.map((r) => r[measure]));
    const b = median(baseline.map((r) => r[measure]));
    console.log(`${measure === 'shown' ? 'shown and ready' : 'ready'}, median of ${rounds}: ${f.toFixed(0)} ms, `
                + `without its module ${b.toFixed(0)} ms, ratio ${(f / b).toFixed(2)}`);
  }
} finally {
  await session.close();
  rmSync(folder, { recursive: true, force: true });
}
