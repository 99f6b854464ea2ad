// The list worker: runs the list engine (web/listapi.cpp) on a file the user
// chose, off the page's thread. The file is read in blocks of 4 MiB, and the
// written list is kept as a Blob of pieces, so a list of a million rows is
// never whole in the worker's memory, neither as it came nor as it goes.
// The page (page/list.js) starts it from a Blob URL, with KennfixModule and
// startModule put in front (page/engine.js: workerUrl).
//
// From the page:  { run: File, module: WebAssembly.Module, options: { name: value } }
//                 { choose: [header, familyName, firstName, birthDate] }
// To the page:    { progress: bytesRead, total }
//                 { result: the engine's answer (listapi.cpp), list: Blob }
//                 { failure: what went wrong } when the engine could not run

/* global startModule, FileReaderSync */
'use strict';

// The written list is gathered in a buffer of this size, which becomes a
// piece of one Blob whenever it is full, so that the browser may keep it out
// of memory.
const BLOB_PIECE = 8 * 1024 * 1024;
// The file is read in blocks of this size, from which the engine's smaller
// reads are served: every read of a file is a round trip to the browser's
// main process, and reading as the engine asks (64 KiB) took half the
// time of a list.
const READ_BLOCK = 4 * 1024 * 1024;

let engine = null;
let file = null;

async function start(compiled) {
  const module = await startModule(compiled);
  return {
    module,
    clearOptions: module.cwrap('kennfix_list_clear_options', null, []),
    setOption: module.cwrap('kennfix_list_set_option', 'number', ['string', 'string']),
    run: module.cwrap('kennfix_list_run', 'string', ['string']),
    chooseColumns: module.cwrap('kennfix_list_choose_columns', 'number', ['number', 'number', 'number', 'number']),
  };
}

function run() {
  const reader = new FileReaderSync();
  let position = 0;
  let block = new Uint8Array(0);
  let blockAt = 0;
  let lastProgress = 0;
  let written = new Blob([]);
  const gathered = new Uint8Array(BLOB_PIECE);
  let gatheredSize = 0;
  const fold = () => {
    // The Blob copies what it is given: the buffer is free again.
    written = new Blob([written, gathered.subarray(0, gatheredSize)]);
    gatheredSize = 0;
  };
  engine.module.kennfixList = {
    pull(view) {
      try {
        if (blockAt === block.length) {
          block = new Uint8Array(reader.readAsArrayBuffer(file.slice(position, position + READ_BLOCK)));
          position += block.length;
          blockAt = 0;
        }
        const part = block.subarray(blockAt, blockAt + view.length);
        view.set(part);
        blockAt += part.length;
        return part.length;
      } catch (e) {
        return -1;
      }
    },
    // `bytes` lies in the module's memory, valid during this call only.
    push(bytes) {
      for (let at = 0; at < bytes.length;) {
        if (gatheredSize === BLOB_PIECE) fold();
        const part = bytes.subarray(at, at + BLOB_PIECE - gatheredSize);
        gathered.set(part, gatheredSize);
        gatheredSize += part.length;
        at += part.length;
      }
      return true;
    },
    progress(bytesRead) {
      const now = Date.now();
      if (now - lastProgress >= 100) {
        lastProgress = now;
        postMessage({ progress: bytesRead, total: file.size });
      }
    },
  };
  const result = JSON.parse(engine.run(file.name));
  const list = result.status === 2 ? null : new Blob([written, gathered.subarray(0, gatheredSize)], { type: 'text/csv' });
  postMessage({ result, list });
}

onmessage = async (event) => {
  const message = event.data;
  try {
    if (message.run) {
      if (!engine) engine = await start(message.module);
      file = message.run;
      engine.clearOptions();
      for (const [name, value] of Object.entries(message.options || {})) engine.setOption(name, value);
    } else if (message.choose) {
      engine.chooseColumns(...message.choose);
    }
    run();
  } catch (e) {
    postMessage({ failure: String(e) });
  }
};
