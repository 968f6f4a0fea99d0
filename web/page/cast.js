// The cast: its characters and notes in order, their kept marks, its
// history and the cast a link replaced. It has no DOM and asks nothing of
// the core itself: commands bring what the core made or read (sheets, a
// reading of a text), so the rules of a cast are tested in Node alone.
// Views subscribe to it and change it only through its commands.
//
// A cast is immutable once it is in the history: {items, after, text, run,
// why}. An item is {id, sheet} (a character's sheet text) or {id, note,
// problem} (text that did not read as a sheet), with `options` (the options
// that made it, null when unknown) and `before` (what stands between it and
// the item before it; undefined for the core's own sheet ends). `after` is
// what follows the last item (undefined: the core's end). `text` is the
// text typed in the Text view while it is not yet read into items (the
// items then are those it was typed over). `run` is the run that made the
// cast while the cast is that run unchanged; `why` says why there is none
// ('nothing', 'added', 'edited', 'cards').
import { runAtOnce, runWithPauses } from './pause.js';

export const emptyCast = Object.freeze({ items: [], after: undefined, text: null, run: null, why: 'nothing' });

// The Text view's editor holds LF line ends.
const lf = (text) => text.replaceAll('\r\n', '\n');

// How many characters the undo budget counts in one go.
const kCountedBeforeAPause = 1 << 21;
// How many sheets a reading of typed text matches in one go.
const kMatchedBeforeAPause = 4096;
// How many items of the history are packed in one go.
const kPackedBeforeAPause = 8192;

// A text's length in UTF-8 bytes (each half of a surrogate pair counts two).
// Sheets are nearly all ASCII, which the regular expression passes over far
// faster than a loop over the characters.
const nonAscii = /[^\x00-\x7f]/;
function utf8Bytes(text) {
  if (!nonAscii.test(text)) return text.length;
  let bytes = text.length;
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    if (c >= 0x80) bytes += c < 0x800 || (c >= 0xd800 && c <= 0xdfff) ? 1 : 2;
  }
  return bytes;
}

export function itemText(item) {
  return item.sheet !== undefined ? item.sheet : item.note;
}

export class CastModel {
  // ends: the core's {between, last}; overBudget(steps, bytes): whether a
  // history of that many steps and bytes of text must drop its oldest
  // (the window's budget, asked of the core; may answer by a promise).
  constructor({ ends, overBudget }) {
    this.ends = ends;
    this.overBudget = overBudget;
    this.cast = emptyCast;
    this.past = [];
    this.future = [];
    this.kept = new Set();
    // The cast a link replaced, offered back until taken or dismissed.
    this.previous = null;
    this.nextId = 1;
    this.editing = false;
    // While typing is undone in the editor: the step as it stood typed most.
    this.mostTyped = null;
    this.listeners = [];
    this.texts = new WeakMap();
    this.lengths = new WeakMap();
    // UTF-8 bytes by cast and by item (items are shared by many casts).
    this.utf8 = new WeakMap();
  }

  subscribe(listener) {
    this.listeners.push(listener);
  }

  emit(change) {
    for (const listener of this.listeners) listener(change);
  }

  // ---- what a cast is --------------------------------------------------

  // The cast's text, exactly: what the Text view shows, what every save,
  // copy and print is made from.
  text(cast = this.cast) {
    let text = this.texts.get(cast);
    if (text !== undefined) return text;
    if (cast.text !== null) {
      // A document of the editor is made a string only when asked for.
      text = String(cast.text);
      this.texts.set(cast, text);
      return text;
    }
    const parts = [];
    cast.items.forEach((item, i) => {
      parts.push(item.before !== undefined ? item.before : i === 0 ? '' : this.ends.between, itemText(item));
    });
    if (cast.after !== undefined) parts.push(cast.after);
    else if (cast.items.length > 0) parts.push(this.ends.last);
    text = parts.join('');
    this.texts.set(cast, text);
    return text;
  }

