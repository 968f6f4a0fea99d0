// The cast, its history, its marks, the previous cast, the options and the
// view, kept in IndexedDB (written by the worker, so a large cast never
// holds the page up): saved a moment after each change and at once when
// the page is hidden or closed, so a reload gives back what was on screen.
// Each save has a number; a tab saves over only the save it knows, so two
// tabs never overwrite each other's cast unasked.
import { ChangeSet, Text } from '@codemirror/state';
import { pause, runAtOnce, runWithPauses } from './pause.js';

// A large cast goes to the worker in parts, each copied in a task of its
// own, so that the page answers input while it is kept.
const kSavePart = 1000;
// The longest text typed over a cast that goes in the state itself.
const kTypedInState = 1 << 16;
// How many texts a save marks as kept already (or not) in one go.
const kStatedBeforeAPause = 16384;
// The journal's key in the browser's small storage.
const kJournal = 'npcgen-journal';

// The Text view's document of a text (its line ends as the editor reads them).
export function documentOf(text) {
  return Text.of(String(text).split(/\r\n?|\n/));
}

// A text with the typing a journal kept since it was saved, or null when
// the typing does not fit it.
export function typedOver(text, changes) {
  try {
    return ChangeSet.fromJSON(changes).apply(documentOf(text));
  } catch {
    return null;
  }
}

