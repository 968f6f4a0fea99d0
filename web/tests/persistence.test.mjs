// What a page closing at any moment leaves for the next one: the page's
// persistence in Node, with the browser's storage and events stood in for.
import { test } from 'node:test';
import assert from 'node:assert/strict';

const listeners = {};
const stored = new Map();
globalThis.window = { addEventListener: (name, listener) => { listeners[name] = listener; } };
globalThis.document = { addEventListener: (name, listener) => { listeners[name] = listener; }, visibilityState: 'visible',
  body: { dataset: {} } };
globalThis.localStorage = {
  getItem: (key) => (stored.has(key) ? stored.get(key) : null),
  setItem: (key, value) => stored.set(key, String(value)),
  removeItem: (key) => stored.delete(key),
};
globalThis.requestIdleCallback = (callback) => setTimeout(callback, 0);
globalThis.cancelIdleCallback = (handle) => clearTimeout(handle);
const { Persistence } = await import('../page/persistence.js');

// A page: its cast is one text, shown in `view`; its saves go to `store`
// (the worker's IndexedDB) as soon as they are sent.
// A save packed over several tasks waits for `gate` (when given) before
// it is packed whole.
function page(store, gate = null) {
  const shown = { text: 'NAME: Bo', view: 'cards', busy: false };
  const core = {
    save: async (state) => {
      store.saved = state;
      store.number += 1;
      return { number: store.number };
    },
    load: async () => ({ number: store.number, cast: store.saved }),
  };
  const persistence = new Persistence({
    core,
    model: {
      pack: () => ({ texts: [shown.text], keys: [1], casts: [], previous: null }),
      packWithPauses: async () => {
        const texts = [shown.text];
        await gate;
        return { texts, keys: [1], casts: [], previous: null };
      },
    },
    extra: () => ({ view: shown.view }),
    journal: () => ({ text: shown.text, kept: [], view: shown.view }),
    journalFits: () => true,
    busy: () => shown.busy,
    marked: () => {},
    conflict: () => {},
  });
  persistence.start();
  return { shown, persistence };
}

test('a page closed while busy leaves its typing and view for the next page', async () => {
  const store = { saved: null, number: 0 };
  const first = page(store);
  first.persistence.soon();
  first.persistence.now();
  await first.persistence.whenSent();
  assert.equal(store.saved.view, 'cards');

  // Typed in the Text view, and closed while the typing is being read (the
  // page busy, its save put off).
  first.shown.view = 'text';
  first.shown.text = 'NAME: Bo typed just now';
  first.shown.busy = true;
  first.persistence.soon();
  listeners.pagehide();
  // The closed page's put-off save never goes out.
  clearTimeout(first.persistence.timer);
  assert.equal(store.saved.view, 'cards', 'no save was sent');

  const next = page(store);
  const journal = next.persistence.journal(store.saved);
  assert.ok(journal, 'the journal is taken');
  assert.equal(journal.text, 'NAME: Bo typed just now');
  assert.equal(journal.view, 'text');
  // Taken once.
  assert.equal(next.persistence.journal(store.saved), null);
});

test('a page closed before its first save was written leaves its journal', () => {
  const store = { saved: null, number: 0 };
  const first = page(store);
  first.shown.view = 'text';
  first.persistence.soon();
  first.shown.busy = true;
  listeners.pagehide();
  clearTimeout(first.persistence.timer);
  assert.equal(store.saved, null);
  const journal = page(store).persistence.journal(null);
  assert.ok(journal);
  assert.deepEqual([journal.text, journal.view], ['NAME: Bo', 'text']);
});

test('a journal older than the last save written is passed over', async () => {
  const store = { saved: null, number: 0 };
  const first = page(store);
  first.shown.text = 'NAME: Bo the first';
  first.persistence.soon();
  listeners.pagehide();  // hidden, not closed: the save goes out too
  await first.persistence.whenSent();
  first.shown.text = 'NAME: Bo the second';
  first.persistence.soon();
  first.persistence.now();
  await first.persistence.whenSent();
  assert.equal(page(store).persistence.journal(store.saved), null);
});

test('a save still being packed when the page is hidden gives way to one made at once', async () => {
  const store = { saved: null, number: 0 };
  let open;
  const first = page(store, new Promise((resolve) => { open = resolve; }));
  first.shown.text = 'NAME: Bo the first';
  first.persistence.soon();
  first.persistence.now();
  first.shown.text = 'NAME: Bo the second';
  first.persistence.soon();
  listeners.pagehide();
  await first.persistence.saving;
  assert.deepEqual(store.saved.texts, ['NAME: Bo the second']);
  // The older save, packed at last, is not sent over the newer one.
  open();
  await first.persistence.whenSent();
  assert.deepEqual(store.saved.texts, ['NAME: Bo the second']);
  assert.equal(store.number, 1);
});