  // The options each character of the cast's text was made with, in order
  // (null where unknown), which JSON carries; null while typed text is not
  // yet read into characters.
  madeWith(cast = this.cast) {
    if (cast.text !== null) return null;
    const made = [];
    for (const item of cast.items) if (item.sheet !== undefined) made.push(item.options || null);
    return made;
  }

  // A character's sheet exactly as it stands in the cast's text.
  itemText(item) {
    return itemText(item);
  }

  isKept(item) {
    return this.kept.has(item.id);
  }

  keptCount() {
    let count = 0;
    for (const item of this.cast.items) if (this.kept.has(item.id)) ++count;
    return count;
  }

  indexOf(id) {
    return this.cast.items.findIndex((item) => item.id === id);
  }

  // Whether the cast holds anything a user chose or typed beyond a run as
  // it was made: a link must not replace it silently.
  hasWork(cast = this.cast) {
    if (cast.items.length === 0 && cast.text === null) return false;
    return cast.run === null || cast.text !== null || cast.items.some((item) => this.kept.has(item.id));
  }

  newItems(sheets, options) {
    return sheets.map((sheet) => ({ id: this.nextId++, sheet, options }));
  }

  // ---- the history -----------------------------------------------------

  // A step: the cast before it goes to the history.
  step(next, change) {
    this.past.push(this.cast);
    this.future.length = 0;
    this.cast = next;
    this.editing = false;
    this.emit({ step: true, ...change });
    return this.trim();
  }

  // The length of a cast's text, without making the text.
  length(cast = this.cast) {
    let length = this.lengths.get(cast);
    if (length !== undefined) return length;
    if (cast.text !== null) return cast.text.length;
    length = cast.after !== undefined ? cast.after.length : cast.items.length > 0 ? this.ends.last.length : 0;
    cast.items.forEach((item, i) => {
      length += itemText(item).length
        + (item.before !== undefined ? item.before.length : i === 0 ? 0 : this.ends.between.length);
    });
    this.lengths.set(cast, length);
    return length;
  }

  // The length of a cast's text in UTF-8 bytes, as the window counts the
  // texts its history keeps.
  bytes(cast) {
    let bytes = this.utf8.get(cast);
    if (bytes !== undefined) return bytes;
    if (cast.text !== null) {
      bytes = utf8Bytes(this.text(cast));
    } else {
      bytes = utf8Bytes(cast.after !== undefined ? cast.after : cast.items.length > 0 ? this.ends.last : '');
      cast.items.forEach((item, i) => {
        let own = this.utf8.get(item);
        if (own === undefined) {
          own = utf8Bytes(itemText(item));
          this.utf8.set(item, own);
        }
        bytes += own + utf8Bytes(item.before !== undefined ? item.before : i === 0 ? '' : this.ends.between);
      });
    }
    this.utf8.set(cast, bytes);
    return bytes;
  }

  // The UTF-8 bytes of the history's casts, counted ahead a part at a time
  // with a pause between: a largest cast is 26 million characters, and
  // counted at once it would hold the page up. bytes() then finds them.
  async countAhead() {
    let since = 0;
    const pauseDue = (characters) => {
      since += characters;
      if (since < kCountedBeforeAPause) return false;
      since = 0;
      return true;
    };
    const pause = () => new Promise((resolve) => setTimeout(resolve, 0));
    for (const cast of [...this.past]) {
      if (this.utf8.has(cast)) continue;
      if (cast.text !== null) {
        const text = this.text(cast);
        let bytes = 0;
        for (let at = 0; at < text.length; at += kCountedBeforeAPause) {
          // A surrogate pair cut in two still counts four bytes.
          bytes += utf8Bytes(text.slice(at, at + kCountedBeforeAPause));
          if (pauseDue(kCountedBeforeAPause)) await pause();
        }
        this.utf8.set(cast, bytes);
        continue;
      }
      for (const item of cast.items) {
        if (this.utf8.has(item)) continue;
        const text = itemText(item);
        this.utf8.set(item, utf8Bytes(text));
        if (pauseDue(text.length)) await pause();
      }
    }
  }

