// The core, in its worker (worker.js): each call a message, each answer a
// promise. A long call (a run, the actors' zip) sends progress on the way
// and can be cancelled: the worker stops at its next step and the call
// fails with a CancelledError.
import { byId } from './dom.js';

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
    const { id, value, error, progress, cancelled } = event.data;
    const call = waiting.get(id);
    if (!call) return;
    if (progress) {
      if (call.progress) call.progress(progress);
      return;
    }
    waiting.delete(id);
    if (cancelled) call.reject(new CancelledError());
    else if (error !== undefined) call.reject(new Error(error));
    else call.resolve(value);
  };
  function ask(name, args, progress) {
    const id = next++;
    const promise = new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject, progress });
      worker.postMessage({ id, call: name, args });
    });
    promise.callId = id;
    return promise;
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

export function wasmBytes() {
  const binary = atob(byId('npcgen-wasm').textContent.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
