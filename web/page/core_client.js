// The core, in its worker (worker.js): each call a message, each answer a
// promise. A long call (a run, the actors' zip) sends progress on the way
// and can be cancelled: the worker stops at its next step and the call
// fails with a CancelledError. A large cast's text goes in pieces and a
// large answer comes back in parts, each copied in a task of its own, so
// that no one message holds the page up.
import { byId } from './dom.js';

// The most characters of a text copied to the worker in one task.
const kPiece = 1 << 20;

export class CancelledError extends Error {
  constructor() {
    super('cancelled');
    this.name = 'CancelledError';
  }
}

export function startCore() {
  const source = byId('npcgen-worker').textContent;
  const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  const waiting = new Map();
  let next = 1;
  worker.onmessage = (event) => {
    const { id, value, error, progress, cancelled, part, parted } = event.data;
    const call = waiting.get(id);
    if (!call) return;
    if (progress) {
      if (call.progress) call.progress(progress);
      return;
    }
    if (part) {
      call.parts.push(part);
      return;
    }
    waiting.delete(id);
    if (cancelled) call.reject(new CancelledError());
    else if (error !== undefined) call.reject(new Error(error));
    else call.resolve(parted ? joined(value, parted, call.parts) : value);
  };
  // Calls go in the order asked, each once the pieces of the one before
  // are sent.
  let sending = Promise.resolve();
  function ask(name, args, progress) {
    const id = next++;
    const promise = new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject, progress, parts: [] });
      sending = sending.then(async () => {
        const sent = [];
        for (const arg of args) sent.push(await sendPieces(arg));
        worker.postMessage({ id, call: name, args: sent });
      }).catch(reject);
    });
    promise.callId = id;
    return promise;
  }
  // A long text is sent ahead in pieces, a task each; the call names it.
  // The editor's document goes slice by slice, never made one string here.
  let nextText = 1;
  async function sendPieces(arg) {
    const isDoc = arg !== null && typeof arg === 'object' && typeof arg.sliceString === 'function';
    if (typeof arg !== 'string' && !isDoc) return arg;
    if (arg.length <= kPiece) return String(arg);
    const text = nextText++;
    for (let at = 0; at < arg.length; at += kPiece) {
      const piece = isDoc ? arg.sliceString(at, at + kPiece) : arg.slice(at, at + kPiece);
      worker.postMessage({ piece, text });
      await nextTask();
    }
    return { pieces: text };
  }
  return {
    // A call with progress: its last argument is the progress callback.
    long: (name, ...args) => {
      const progress = args.pop();
      return ask(name, args, progress);
    },
    // Stops a long call at its next step.
    cancel: (promise) => worker.postMessage({ cancel: promise.callId }),
    call: (name, ...args) => ask(name, args),
  };
}

// The core's calls by name: core.cards(sheets), core.run(seed, ..., progress).
export function coreProxy(client) {
  return new Proxy({}, {
    get: (target, name) => {
      if (name === 'then') return undefined;
      if (name === 'cancel') return client.cancel;
      if (name === 'run' || name === 'zip') return (...args) => client.long(name, ...args);
      return (...args) => client.call(name, ...args);
    },
  });
}

// The parts of a large answer, in order, put back where the worker took
// them from (a path of property names).
function joined(value, path, parts) {
  const names = path.split('.');
  const last = names.pop();
  let holder = value;
  for (const name of names) holder = holder[name];
  holder[last] = parts.length === 1 ? parts[0] : [].concat(...parts);
  return value;
}

// A task of its own for what follows, without the wait of nested timers.
const taskChannel = new MessageChannel();
const taskWaiting = [];
taskChannel.port1.onmessage = () => taskWaiting.shift()();
// Under Node (the controller's tests) a listening port would keep the
// process alive after the last task; a message sent still wakes it.
taskChannel.port1.unref?.();
function nextTask() {
  return new Promise((resolve) => {
    taskWaiting.push(resolve);
    taskChannel.port2.postMessage(null);
  });
}

export function wasmBytes() {
  const binary = atob(byId('npcgen-wasm').textContent.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