  // The oldest steps go while the history is over the window's budget: the
  // bytes of the texts it keeps to undo to, the one shown aside. One trim at
  // a time, each asking again when the history changed while the core
  // answered: two at once would each drop a step for the same answer.
  trim() {
    this.trimming = (this.trimming || Promise.resolve()).catch(() => {}).then(() => this.trimNow());
    return this.trimming;
  }

  async trimNow() {
    await this.countAhead();
    let dropped = false;
    while (this.past.length > 0) {
      const steps = this.past.length;
      const oldest = this.past[0];
      let bytes = 0;
      for (const cast of this.past) bytes += this.bytes(cast);
      const over = await this.overBudget(steps, bytes);
      if (this.past.length !== steps || this.past[0] !== oldest) continue;
      if (!over) break;
      this.past.shift();
      dropped = true;
    }
    if (dropped) this.emit({ history: true });
  }

  canUndo() {
    return this.past.length > 0;
  }

  canRedo() {
    return this.future.length > 0;
  }

  undo() {
    return this.travel(this.past, this.future, { undo: true });
  }

  redo() {
    return this.travel(this.future, this.past, { redo: true });
  }

  // Undo and redo: the cast on screen goes to one side of the history, the
  // nearest cast of the other comes back.
  travel(from, to, change) {
    if (from.length === 0) return false;
    const was = this.cast;
    to.push(was);
    this.cast = from.pop();
    this.editing = false;
    this.emit({ step: true, ...change, focus: firstChange(was, this.cast) });
    return true;
  }

  // ---- commands --------------------------------------------------------

  // A new cast of the sheets given (the first of a run; grow() adds the rest).
  generate(sheets, options) {
    const before = this.cast;
    this.step({ items: this.newItems(sheets, options), after: undefined, text: null, run: null, why: 'nothing' },
      { replaced: before.items.length, scrollTo: 0 });
  }

  // The sheets given after the cast, as one step (grow() adds the rest).
  add(sheets, options) {
    if (this.cast.items.length === 0 && this.cast.text === null) {
      this.generate(sheets, options);
      return;
    }
    const at = this.cast.items.length;
    const items = this.cast.items.concat(this.newItems(sheets, options));
    this.step({ items, after: undefined, text: null, run: null, why: 'added' }, { scrollTo: at });
  }

  // More sheets of the run the last step began: part of that step.
  grow(sheets, options) {
    const items = this.cast.items;
    for (const item of this.newItems(sheets, options)) items.push(item);
    this.texts.delete(this.cast);
    this.lengths.delete(this.cast);
    this.utf8.delete(this.cast);
    this.emit({ grow: true });
  }

  // The run is made: the cast is that run, unless it was added to a cast.
  runMade(run) {
    if (this.cast.why !== 'added') this.cast = { ...this.cast, run, why: null };
    this.emit({ made: true });
  }

  // A run a link names, over the cast on screen: the cast it replaces is
  // one Undo away and, when it holds work, offered as the previous cast.
  openLink(sheets, options) {
    const before = this.cast;
    if (this.hasWork(before)) this.previous = before;
    this.step({ items: this.newItems(sheets, options), after: undefined, text: null, run: null, why: 'nothing' },
      { replaced: before.items.length, link: true, scrollTo: 0 });
  }

  // The character `id` made again as `sheet`. `tied` (id -> sheet): the
  // sheets whose ties the re-roll moved (the others' ties to it, and its
  // own drawn again), changed in the same step.
  reroll(id, sheet, tied = new Map()) {
    const index = this.indexOf(id);
    if (index < 0) return;
    const items = this.withTies(this.cast.items, tied);
    items[index] = { ...this.cast.items[index], sheet: tied.has(id) ? tied.get(id) : sheet };
    this.step({ ...this.cast, items, text: null, run: null, why: 'cards' }, { rerolled: 1, focus: index, was: this.cast.items[index] });
  }

