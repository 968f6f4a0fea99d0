// The core's own thread: the page hands it the WebAssembly bytes, then asks
// by message ({id, call, args}) and gets {id, value} or {id, error} back. A
// run is made in steps, each step's sheets sent as soon as they are made
// ({id, progress: {sheets, left}}), so the page shows the first cards at
// once and stays free for input however long the run.
/* global createNpcgenModule, npcgenWrapCore, fflate, Viz */
'use strict';

let core = null;
// Graphviz, as WebAssembly (@viz-js/viz), once a map is asked for.
let graphviz = null;

// The first step is small, so the first cards come at once; later ones are
// large, so a long run spends little on messages.
const kFirstStep = 40;
const kStep = 500;

// A task of its own for what follows, as setTimeout(0) gives but without
// its wait of 4 ms once timers nest: a largest run has 66 steps.
const taskChannel = new MessageChannel();
const taskWaiting = [];
taskChannel.port1.onmessage = () => taskWaiting.shift()();
function nextTask() {
  return new Promise((resolve) => {
    taskWaiting.push(resolve);
    taskChannel.port2.postMessage(null);
  });
}

const calls = {
  async start(wasm, high, low) {
    const module = await createNpcgenModule({ wasmBinary: wasm });
    core = npcgenWrapCore(module);
    core.seedFromEntropy(high, low);
    return { texts: core.texts(), ends: core.sheetEnds() };
  },
  pickSeed: () => core.pickSeed(),
  countStep: (countText, step) => core.countStep(countText, step),
  countIsOne: (countText) => core.countIsOne(countText),
  readAddress: (pairs) => core.readAddress(pairs),
  readCast: (text) => core.readCast(text),
  openCast: (text) => core.openCast(text),
  cards: (sheets) => core.cards(sheets),
  exportText: (text, format, madeWith, kept) => core.exportText(text, format, madeWith, kept),
  undoOverBudget: (steps, bytes) => core.undoOverBudget(steps, bytes),
  castTies: (sheets) => core.castTies(sheets),
  // Characters re-rolled, their ties with them, drawn from a seed of
  // their own (see core_api.js).
  rerollTies: (pairs) => core.rerollTies(pairs, core.pickSeed()),
  // The cast's relationship map: the core's graph (see core_api.js) and
  // the picture Graphviz lays out of it, as SVG text. Graphviz starts at
  // the first map.
  // How long each took (ms) goes with it, for the benchmark.
  async tieMap(sheets, focus) {
    const start = performance.now();
    const map = core.tieMap(sheets, focus);
    if (!graphviz) graphviz = Viz.instance();
    const viz = await graphviz;
    const laying = performance.now();
    map.svg = viz.renderString(map.dot, { format: 'svg' });
    map.took = { graph: laying - start, layout: performance.now() - laying };
    return map;
  },
  // The game master's story tables, all of them, in place of those before:
  // {} or the first file's {refusal}.
  storyTables(files) {
    core.resetStoryTables();
    for (const file of files) {
      const added = core.addStoryTables(file.name, file.text);
      if (added.refusal !== undefined) return added;
    }
    return {};
  },
  // The actor of the character at `position` among a text's characters, as
  // the text's actors give it (its ids and folder are the whole cast's).
  actor(text, format, position) {
    const exported = core.exportText(text, format);
    if (exported.failure !== undefined) return { failure: exported.failure };
    return { file: exported.files[position] || null };
  },
  // A run: seed null picks one. Sends its sheets step by step; gives
  // {seed, count} or {refusal}.
  async run(id, seed, countText, controls) {
    // Whether the page shows the run's progress, as the window its wait cursor.
    const large = core.countIsLarge(countText);
    const runSeed = seed === null ? core.pickSeed() : seed;
    core.setStory(Boolean(controls.story));
    const started = core.runStart(runSeed, countText, controls);
    if (started.refusal !== undefined) return started;
    let step = kFirstStep;
    for (;;) {
      const { sheets, left } = core.runStep(step);
      // The first cards come with their facts, ready to draw.
      const cards = step === kFirstStep ? core.cards(sheets) : null;
      postMessage({ id, progress: { sheets, left, cards, large } });
      if (left === 0) break;
      step = kStep;
      if (cancelled.has(id)) throw new Cancelled();
      // Between steps the worker answers the page's other calls (the
      // facts of the first cards, above all).
      await nextTask();
    }
    return { seed: runSeed, count: started.count };
  },
  // The actors of a text as one zip, made here so that the page never
  // waits for it: {zip} (a Blob), or {failure} or {unread} as
  // exportText gives them, the zip then made only once asked again with
  // goOn. Sends {done, total} as the files go into the zip.
  async zip(id, text, format, goOn) {
    const exported = core.exportText(text, format);
    if (exported.failure !== undefined || (exported.unread.length > 0 && !goOn)) {
      return { failure: exported.failure, unread: exported.unread };
    }
    const parts = [];
    const zip = new fflate.Zip((error, chunk) => {
      if (error) throw error;
      parts.push(chunk);
    });
    // The actors' tokens go with them, in their folder.
    exported.files.push(...exported.pictures);
    const total = exported.files.length;
    for (let i = 0; i < total; ++i) {
      // An actor is a few kilobytes: it is deflated whole, at once, with
      // a small hash table; a deflating stream's buffers for each of
      // thousands of files are what a large zip's time would go to.
      const file = new fflate.ZipPassThrough(exported.files[i].name);
      file.compression = 8;
      file.process = (chunk, final) => file.ondata(null, fflate.deflateSync(chunk, { level: 6, mem: 2 }), final);
      zip.add(file);
      file.push(exported.files[i].bytes, true);
      exported.files[i] = null;
      if (i % 500 === 499) {
        postMessage({ id, progress: { done: i + 1, total } });
        await nextTask();
        if (cancelled.has(id)) throw new Cancelled();
      }
    }
    zip.end();
    // As a Blob, made here: the page gets a handle to it, not a copy of
    // its bytes to make into one.
    return { zip: new Blob(parts, { type: 'application/zip' }) };
  },
};

