// The WebAssembly module: the core, the date field's rules and the list
// engine behind the C functions of web/api.h. The module's bytes stand in
// the page gzipped, as base64 in the data block #modul, so nothing is
// fetched, not even from the page's own folder; page/unpack.js unpacks and
// compiles them while the page is read.

/* global KennfixModule, kennfixCompiledModule */

// The compiled module (a promise of it; null without WebAssembly). The list worker is sent this very
// module and starts an instance of its own: no second unpacking or
// compiling, and no second copy of its bytes.
export function compiledModule() {
  return kennfixCompiledModule;
}

// An instance of the compiled `module` started through the glue's factory
// (a promise of it). A module that cannot start rejects here rather than
// leaving its user waiting: the factory alone would wait for ever.
export function startModule(module) {
  let failed;
  const failure = new Promise((resolve, reject) => { failed = reject; });
  const starting = KennfixModule({
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module), failed);
      return {};
    },
  });
  return Promise.race([starting, failure]);
}

// A Blob URL for the worker script standing in the page under
// id="worker-NAME", with the module's factory (KennfixModule) put in front,
// together with `startModule`, so that the worker can start the compiled
// module it is sent.
export function workerUrl(name) {
  const source = document.getElementById(`worker-${name}`).textContent;
  // The factory reads _scriptDir from the glue's closure around it; a worker
  // from a Blob URL has no script folder to give it.
  const blob = new Blob([`var _scriptDir;\nconst KennfixModule = ${KennfixModule.toString()};\n`,
                         `${startModule.toString()}\n`, source],
                        { type: 'text/javascript' });
  return URL.createObjectURL(blob);
}

// The engine the page works with: plain functions over the module. Rejects
// where the browser has no WebAssembly or cannot start the module.
export async function loadEngine() {
  const compiled = await kennfixCompiledModule;
  if (!compiled) throw new Error('WebAssembly is switched off');
  const module = await startModule(compiled);
  const call = (name, result, args) => module.cwrap(name, result, args);
  const compute = call('kf_compute', 'string', ['string', 'string', 'string', 'number', 'number', 'number']);
  const maskState = call('kf_mask_state', 'string', ['number']);
  const cleanName = call('kf_clean_name', 'string', ['string']);
  return {
    module,
    // { kind: 'E'|'N'|'V'|'D', text } (web/api.h).
    compute(familyName, firstName, dateText, settings, currentYear) {
      const answer = compute(familyName, firstName, dateText, settings.separator.codePointAt(0),
                             settings.order, currentYear);
      return { kind: answer[0], text: answer.slice(2) };
    },
    canBeName: call('kf_can_be_name', 'number', ['string']),
    // { cleaned, name }: the name as the calculation takes it (web/api.h).
    cleanName(text) {
      const answer = cleanName(text);
      return { cleaned: answer[0] === '1', name: answer.slice(2) };
    },
    emptyDateNotice: call('kf_empty_date_notice', 'string', []),
    nameCleanedNotice: call('kf_name_cleaned_notice', 'string', []),
    maskNew: call('kf_mask_new', 'number', ['number', 'number']),
    maskDelete: call('kf_mask_delete', null, ['number']),
    maskState(mask) {
      const [caret, start, length, modified, screen] = maskState(mask).split('\t');
      return { caret: +caret, start: +start, length: +length, modified: modified === '1', screen };
    },
    maskFieldText: call('kf_mask_field_text', 'string', ['number']),
    maskFocusIn: call('kf_mask_focus_in', null, ['number', 'number', 'number']),
    maskLeave: call('kf_mask_leave', 'number', ['number']),
    maskFocusOut: call('kf_mask_focus_out', null, ['number']),
    maskPressEnter: call('kf_mask_press_enter', 'number', ['number']),
    maskClick: call('kf_mask_click', null, ['number', 'number']),
    maskType: call('kf_mask_type', 'number', ['number', 'number']),
    maskPress: call('kf_mask_press', null, ['number', 'number']),
    maskCopy: call('kf_mask_copy', 'string', ['number']),
    maskCut: call('kf_mask_cut', 'string', ['number']),
    maskPaste: call('kf_mask_paste', 'number', ['number', 'string']),
    maskRefusalText: call('kf_mask_refusal_text', 'string', ['number']),
    refusedMessage: call('kf_mask_refused_message', 'string', []),
  };
}