  // A file opened (the core's reading of it: {items, after} as a text's
  // reading, and from npcgen's JSON madeWith and kept by the characters'
  // places): its characters and notes as one step over the cast, each
  // character with the options and the mark the file gives it.
  open(reading) {
    const madeWith = reading.madeWith || [];
    const keptPlaces = new Set(reading.kept || []);
    let place = 0;
    const items = reading.items.map((entry, i) => {
      const before = entry.before === (i === 0 ? '' : this.ends.between) ? undefined : entry.before;
      const id = this.nextId++;
      if (entry.sheet === undefined) return { id, note: entry.note, problem: entry.problem, options: null, before };
      if (keptPlaces.has(place)) this.kept.add(id);
      const options = madeWith[place++] || null;
      return { id, sheet: entry.sheet, options, before };
    });
    const after = reading.after === this.ends.last || (items.length === 0 && reading.after === '') ? undefined : reading.after;
    const before = this.cast;
    this.step({ items, after, text: null, run: null, why: items.length === 0 ? 'nothing' : 'opened' },
      { replaced: before.items.length, opened: true, scrollTo: 0 });
  }

  // The places, among the cast's characters, of those kept (which npcgen's
  // JSON marks).
  keptPlaces() {
    const places = [];
    let place = 0;
    for (const item of this.cast.items) {
      if (item.sheet === undefined) continue;
      if (this.kept.has(item.id)) places.push(place);
      ++place;
    }
    return places;
  }

  // What the core's tie re-roll (rerollTies) is given when the characters
  // of `renewed` (id -> new sheet) take their places: each character's
  // sheet and the one it is re-rolled to (null when it stays).
  tiePairs(renewed) {
    return this.sheetItems().map((item) => [item.sheet, renewed.has(item.id) ? renewed.get(item.id) : null]);
  }

  // The core's answer to tiePairs() (a sheet a character where its ties
  // changed, else null) by id: the `tied` of reroll() and rerollRest().
  tiedById(answer) {
    const tied = new Map();
    if (!answer) return tied;
    this.sheetItems().forEach((item, i) => {
      if (answer[i] !== null && answer[i] !== undefined) tied.set(item.id, answer[i]);
    });
    return tied;
  }

  sheetItems() {
    return this.cast.items.filter((item) => item.sheet !== undefined);
  }

  // Items with the sheets `tied` gives by id in place of theirs.
  withTies(items, tied) {
    return items.map((item) => (tied.has(item.id) && item.sheet !== undefined ? { ...item, sheet: tied.get(item.id) } : item));
  }

  // The characters not kept, in order (the sheets to re-roll them with
  // come to rerollRest in the same order).
  rest() {
    return this.cast.items.filter((item) => item.sheet !== undefined && !this.kept.has(item.id));
  }

  // The characters not kept made again as `sheets` (in the order rest()
  // gives them); `tied` as for reroll(): the kept characters' ties to the
  // ones re-rolled, and the new ones' own, in the same step.
  rerollRest(sheets, tied = new Map()) {
    let next = 0;
    const items = this.withTies(this.cast.items.map((item) => {
      if (item.sheet === undefined || this.kept.has(item.id) || next >= sheets.length) return item;
      return { ...item, sheet: sheets[next++] };
    }), tied);
    if (next === 0) return;
    this.step({ ...this.cast, items, text: null, run: null, why: 'cards' }, { rerolled: next });
  }

  // A mark on the character, not a step: it follows the character through
  // edits, re-rolls and undo.
  setKept(id, kept) {
    if (kept) this.kept.add(id);
    else this.kept.delete(id);
    this.emit({ marks: true, focus: this.indexOf(id) });
  }

