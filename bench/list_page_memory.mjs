// The page's memory while it reads a staff list of a million rows in
// headless Chromium: the list of bench/list_vs_cp.py chosen in the page's
// list part, read by its worker to the end, and then the peak resident size
// (VmHWM) of each of Chromium's processes, by kind. The page and its worker
// share a renderer process; the written list is a Blob, which Chromium keeps
// in its browser process (or on disk). The list is written to a temporary
// folder and removed afterwards.
//
//   KENNFIX_WEB_NODE_MODULES=$PWD/build-web/test-node/node_modules \
//     node bench/list_page_memory.mjs build-web/kennfix.html [rows]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { launch, openPage } from '../tests/web/browsers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [pagePath, rowsArg] = process.argv.slice(2);
const rows = Number(rowsArg || 1000000);

// Every process below `root`, with its kind (Chromium's --type, "browser"
// for the first) and its peak resident size in KiB.
function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const parent = Number(/^PPid:\s+(\d+)/m.exec(readFileSync(`/proc/${entry}/status`, 'utf8'))[1]);
      children.set(parent, [...(children.get(parent) || []), Number(entry)]);
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const visit = (pid) => {
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const type = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' '));
      found.push({ pid, kind: type ? type[1] : 'browser', peakKiB: Number(/^VmHWM:\s+(\d+)/m.exec(status)?.[1] || 0) });
    } catch {
      return;
    }
    for (const child of children.get(pid) || []) visit(child);
  };
  visit(root);
  return found;
}

const folder = mkdtempSync(path.join(tmpdir(), 'kennfix-page-memory-'));
const session = await launch('chromium');
try {
  const list = path.join(folder, 'liste.csv');
  execFileSync('python3', [path.join(here, 'list_vs_cp.py'), '--rows', String(rows), '--write-list', list]);
  const { page } = await openPage(session.browser, pathToFileURL(pagePath).href, { languages: ['de-DE', 'de'] });
  const started = Date.now();
  await (await page.$('#liste-datei')).uploadFile(list);
  await page.waitForFunction(() => !document.getElementById('liste-ergebnis').hidden
    && document.getElementById('liste-lauf').hidden, { timeout: 600000, polling: 100 });
  const seconds = (Date.now() - started) / 1000;
  const summary = await page.$eval('#liste-ergebnis', (e) => e.textContent.trim().split('\n')[0]);
  const byKind = new Map();
  for (const p of processTree(session.browser.process().pid)) {
    byKind.set(p.kind, Math.max(byKind.get(p.kind) || 0, p.peakKiB));
  }
  console.log(`${rows} rows (${(statSync(list).size / 1e6).toFixed(0)} MB), read in the page in ${seconds.toFixed(1)} s: ${summary}`);
  for (const [kind, kib] of [...byKind].sort()) console.log(`peak of the largest ${kind} process: ${(kib / 1024).toFixed(0)} MiB`);
} finally {
  await session.close();
  rmSync(folder, { recursive: true, force: true });
}
