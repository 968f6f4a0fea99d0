// The cast printed as stat cards, from either view and from any print: the
// page's Print cards (its facts fetched and its cards drawn in steps, with
// progress and Cancel) and the browser's own Print or its menu, which give
// the page no time: their cards are drawn at once from the facts fetched
// ahead after every change.
import { byId, element } from './dom.js';
import { Facts, cardFace, noteFace } from './card_list.js';

// The most sheets whose facts one call to the core fetches while the print
// is prepared, and in the background (short calls: the page's own work
// waits for the one under way).
const kFetched = 250;
const kFetchedAhead = 100;
// Facts are fetched ahead this long after the last change, and only while
// the page has no other work for the core (they cost it more than the
// characters themselves).
const kFetchAheadAfterMs = 1000;
// The cards drawn (and, the longest of them, measured) in one task while
// the print is prepared.
const kDrawn = 50;
// The cards of one run of columns. The browser lays columns out anew for
// every page they reach, so one run over the whole cast costs the square
// of its length; short runs, one after the other, cost their sum.
const kRun = 24;
// A card taller than this (in the two-column type, where it is measured)
// would not fit the shortest column it may be printed in (a landscape
// page's, in its smaller type): it gets a page of its own, shrunk to fit.
const kTallMm = 200;
// The page height a shrunk card is fitted to where the browser cannot
// compute it from the page (the shortest common page, US Letter portrait,
// less its margins).
const kPageMm = 259;
const kPxPerMm = 96 / 25.4;
// Below this many lines (by a count of its words) a card cannot be tall,
// and is not measured.
const kLinesBeforeMeasured = 40;
const kCharactersPerLine = 48;

const list = (value) => (Array.isArray(value) ? value : []);
const lines = (text) => String(text || '').split('\n')
  .reduce((sum, line) => sum + Math.max(1, Math.ceil(line.length / kCharactersPerLine)), 0);

// A generous count of the lines a card prints as, from its facts (or a
// note's text): only cards near the tall ones are measured.
function estimatedLines(facts, note) {
  if (!facts) return 3 + lines(note);
  let count = 4;
  for (const field of list(facts.story)) count += lines(`${field.label}: ${field.value}`);
  const attributes = list(facts.attributes);
  for (let i = 0; i < attributes.length; i += 2) {
    count += 1 + Math.max(...attributes.slice(i, i + 2).map((attribute) => list(attribute.skills).length));
  }
  count += list(facts.otherSkills).length;
  for (const kind of ['weapons', 'armour', 'gear']) {
    count += lines(list(facts[kind]).map((item) => (typeof item === 'string' ? item : item.name || item.text || '')).join(', '));
  }
  for (const line of list(facts.lines)) {
    if (line && typeof line === 'object') {
      count += lines(`${line.label} ${line.value || ''}`);
      for (const part of list(line.parts)) count += lines(`${part.name}: ${part.text}`);
    } else {
      count += lines(line);
    }
  }
  return count + 2 + lines(facts.notes);
}

export class PrintCards {
  // app: {core, model, facts (the card list's), castReady(), longWork(caption, work),
  // working() (a command or long work under way)}
  constructor(app) {
    this.app = app;
    // The facts of the cast's cards, fetched ahead for a print that gives
    // no time; and each character's latest, for a print between a change
    // and the fetch of its facts, which shows the card as it last read.
    this.facts = new Facts(app.core, 0);
    this.latest = new Map();
    this.tokens = new Map();
    this.stale = true;
    this.preparing = false;
    this.fetchTimer = 0;
    this.measurer = null;
    // The cards printed by the browser's own Print are drawn as it asks;
    // a large cast's are let go after it.
    window.addEventListener('beforeprint', () => {
      if (this.stale) this.drawAtOnce();
    });
    window.addEventListener('afterprint', () => {
      if (this.app.model.cast.items.length > kRun * 100) this.letGo();
    });
  }

  // The cast changed: its print is drawn anew when next printed, and the
  // facts it needs are fetched a moment later.
  castChanged() {
    this.stale = true;
    clearTimeout(this.fetchTimer);
    this.fetchTimer = setTimeout(() => this.fetchAhead(), kFetchAheadAfterMs);
  }

  // The facts of every card, a call at a time, in the background; the
  // characters who are no longer in the cast are forgotten.
  async fetchAhead() {
    const { model } = this.app;
    const cast = model.cast;
    for (let i = 0; i < cast.items.length; i += kFetchedAhead) {
      // A print being prepared fetches them itself.
      if (model.cast !== cast || this.preparing) return;
      while (this.app.working()) {
        await new Promise((resolve) => setTimeout(resolve, kFetchAheadAfterMs));
        if (model.cast !== cast || this.preparing) return;
      }
      await this.fetch(cast, i, i + kFetchedAhead);
    }
    if (model.cast !== cast) return;
    const texts = new Set();
    const ids = new Set();
    cast.items.forEach((item, index) => {
      ids.add(item.id);
      if (item.sheet !== undefined) texts.add(model.cardText(index));
    });
    for (const text of this.facts.known.keys()) if (!texts.has(text)) this.facts.known.delete(text);
    for (const id of this.latest.keys()) if (!ids.has(id)) this.latest.delete(id);
  }