  remove(id) {
    const index = this.indexOf(id);
    if (index < 0) return;
    const items = this.cast.items.slice();
    const [gone] = items.splice(index, 1);
    // What stood before the item removed now stands before the next one
    // (a note removed takes its blank lines, not the separator before it).
    if (index < items.length && items[index].before !== gone.before) items[index] = { ...items[index], before: gone.before };
    let after = items.length === 0 ? undefined : this.cast.after;
    // The last one gone: the notes of the character before it stood in
    // front of it, and now end the text, without the separator.
    if (index === items.length && index > 0 && gone.before !== undefined) after = this.endAfter(gone.before);
    this.step({ items, after, text: null, run: null, why: items.length === 0 ? 'nothing' : 'cards' },
      { removed: gone, focus: Math.min(index, items.length - 1) });
  }

  // What ends the text when `gap` (what stood between two sheets) comes
  // last: what stood before the core's separator, then the core's end, in
  // the gap's own line ends; a gap of another form stays as it is.
  endAfter(gap) {
    for (const ends of [this.ends, { between: lf(this.ends.between), last: lf(this.ends.last) }]) {
      if (!gap.endsWith(ends.between)) continue;
      const end = gap.slice(0, gap.length - ends.between.length) + ends.last;
      return end === this.ends.last ? undefined : end;
    }
    return gap;
  }

  clear() {
    if (this.cast.items.length === 0 && this.cast.text === null) return;
    const count = this.cast.items.length;
    this.step(emptyCast, { cleared: count });
  }

  // The Text view's text as typed (a string, or the editor's document,
  // made a string only when needed). The first keystroke after another
  // command is a step; the following ones change that step.
  // `how`: 'type', or the editor's own 'undo' or 'redo' of typing, which
  // keep the most typed text of the step for a Redo of the whole step.
  editText(text, how = 'type') {
    const next = { ...this.cast, text, run: null, why: 'edited' };
    if (this.editing) {
      if (how === 'undo' && this.mostTyped === null) this.mostTyped = this.cast;
      else if (how === 'type') this.mostTyped = null;
      this.cast = next;
      this.emit({ edit: true });
      return;
    }
    this.step(next, { edit: true });
    this.editing = true;
    this.mostTyped = null;
  }

  // The typing of the step editText began is all undone in the editor:
  // that step is undone too (Redo, or typing again, makes it anew), so one
  // more Undo takes back the command before it, not an empty step.
  typingUndone(text) {
    if (!this.editing || this.past.length === 0) {
      this.editText(text);
      return;
    }
    // Redo gives back all the typing the editor's undo took.
    this.future = [this.mostTyped || this.cast];
    this.mostTyped = null;
    this.cast = this.past.pop();
    this.editing = false;
    this.emit({ step: true, undo: true, typingUndone: true });
  }

  // The marks as a journal kept them (character ids), set at once.
  setMarks(ids) {
    this.kept = new Set(ids);
    this.emit({ marks: true });
  }

  // The core's reading of a text typed ({items: [{sheet|note, problem,
  // before}], after} or {failure}): the cast's items, each character that
  // is still there keeping its id (and so its mark) and its options. A
  // reading of a text no longer on screen is ignored.
  textRead(text, reading) {
    return runAtOnce(this.reading(text, reading));
  }

  // The same, with `pause()` awaited now and then: a largest cast is
  // matched over several tasks, so the page answers meanwhile. A text typed
  // on (or any other step) during a pause leaves this reading alone.
  textReadWithPauses(text, reading, pause) {
    return runWithPauses(this.reading(text, reading), pause, () => this.cast.text === text);
  }