// Long calls the page cancelled: each stops at its next step.
class Cancelled extends Error {}
const cancelled = new Set();

// What the page keeps in the browser, kept here so that writing a large
// cast never holds the page up. Each save has a number; a save is refused
// ({conflict: true}) when another tab has saved since the save the page
// knows, unless forced.
let database = null;
function openDatabase() {
  if (database) return database;
  database = new Promise((resolve) => {
    let request;
    try {
      request = indexedDB.open('npcgen', 1);
    } catch {
      resolve(null);
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore('state');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
  });
  return database;
}

// The state holds the items' keys; their texts are kept apart in batches
// ('batch-<n>': {keys, texts}), each save writing only the texts the store
// does not have yet ('batches' lists each batch's keys). A batch none of
// whose items the state holds any more is deleted. A full save (a page's
// first, or one forced over another tab's) replaces every batch.
calls.load = async () => {
  const db = await openDatabase();
  if (!db) return null;
  return new Promise((resolve) => {
    const store = db.transaction('state', 'readonly').objectStore('state');
    const number = store.get('saveNumber');
    const cast = store.get('cast');
    const batches = store.get('batches');
    const texts = new Map();
    batches.onsuccess = () => {
      for (const { n } of batches.result || []) {
        const batch = store.get(`batch-${n}`);
        batch.onsuccess = () => {
          if (!batch.result) return;
          batch.result.keys.forEach((key, i) => texts.set(key, batch.result.texts[i]));
        };
      }
    };
    store.transaction.oncomplete = () => {
      const state = cast.result || null;
      if (state && state.texts === null) state.texts = Array.from(state.keys || [], (key) => texts.get(key));
      resolve({ number: number.result || 0, cast: state });
    };
    store.transaction.onerror = () => resolve(null);
  });
};

// A large cast's texts come in parts before its save (texts: null), so
// that no one message holds the page up.
let parts = [];
calls.savePart = (texts, first) => {
  if (first) parts = [];
  parts.push(texts);
};

calls.save = async (state, known, force, ...typed) => {
  if (state.texts === null) {
    state.texts = parts.flat();
    parts = [];
  }
  // Texts typed over a large cast came beside the state: back in place.
  for (const cast of [...state.casts, state.previous]) {
    if (cast && cast.text !== null && typeof cast.text === 'object') cast.text = typed[cast.text.typed];
  }
  const db = await openDatabase();
  if (!db) return { number: known };
  // The texts to keep: those sent (a text the store has comes as null).
  const fresh = { keys: [], texts: [] };
  const keyed = state.keys && state.keys.length === state.texts.length;
  if (keyed) {
    state.texts.forEach((text, i) => {
      if (text === null) return;
      fresh.keys.push(state.keys[i]);
      fresh.texts.push(text);
    });
    state.texts = null;
  }
  return new Promise((resolve) => {
    const store = db.transaction('state', 'readwrite').objectStore('state');
    let answer = { conflict: true };
    const number = store.get('saveNumber');
    const listed = store.get('batches');
    number.onsuccess = () => {
      const latest = number.result || 0;
      if (latest !== known && !force) return;
      answer = { number: latest + 1 };
      store.put(latest + 1, 'saveNumber');
      store.put(state, 'cast');
      listed.onsuccess = () => {
        let batches = listed.result || [];
        if (state.full || !keyed) {
          for (const { n } of batches) store.delete(`batch-${n}`);
          batches = [];
        }
        if (keyed) {
          const live = new Set(state.keys);
          batches = batches.filter(({ n, keys }) => {
            if (keys.some((key) => live.has(key))) return true;
            store.delete(`batch-${n}`);
            return false;
          });
          if (fresh.keys.length > 0) {
            const n = batches.reduce((most, batch) => Math.max(most, batch.n), 0) + 1;
            store.put(fresh, `batch-${n}`);
            batches.push({ n, keys: fresh.keys });
          }
        }
        store.put(batches, 'batches');
      };
    };
    store.transaction.oncomplete = () => resolve(answer);
    store.transaction.onerror = () => resolve({ conflict: true });
    store.transaction.onabort = () => resolve({ conflict: true });
  });
};

// A long text comes in pieces ahead of the call that names it.
const pieces = new Map();
function whole(arg) {
  if (arg === null || typeof arg !== 'object' || arg.pieces === undefined) return arg;
  const text = pieces.get(arg.pieces).join('');
  pieces.delete(arg.pieces);
  return text;
}

// A large answer goes back in parts, each copied by the page in a task of
// its own: the array at `path` (property names) of the value, in parts of
// about kPart characters of text.
const kPart = 1 << 20;
function sendParts(id, value, path) {
  const names = path.split('.');
  let holder = value;
  for (const name of names.slice(0, -1)) {
    holder = holder && holder[name];
  }
  const last = names[names.length - 1];
  const array = holder && holder[last];
  if (!Array.isArray(array) || array.length < 2) return null;
  let from = 0;
  let size = 0;
  let parts = 0;
  const sizeOf = (entry) => (typeof entry === 'string' ? entry.length
    : entry && typeof entry === 'object' ? (entry.sheet || entry.note || '').length : 0) + 16;
  for (let i = 0; i < array.length; ++i) {
    size += sizeOf(array[i]);
    if (size >= kPart || i === array.length - 1) {
      postMessage({ id, part: array.slice(from, i + 1) });
      ++parts;
      from = i + 1;
      size = 0;
    }
  }
  holder[last] = null;
  return parts > 0 ? path : null;
}
// The bytes an answer holds are moved to the page, not copied (a zip's
// Blob goes as a handle).
function transferable(value) {
  if (!value || typeof value !== 'object') return [];
  if (value.file) return [value.file.bytes.buffer];
  if (Array.isArray(value.files)) return value.files.map((file) => file.bytes.buffer);
  return [];
}

// Which answers can be large, and where.
const partedAnswers = { readCast: 'items', openCast: 'items', load: 'cast.texts' };

onmessage = async (event) => {
  const { id, call } = event.data;
  if (event.data.cancel !== undefined) {
    cancelled.add(event.data.cancel);
    return;
  }
  if (event.data.piece !== undefined) {
    const { text, piece } = event.data;
    if (!pieces.has(text)) pieces.set(text, []);
    pieces.get(text).push(piece);
    return;
  }
  try {
    const args = event.data.args.map(whole);
    const value = call === 'run' || call === 'zip' ? await calls[call](id, ...args) : await calls[call](...args);
    const parted = partedAnswers[call] ? sendParts(id, value, partedAnswers[call]) : null;
    postMessage(parted ? { id, value, parted } : { id, value }, transferable(value));
  } catch (error) {
    if (error instanceof Cancelled) postMessage({ id, cancelled: true });
    else postMessage({ id, error: String(error && error.stack ? error.stack : error) });
  } finally {
    cancelled.delete(id);
  }
};