export class Persistence {
  // app: {core, model, extra() (what to keep beside the model), journal()
  // and journalFits() (what a closing page writes at once: the marks and
  // store, and the whole text when it fits), shownDoc() (the Text view's
  // document when it holds the cast's text, else null), busy(),
  // marked(saving), conflict(shown)}
  constructor(app) {
    this.app = app;
    this.known = 0;
    this.timer = 0;
    this.idle = 0;
    this.started = false;
    this.storage = true;
    this.saving = Promise.resolve();
    this.waiting = 0;
    // The save being packed over several tasks, until it is sent or a
    // later one takes its place, and the end of its packing.
    this.packing = null;
    this.packed = Promise.resolve();
    this.dirty = false;
    // Which tab saved, and its how many-th save: a journal written as the
    // tab closes says which save it follows.
    this.tab = Math.random().toString(36).slice(2);
    this.sequence = 0;
    // Each item's key in the store, and the keys whose texts it holds: a
    // save sends only the texts it lacks. The first save sends all.
    this.keys = new WeakMap();
    this.nextKey = 1;
    this.stored = new Set();
    this.full = true;
    // The typing since the last save written, as the editor's changes
    // ({before, after, changes} by document), and the document each save
    // since was packed with (by the save's number): a closing page journals
    // the changes since each save that may be the one written, which is
    // small however large the text.
    this.edits = [];
    this.packedDocs = new Map();
    this.fills = new WeakMap();
    this.written = 0;
    // Hidden or closed: what waits is kept now (a tab may never come back).
    window.addEventListener('pagehide', () => this.flush());
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') this.flush();
      else this.lookForOtherTabs();
    });
  }

  async load() {
    const loaded = await this.app.core.load().catch(() => null);
    if (!loaded) {
      this.storage = false;
      return null;
    }
    this.known = loaded.number;
    return loaded.cast;
  }

  // The model unpacked from a saved state: its items (in the order of the
  // state's table) keep their keys.
  adopt(saved, items) {
    this.stored = new Set();
    this.keys = new WeakMap();
    if (!saved.keys || saved.keys.length !== items.length) {
      this.full = true;
      return;
    }
    items.forEach((item, i) => {
      this.keys.set(item, saved.keys[i]);
      this.stored.add(saved.keys[i]);
    });
    this.nextKey = saved.nextKey || 1;
    this.full = false;
  }

  keyOf(item) {
    let key = this.keys.get(item);
    if (key === undefined) {
      key = this.nextKey++;
      this.keys.set(item, key);
    }
    return key;
  }

  // What the store keeps: the model (with the texts the store has as
  // null), what stands beside it, and which save of which tab it is.
  state(force) {
    const packed = this.app.model.pack((item) => this.keyOf(item));
    return runAtOnce(this.stating(packed, this.app.extra(), force, this.numbered()));
  }

  // A save's number, and the cast (and the document of its text, when the
  // Text view holds it) it is packed with.
  numbered() {
    const sequence = ++this.sequence;
    const doc = this.app.shownDoc ? this.app.shownDoc() : null;
    this.packedDocs.set(sequence, { cast: this.app.model.cast, doc });
    return sequence;
  }

  // The Text view was filled with a cast's text: typing over it is
  // journaled against the saves of that cast.
  filled(cast, doc) {
    this.fills.set(cast, doc);
  }

  // The document a save's text was, when known.
  docOf(packed) {
    return packed.doc || this.fills.get(packed.cast) || null;
  }

  // The same over several tasks, of the model as it stands now.
  async stateWithPauses() {
    const extra = this.app.extra();
    const sequence = this.numbered();
    const packed = await this.app.model.packWithPauses((item) => this.keyOf(item), pause);
    return runWithPauses(this.stating(packed, extra, false, sequence));
  }

  * stating(packed, extra, force, sequence) {
    const full = this.full || force;
    const state = { ...packed, ...extra };
    state.nextKey = this.nextKey;
    state.full = full;
    const fresh = [];
    const texts = state.texts;
    for (let i = 0; i < texts.length; ++i) {
      if (!full && this.stored.has(state.keys[i])) texts[i] = null;
      else fresh.push(state.keys[i]);
      if ((i + 1) % kStatedBeforeAPause === 0) yield;
    }
    state.stamp = { tab: this.tab, sequence };
    return { state, fresh, full };
  }

  start() {
    this.started = true;
  }

  // Soon, when the page is idle: a large cast's copy for the worker is
  // never made while cards are being drawn; typing waits a little longer.
  soon(delay = 200) {
    if (!this.started || !this.storage) return;
    this.dirty = true;
    clearTimeout(this.timer);
    cancelIdleCallback(this.idle);
    this.app.marked(true);
    this.timer = setTimeout(() => {
      this.idle = requestIdleCallback(() => this.now(), { timeout: 1000 });
    }, delay);
  }

  // What waits is sent to the worker now; since a closing page may not
  // live to see it written, its text and marks also go to a small journal
  // that is written at once (when they fit in it).
  flush() {
    if (!this.dirty && this.packing === null && this.edits.length === 0) return;
    this.now(false, true);
    // Numbered after every save sent: a busy page sends its save only later
    // (if it lives), and a journal numbered as the save before it would be
    // taken for that save and passed over.
    this.writeJournal(this.app.journalFits(), ++this.sequence);
  }

  // Typing in the Text view ({before, after, changes}: the editor's
  // documents and its changes): kept in the journal at once.
  typed(edit) {
    this.edits.push(edit);
    this.writeJournal(false, this.sequence + 0.5);
  }

  // The changes typed since each save that may be the one written (by its
  // number), as the editor writes them.
  typedSince() {
    const since = {};
    const doc = this.app.shownDoc ? this.app.shownDoc() : null;
    if (!doc) return since;
    for (const [sequence, save] of this.packedDocs) {
      if (sequence < this.written) continue;
      const packed = this.docOf(save);
      if (!packed) continue;
      let changes = packed === doc ? ChangeSet.empty(doc.length) : null;
      let at = this.edits.findIndex((edit) => edit.before === packed);
      if (at >= 0) {
        changes = this.edits[at].changes;
        for (++at; at < this.edits.length && changes; ++at) {
          // A document the editor was filled with anew breaks the chain.
          changes = this.edits[at].before === this.edits[at - 1].after ? changes.compose(this.edits[at].changes) : null;
        }
        if (changes && this.edits[this.edits.length - 1].after !== doc) changes = null;
      }
      if (changes) since[sequence] = changes.toJSON();
    }
    return since;
  }

  // The journal: what a page closing now would lose if its last save is
  // never written. `withText`: the whole text too (when it fits).
  writeJournal(withText, sequence) {
    try {
      const journal = { tab: this.tab, sequence, since: this.typedSince(), ...this.app.journal(withText) };
      localStorage.setItem(kJournal, JSON.stringify(journal));
    } catch {
      // Too large for the journal, or no storage: the save sent stands alone.
    }
  }

  // The journal of a page closed before its last save was written (or
  // before any was): {text, kept, view, controls} with the whole text, or
  // {changes, ...} with the typing since that save; null when that save
  // was written last.
  journal(saved) {
    let journal = null;
    try {
      journal = JSON.parse(localStorage.getItem(kJournal));
      localStorage.removeItem(kJournal);
    } catch {
      return null;
    }
    if (!journal) return null;
    const { since = {}, ...rest } = journal;
    if (!saved) return journal.text !== undefined ? rest : null;
    if (!saved.stamp || saved.stamp.tab !== journal.tab) return null;
    const changes = since[saved.stamp.sequence];
    if (changes !== undefined) {
      delete rest.text;
      return { ...rest, changes };
    }
    return rest.text !== undefined && saved.stamp.sequence < journal.sequence ? rest : null;
  }

  // A save: `force` saves every text, busy or not. One made at once (as the
  // page closes) is packed in this task; any other over several tasks,
  // then sent unless a later save was made meanwhile. Either is of the
  // model as it stands when asked.
  now(force = false, atOnce = force) {
    clearTimeout(this.timer);
    cancelIdleCallback(this.idle);
    this.timer = 0;
    if (this.app.busy() && !force) {
      this.soon();
      return;
    }
    this.dirty = false;
    if (atOnce) {
      this.packing = null;
      this.enqueue(this.state(force), force);
      return;
    }
    const packing = {};
    this.packing = packing;
    ++this.waiting;
    this.packed = this.stateWithPauses().then((saving) => {
      if (this.packing === packing) {
        this.packing = null;
        this.enqueue(saving, force);
      }
    }).catch((error) => console.error(error)).then(() => this.settled());
  }

  // When every save asked for so far is sent (or left for a later one).
  async whenSent() {
    await this.packed;
    await this.saving;
  }

  // Sends a save after those sent before it.
  enqueue(saving, force) {
    ++this.waiting;
    this.saving = this.saving.then(() => this.send(saving, force)).catch((error) => console.error(error))
      .then(() => this.settled());
  }

  settled() {
    if (--this.waiting === 0 && !this.dirty) this.app.marked(false);
  }

  async send({ state, fresh, full }, force) {
    const { core } = this.app;
    if (state.texts.length > kSavePart) {
      const { texts } = state;
      for (let at = 0; at < texts.length; at += kSavePart) {
        await core.savePart(texts.slice(at, at + kSavePart), at === 0);
      }
      state.texts = null;
    }
    // A text typed over a large cast goes beside the state, where the core
    // client sends a long one in pieces: in the state it would be copied
    // for the worker in one task.
    const typed = [];
    for (const cast of [...state.casts, state.previous]) {
      if (!cast || cast.text === null) continue;
      if (cast.text.length > kTypedInState) {
        typed.push(cast.text);
        cast.text = { typed: typed.length - 1 };
      } else {
        cast.text = String(cast.text);
      }
    }
    const answer = await core.save(state, this.known, force, ...typed);
    this.app.conflict(Boolean(answer.conflict));
    if (!answer.conflict) {
      if (full) this.stored = new Set();
      for (const key of fresh) this.stored.add(key);
      this.full = false;
      this.known = answer.number;
      this.wrote(state.stamp.sequence);
      document.body.dataset.saved = String(this.known);
    }
  }

  // Save `sequence` is written: the typing before its document, and the
  // documents of saves before it, are no longer needed.
  wrote(sequence) {
    this.written = sequence;
    const save = this.packedDocs.get(sequence);
    for (const known of [...this.packedDocs.keys()]) if (known < sequence) this.packedDocs.delete(known);
    const doc = save ? this.docOf(save) : null;
    if (!doc) return;
    const at = this.edits.findIndex((edit) => edit.before === doc);
    this.edits = at < 0 ? [] : this.edits.slice(at);
  }

  // Another tab's save is seen when this tab is shown again.
  async lookForOtherTabs() {
    if (!this.started || !this.storage) return;
    const loaded = await this.app.core.load();
    if (loaded && loaded.number !== this.known) this.app.conflict(true);
  }
}