  * reading(text, reading) {
    if (this.cast.text !== text) return false;
    let items;
    let after;
    if (reading.failure !== undefined && this.text().trim() === '') {
      // Nothing but blanks: no cast, the blanks kept as typed.
      items = [];
      after = this.text();
    } else if (reading.failure !== undefined) {
      items = [{ id: this.nextId++, note: this.text(), problem: reading.failure, options: null, before: '' }];
      after = '';
    } else {
      items = yield* this.matching(reading.items);
      after = reading.after === this.ends.last ? undefined : reading.after;
    }
    this.cast = { items, after, text: null, run: null, why: items.length === 0 ? 'nothing' : 'edited' };
    this.emit({ read: true });
    return true;
  }

  // Items read from a text, given the ids of the items it was typed over:
  // the same text, else (a sheet) the same name, else the same place among
  // the items. A character keeps its id (and so its mark and options)
  // whatever its text reads as for a moment: a sheet broken while it is
  // edited reads as a note where it stood, and as a sheet again once mended.
  // Yields now and then, where the caller may pause.
  * matching(read) {
    const old = this.cast.items;
    // Whether each old item (by its place in `old`) went to an item read.
    const taken = new Uint8Array(old.length);
    // The places of the old items by name (a sheet's first line) or by
    // text (a note's), in the cast's order. A sheet the same as an old one
    // has its name too, so a sheet is compared only with the few of its
    // name: no long text is looked up.
    const byName = new Map();
    const byNote = new Map();
    const placeIn = (map, key, at) => {
      const places = map.get(key);
      if (places) places.push(at);
      else map.set(key, [at]);
    };
    for (let at = 0; at < old.length; ++at) {
      if (old[at].sheet !== undefined) placeIn(byName, firstLine(old[at].sheet), at);
      else placeIn(byNote, old[at].note, at);
      if ((at + 1) % kMatchedBeforeAPause === 0) yield;
    }
    // The first of the places not taken yet whose sheet is `sheet` (any
    // one, without it), taken.
    const take = (places, sheet) => {
      if (places === undefined) return undefined;
      for (const at of places) {
        if (taken[at] || (sheet !== undefined && old[at].sheet !== sheet)) continue;
        taken[at] = 1;
        return old[at];
      }
      return undefined;
    };
    const items = [];
    for (let i = 0; i < read.length; ++i) {
      const entry = read[i];
      const before = entry.before === undefined ? undefined : entry.before;
      if (entry.sheet === undefined) {
        items.push({ note: entry.note, problem: entry.problem, before, was: take(byNote.get(entry.note)) });
      } else {
        const named = byName.get(firstLine(entry.sheet));
        items.push({ sheet: entry.sheet, before, named, was: take(named, entry.sheet) });
      }
      if ((i + 1) % kMatchedBeforeAPause === 0) yield;
    }
    // Else the same name.
    items.forEach((item) => {
      if (item.sheet !== undefined && !item.was) item.was = take(item.named);
    });
    // Else the same place among the items.
    items.forEach((item, place) => {
      if (!item.was && place < old.length && !taken[place]) {
        item.was = old[place];
        taken[place] = 1;
      }
    });
    // The core's own gaps are left to the core's ends, so a text typed back
    // to a run's is that run's cast again.
    return items.map((item, i) => {
      const before = item.before === (i === 0 ? '' : this.ends.between) ? undefined : item.before;
      const { was } = item;
      const id = was ? was.id : this.nextId++;
      const options = was ? was.options : null;
      if (item.sheet === undefined) return { id, note: item.note, problem: item.problem, options, before };
      return { id, sheet: item.sheet, options, before };
    });
  }

  // The text a card is drawn from: its sheet, and what stands after it up
  // to the next item when that is more than the sheets' end (the lines a
  // game master typed there are the character's notes, and the core reads
  // them with the sheet). Null for a note.
  cardText(index) {
    const item = this.cast.items[index];
    if (!item || item.sheet === undefined) return null;
    const gap = this.cardGap(index);
    return gap === '' ? item.sheet : item.sheet + gap;
  }