  // The facts of the cast's items from `begin` to `end` (the cast on
  // screen when called).
  async fetch(cast, begin, end) {
    const { model } = this.app;
    const texts = [];
    const items = cast.items.slice(begin, end);
    items.forEach((item, i) => texts.push(item.sheet !== undefined ? model.cardText(begin + i) : null));
    await this.facts.fetch(texts);
    items.forEach((item, i) => {
      const facts = texts[i] === null ? undefined : this.facts.get(texts[i]);
      if (!facts) return;
      // A largest cast's facts hold a few dozen tokens, each once.
      if (typeof facts.token === 'string') {
        const token = this.tokens.get(facts.token);
        if (token === undefined) this.tokens.set(facts.token, facts.token);
        else facts.token = token;
      }
      this.latest.set(item.id, facts);
    });
  }

  // A card's facts: fetched for print, else the card list's, else the
  // character's as it last read; null for a note.
  factsOf(item, index) {
    if (item.sheet === undefined) return null;
    const text = this.app.model.cardText(index);
    const facts = this.facts.get(text) || this.app.facts.get(text) || this.latest.get(item.id);
    if (facts) this.latest.set(item.id, facts);
    return facts || null;
  }

  card(item, index, facts) {
    const box = element('article', { class: 'card' + (facts ? '' : ' note'), 'data-index': index });
    if (facts) box.append(cardFace(facts, 2));
    else if (item.note !== undefined) box.append(noteFace(item, 2, false));
    // A sheet never read (none of its facts ever fetched): its text.
    else box.append(noteFace({ note: item.sheet, problem: 'its facts are still being read' }, 2, false));
    box.estimate = estimatedLines(facts, item.note !== undefined ? item.note : item.sheet);
    return box;
  }

  // The box cards are measured in: one column of the two-column print, in
  // its type, out of sight.
  measureBox() {
    if (!this.measurer) {
      this.measurer = element('div', { class: 'printed print-measure', 'aria-hidden': 'true' });
      document.body.append(this.measurer);
    }
    return this.measurer;
  }

  // Marks the cards too tall for a column: a page of their own, shrunk to
  // fit it (by the page's own height where the browser computes it).
  markTall(cards) {
    const candidates = cards.filter((card) => card.estimate >= kLinesBeforeMeasured);
    if (candidates.length === 0) return;
    const box = this.measureBox();
    box.replaceChildren(...candidates);
    const heights = candidates.map((card) => card.getBoundingClientRect().height);
    box.replaceChildren();
    candidates.forEach((card, i) => {
      const height = heights[i];
      if (height <= kTallMm * kPxPerMm) return;
      card.classList.add('tall');
      card.style.setProperty('--height', `${Math.ceil(height)}px`);
      card.style.setProperty('--fit', String(Math.min(1, (0.96 * kPageMm * kPxPerMm) / height)));
    });
  }

  // The cards in runs of columns, each tall card alone between them.
  static laidOut(cards) {
    const parts = [];
    let run = null;
    for (const card of cards) {
      if (card.classList.contains('tall')) {
        parts.push(card);
        run = null;
        continue;
      }
      if (!run || run.childElementCount === kRun) {
        run = element('div', { class: 'run' });
        parts.push(run);
      }
      run.append(card);
    }
    return parts;
  }

  show(cards) {
    byId('print').replaceChildren(...PrintCards.laidOut(cards));
    this.stale = false;
  }

  // Every card at once, from the facts at hand: for the browser's own
  // Print, which waits for nothing.
  drawAtOnce() {
    const { items } = this.app.model.cast;
    const cards = items.map((item, index) => this.card(item, index, this.factsOf(item, index)));
    this.markTall(cards);
    this.show(cards);
  }

  letGo() {
    byId('print').replaceChildren();
    this.stale = true;
  }

  // The page's Print cards: the typing read, every card's facts fetched
  // and every card drawn, in steps with progress; Cancel stops it and
  // nothing is printed. Gives whether the print is ready.
  async prepare() {
    await this.app.castReady();
    const { model } = this.app;
    const cast = model.cast;
    const total = cast.items.length;
    this.preparing = true;
    try {
      return await this.prepareCast(cast, total);
    } finally {
      this.preparing = false;
      if (this.stale) this.castChanged();
    }
  }

  prepareCast(cast, total) {
    const { model } = this.app;
    return this.app.longWork('Preparing the print', async (progress, _track, cancelled) => {
      // The progress counts the cards whose facts are here; drawing them
      // takes a small part of the time.
      for (let i = 0; i < total; i += kFetched) {
        if (cancelled() || model.cast !== cast) return false;
        const missing = cast.items.slice(i, i + kFetched).some((item, at) => item.sheet !== undefined
          && !this.facts.has(model.cardText(i + at)));
        if (missing) await this.fetch(cast, i, i + kFetched);
        progress(Math.min(i + kFetched, total), total);
      }
      const cards = [];
      for (let i = 0; i < total; i += kDrawn) {
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (cancelled() || model.cast !== cast) return false;
        const drawn = cast.items.slice(i, i + kDrawn).map((item, at) => this.card(item, i + at, this.factsOf(item, i + at)));
        this.markTall(drawn);
        cards.push(...drawn);
      }
      if (cancelled() || model.cast !== cast) return false;
      this.show(cards);
      return true;
    });
  }
}