  // What stands after a card's sheet when that is more than the sheets'
  // end (its notes), else ''.
  cardGap(index) {
    const { items, after } = this.cast;
    const gap = index + 1 < items.length ? items[index + 1].before : after;
    return gap === undefined ? '' : gap;
  }

  // Back to the cast a link replaced, as a step.
  restorePrevious() {
    if (!this.previous) return;
    const previous = this.previous;
    this.previous = null;
    this.step(previous, { previousBack: true, scrollTo: 0 });
  }

  dismissPrevious() {
    this.previous = null;
    this.emit({ previous: true });
  }

  // ---- kept in the browser -----------------------------------------------

  // The whole model as plain data: each item once (by identity), each
  // cast of the history as the items' numbers, a typed text as it was
  // typed (a string, or the editor's document, which is made a string only
  // where it is sent). keyOf(item), when given, names each item for a
  // store that keeps items apart (keys: one a item).
  pack(keyOf = null) {
    return runAtOnce(this.packing(keyOf));
  }

  // The same, with `pause()` awaited now and then, so that packing a large
  // history never holds the page up. It packs the model as it stood when
  // called: casts and items are never changed, only replaced.
  packWithPauses(keyOf, pause) {
    return runWithPauses(this.packing(keyOf), pause);
  }

  * packing(keyOf) {
    const history = [...this.past, this.cast, ...this.future.slice().reverse()];
    const { previous, nextId, editing } = this;
    const shown = this.past.length;
    const kept = [...this.kept];
    const table = new Map();
    const keys = [];
    const ids = [];
    const texts = [];
    const kinds = [];
    const problems = [];
    // What stands before each item (-1: the core's own end), as a number
    // into the texts that stand so: a typed cast has one before every item,
    // nearly all the same, and an object of them is slow to copy.
    const beforeOf = [];
    const beforeTexts = [];
    const beforeIndex = new Map();
    const optionsList = [];
    const optionsIndex = new Map();
    const options = [];
    let sincePause = 0;
    const refsOf = function* (cast) {
      const refs = new Int32Array(cast.items.length);
      for (let i = 0; i < cast.items.length; ++i) {
        const item = cast.items[i];
        let at = table.get(item);
        if (at === undefined) {
          at = texts.length;
          table.set(item, at);
          ids.push(item.id);
          if (keyOf) keys.push(keyOf(item));
          texts.push(itemText(item));
          kinds.push(item.sheet !== undefined ? 's' : 'n');
          if (item.sheet === undefined) problems.push(item.problem);
          beforeOf.push(item.before !== undefined ? interned(item.before, beforeTexts, beforeIndex) : -1);
          options.push(item.options ? interned(item.options, optionsList, optionsIndex) : -1);
        }
        refs[i] = at;
        if (++sincePause === kPackedBeforeAPause) {
          sincePause = 0;
          yield;
        }
      }
      return { refs, after: cast.after, text: cast.text, run: cast.run, why: cast.why };
    };
    const casts = [];
    for (const cast of history) casts.push(yield* refsOf(cast));
    const previousPacked = previous ? yield* refsOf(previous) : null;
    const present = new Set(ids);
    return {
      version: 2,
      keys: Int32Array.from(keys), ids: Int32Array.from(ids), texts, kinds: kinds.join(''), problems,
      beforeOf: Int32Array.from(beforeOf), beforeTexts, optionsList,
      options: Int32Array.from(options),
      casts, at: shown, previous: previousPacked,
      kept: kept.filter((id) => present.has(id)),
      nextId, editing,
    };
  }

  // The model as pack() gave it (or as an older page kept a cast: one cast,
  // its kept marks by place). Gives the items, in the order of the packed
  // table.
  unpack(saved) {
    const state = unpacked(saved);
    this.past = state.past;
    this.cast = state.cast;
    this.future = state.future;
    this.previous = state.previous;
    this.kept = state.kept;
    this.nextId = state.nextId;
    this.editing = state.editing;
    this.emit({ step: true, restored: true });
    return state.items;
  }

  // Another tab's saved cast (as pack() gave it) over this one, as one
  // step: its characters take ids of this model's, so no mark of this
  // cast's history falls on them, and their own marks come with them.
  adopt(saved) {
    const state = unpacked(saved);
    const renamed = new Map();
    const items = state.cast.items.map((item) => {
      const own = { ...item, id: this.nextId++ };
      renamed.set(item.id, own.id);
      return own;
    });
    for (const id of state.kept) if (renamed.has(id)) this.kept.add(renamed.get(id));
    const before = this.cast;
    this.step({ ...state.cast, items }, { replaced: before.items.length, adopted: true, scrollTo: 0 });
  }
}

// A packed model as plain values: {items (in the order of the packed
// table), past, cast, future, previous, kept, nextId, editing}.
function unpacked(saved) {
  if (saved.version !== 2) return unpackedFirst(saved);
  let note = 0;
  // A page before this one kept them as an object by item.
  const beforeOf = (i) => (saved.beforeOf ? (saved.beforeOf[i] >= 0 ? saved.beforeTexts[saved.beforeOf[i]] : undefined)
    : saved.befores[i]);
  const items = saved.texts.map((text, i) => {
    const item = { id: saved.ids[i], options: saved.options[i] >= 0 ? saved.optionsList[saved.options[i]] : null };
    const before = beforeOf(i);
    if (before !== undefined) item.before = before;
    if (saved.kinds[i] === 's') item.sheet = text;
    else {
      item.note = text;
      item.problem = saved.problems[note++];
    }
    return item;
  });
  const castOf = (packed) => ({
    items: Array.from(packed.refs, (at) => items[at]), after: packed.after, text: packed.text,
    run: packed.run, why: packed.why,
  });
  const casts = saved.casts.map(castOf);
  return {
    items,
    past: casts.slice(0, saved.at),
    cast: casts[saved.at],
    future: casts.slice(saved.at + 1).reverse(),
    previous: saved.previous ? castOf(saved.previous) : null,
    kept: new Set(saved.kept),
    nextId: saved.nextId,
    editing: Boolean(saved.editing),
  };
}

function unpackedFirst(saved) {
  const keptPlaces = new Set(saved.kept);
  const kept = new Set();
  let note = 0;
  let nextId = 1;
  const items = saved.texts.map((text, i) => {
    const options = saved.options[i] >= 0 ? saved.optionsList[saved.options[i]] : null;
    const id = nextId++;
    if (keptPlaces.has(i)) kept.add(id);
    if (saved.kinds[i] === 's') return { id, sheet: text, options };
    return { id, note: text, problem: saved.problems[note++], options };
  });
  return {
    items: [],
    past: [],
    cast: { items, after: undefined, text: null, run: saved.run, why: saved.why },
    future: [],
    previous: null,
    kept,
    nextId,
    editing: false,
  };
}

// The place of `value` in `list`, added the first time: `index` finds it
// again by identity (an options object) or by value (a text).
function interned(value, list, index) {
  let at = index.get(value);
  if (at === undefined) {
    at = list.length;
    index.set(value, at);
    list.push(value);
  }
  return at;
}

function firstLine(text) {
  // A CR before the line feed goes with the blanks at the line's end.
  const end = text.indexOf('\n');
  return (end < 0 ? text : text.slice(0, end)).trimEnd();
}

// Where two casts first differ: the card to put the focus on after undo.
function firstChange(a, b) {
  const length = Math.min(a.items.length, b.items.length);
  for (let i = 0; i < length; ++i) if (a.items[i] !== b.items[i]) return i;
  return a.items.length === b.items.length ? -1 : Math.max(0, Math.min(length, b.items.length - 1));
}
