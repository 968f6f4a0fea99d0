// The cast as cards: each character's facts from the core, drawn only near
// the screen so that a cast of any size scrolls freely. A card's commands
// go to the page's commands; the list changes nothing itself.
import { byId, element } from './dom.js';

// Facts by sheet text, from the core; a card is drawn once its facts are here.
export class Facts {
  constructor(core, size) {
    this.core = core;
    this.size = size;
    this.known = new Map();
  }

  get(sheet) {
    return this.known.get(sheet);
  }

  has(sheet) {
    return this.known.has(sheet);
  }

  put(sheets, facts) {
    sheets.forEach((sheet, i) => this.known.set(sheet, facts[i]));
  }

  // texts: each card's text (model.cardText), null for a note.
  async fetch(texts) {
    const missing = [...new Set(texts.filter((text) => text !== null && !this.known.has(text)))];
    if (missing.length === 0) return;
    const facts = await this.core.cards(missing);
    if (this.size && this.known.size + missing.length > this.size) this.known.clear();
    this.put(missing, facts);
  }
}

function labelled(label, value, className) {
  const line = element('p', { class: className || 'line' });
  if (label) line.append(element('b', {}, label), document.createTextNode(' '));
  line.append(element('span', {}, value));
  return line;
}

function skillList(skills) {
  const list = element('ul', { class: 'skills' });
  for (const skill of skills) {
    const item = element('li');
    item.append(element('span', {}, skill.name), document.createTextNode(' '), element('span', { class: 'dice' }, skill.dice));
    list.append(item);
  }
  return list;
}

const list = (value) => (Array.isArray(value) ? value : []);

// A line of the sheet's closing lines; one that names parts (special
// abilities) shows each part on its own, its name in bold.
function closingLine(line) {
  if (!line || typeof line !== 'object') return labelled('', String(line));
  if (list(line.parts).length === 0) return labelled(line.label, line.value);
  const box = element('div', { class: 'line parts' });
  const head = element('p', { class: 'line' });
  head.append(element('b', {}, line.label));
  box.append(head);
  for (const part of line.parts) {
    const item = element('p', { class: 'part' });
    if (part.name) item.append(element('b', {}, part.name + ':'), document.createTextNode(' '));
    item.append(element('span', {}, part.text));
    box.append(item);
  }
  return box;
}

// Each token's picture as an address, made once: the cards of a large
// print share a few dozen drawings.
const tokenAddresses = new Map();
function tokenAddress(token) {
  let address = tokenAddresses.get(token);
  if (address === undefined) {
    if (tokenAddresses.size > 1000) tokenAddresses.clear();
    address = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(token);
    tokenAddresses.set(token, address);
  }
  return address;
}

// A card's ties, each in its holder's words: the name of the one it names
// is a button that brings that card (`show(index)`; plain text in print),
// and a tie that names nobody of the cast says so.
// Until the cast has said whom they name, a tie is its words alone.
function tieList(ties, show) {
  const section = element('section', { class: 'ties' });
  section.append(element('b', {}, 'Ties:'));
  const list = element('ul');
  for (const tie of ties) {
    if (typeof tie === 'string') {
      list.append(element('li', { class: 'tie unlinked' }, tie));
      continue;
    }
    const item = element('li', { class: tie.other === null ? 'tie loose' : 'tie' });
    if (tie.other === null) {
      item.append(tie.before, element('span', { class: 'loose-note' }, ' (names nobody in this cast)'));
    } else {
      const name = show
        ? element('button', { type: 'button', class: 'tie-name', 'data-other': tie.other, 'aria-label': `${tie.name}: show the card` }, tie.name)
        : element('span', { class: 'tie-name' }, tie.name);
      if (show) name.addEventListener('click', () => show(tie.other));
      item.append(tie.before, name, tie.after);
    }
    list.append(item);
  }
  section.append(list);
  return section;
}

// A card's face: the core's card facts (writing/card_facts.h), their words
// the sheet's own. Fields the facts lack are left out. `ties`: whom its
// ties name (see tie_map.js), where known (else the facts' words of them);
// `show(index)` brings the card a tie names.
export function cardFace(facts, headingLevel, ties = undefined, show = null) {
  const face = document.createDocumentFragment();
  const header = element('header');
  // The character's token, drawn by the core (an image: nothing in it runs).
  if (typeof facts.token === 'string') {
    header.append(element('img', { class: 'token', alt: '', width: '48', height: '48', src: tokenAddress(facts.token) }));
  }
  header.append(element(`h${headingLevel}`, { class: 'name' }, facts.name));
  header.append(element('p', { class: 'kind' }, [facts.species, facts.type, facts.sex].filter(Boolean).join(' \u00b7 ')));
  face.append(header);
  if (list(facts.story).length > 0) {
    const story = element('section', { class: 'story' });
    for (const field of facts.story) story.append(labelled(field.label + ':', field.value, 'story-line'));
    face.append(story);
  }
  // Until then the facts' own words of the ties the sheet's TIES line holds.
  const tied = ties !== undefined
    ? list(ties)
    : list(facts.ties).filter((tie) => !tie.gameMasterOnly).map((tie) => (typeof tie === 'string' ? tie : tie.text));
  if (tied.length > 0) face.append(tieList(tied, show));
  const attributes = element('div', { class: 'attributes' });
  for (const attribute of list(facts.attributes)) {
    const box = element('section', { class: 'attribute' });
    const title = element('p', { class: 'attribute-name' });
    title.append(element('span', {}, attribute.name), document.createTextNode(' '), element('span', { class: 'dice' }, attribute.dice));
    box.append(title);
    if (list(attribute.skills).length > 0) box.append(skillList(attribute.skills));
    attributes.append(box);
  }
  face.append(attributes);
  if (list(facts.otherSkills).length > 0) {
    const box = element('section', { class: 'other-skills' });
    box.append(skillList(facts.otherSkills));
    face.append(box);
  }
  const gear = element('div', { class: 'equipment' });
  const names = (items) => list(items).map((item) => (typeof item === 'string' ? item : item.name || item.text || '')).join(', ');
  if (list(facts.weapons).length > 0) gear.append(labelled('Weapons:', names(facts.weapons), 'weapons'));
  if (list(facts.armour).length > 0) gear.append(labelled('Armour:', names(facts.armour), 'armour'));
  if (list(facts.gear).length > 0) gear.append(labelled('Gear:', names(facts.gear), 'gear'));
  if (typeof facts.money === 'string' && facts.money.trim()) gear.append(labelled('Money:', facts.money.trim(), 'money'));
  if (facts.noEquipment === true) gear.append(labelled('Equipment:', 'none', 'no-equipment'));
  face.append(gear);
  for (const line of list(facts.lines)) face.append(closingLine(line));
  if (typeof facts.notes === 'string' && facts.notes) face.append(element('pre', { class: 'notes' }, facts.notes));
  return face;
}

// A note: its problem and its text, which scrolls (and so takes the focus,
// for a keyboard to scroll it) on screen and is whole in print.
export function noteFace(item, headingLevel, scrolls = true) {
  const face = document.createDocumentFragment();
  face.append(element(`h${headingLevel}`, { class: 'name' }, 'Note'));
  face.append(element('p', { class: 'problem' }, `Not read as a sheet: ${item.problem}`));
  face.append(element('pre', scrolls ? { class: 'note-text', tabindex: '0', 'aria-label': 'The note\u2019s text' } : { class: 'note-text' },
    item.note));
  return face;
}

// The list draws only the blocks of cards near the screen, each placed at
// its offset in a list as tall as all of them; a block not drawn counts
// with the height it had when drawn, or an estimate.
const kBlock = 8;
const kMargin = 1200;
// A cast this small is drawn whole, so that the browser's own find sees
// every card.
const kDrawnWhole = 48;

export class CardList {
  // app: {model, facts, commands: {reroll, keep, remove, copy, downloadActor}, busy()}
  constructor(app) {
    this.app = app;
    this.node = byId('card-list');
    this.heights = [];
    this.measured = [];
    this.drawn = new Map();
    this.estimatedRow = 420;
    this.perRow = 1;
    this.listWidth = 0;
    this.lastTurn = null;
    this.shown = false;
    this.showQueued = false;
    // The card (and its command) to put the focus on once it is drawn.
    this.pendingFocus = null;
    this.sizes = new ResizeObserver((entries) => this.resized(entries));
    window.addEventListener('scroll', () => this.showSoon(), { passive: true });
    window.addEventListener('resize', () => {
      if (this.shown) this.build();
    });
  }

  get items() {
    return this.app.model.cast.items;
  }

  cardLabel(name, index) {
    return `${name}, ${index + 1} of ${this.items.length}`;
  }

  card(index, item) {
    const facts = item.sheet !== undefined ? this.app.facts.get(this.app.model.cardText(index)) : null;
    const name = facts ? facts.name : item.sheet !== undefined ? 'Character' : 'Note';
    const kept = this.app.model.isKept(item);
    const box = element('article', {
      class: 'card' + (kept ? ' kept' : '') + (item.note !== undefined ? ' note' : ''),
      'data-index': index, 'data-name': name, 'aria-label': this.cardLabel(name, index), tabindex: '-1',
    });
    if (facts) box.append(cardFace(facts, 3, this.app.castTies.of(index), (other) => this.bringIntoView(other)));
    else if (item.note !== undefined) box.append(noteFace(item, 3));
    else box.append(element('pre', { class: 'note-text', tabindex: '0', 'aria-label': 'The sheet\u2019s text' }, item.sheet));
    box.append(this.cardCommands(item, name, kept));
    return box;
  }

  cardCommands(item, name, kept) {
    const { commands } = this.app;
    const bar = element('div', { class: 'card-commands', role: 'group', 'aria-label': name });
    const busy = this.app.busy();
    const add = (command, caption, label, action, extra) => {
      const button = element('button', { type: 'button', class: 'command', 'aria-label': label, 'data-card-command': command, ...extra }, caption);
      button.addEventListener('click', action);
      bar.append(button);
    };
    if (item.sheet !== undefined) {
      add('reroll', 'Re-roll', `Re-roll ${name}`, () => commands.reroll(item.id), { disabled: busy, 'data-waits-for-runs': true });
      add('keep', 'Keep', `Keep ${name}`, () => commands.keep(item.id, !this.app.model.kept.has(item.id)),
        { 'aria-pressed': kept ? 'true' : 'false' });
    }
    add('remove', 'Remove', `Remove ${name}`, () => commands.remove(item.id), { disabled: busy, 'data-waits-for-runs': true });
    add('copy', 'Copy', `Copy the sheet of ${name}`, () => commands.copy(item, name));
    if (item.sheet !== undefined) add('actor', 'Download actor', `Download actor of ${name}`, () => commands.downloadActor(item));
    return bar;
  }

  blockCount() {
    return Math.ceil(this.items.length / kBlock);
  }

  estimate(index) {
    const cards = Math.min(kBlock, this.items.length - index * kBlock);
    return Math.ceil(cards / this.perRow) * this.estimatedRow;
  }

  offsetOf(index) {
    let top = 0;
    for (let i = 0; i < index; ++i) top += this.heights[i];
    return top;
  }

  // The list is on screen (or not, while the Text view is).
  show(on) {
    this.shown = on;
    if (on) this.build();
  }

  // A new cast's blocks wait for no turn of the one before.
  newCast() {
    this.lastTurn = null;
  }

  // The cast changed (or the width): heights for new blocks, and every
  // drawn block whose cards are no longer the ones drawn is drawn again.
  build() {
    if (!this.shown) return;
    const width = this.node.clientWidth;
    if (width !== this.listWidth) {
      this.listWidth = width;
      const cardWidth = parseFloat(getComputedStyle(this.node).getPropertyValue('--card-width')) || 340;
      this.perRow = Math.max(1, Math.floor((width + 12) / (cardWidth + 12)));
      this.measured = [];
      for (const [, block] of this.drawn) block.items = null;
    }
    const count = this.blockCount();
    this.heights.length = count;
    for (let i = 0; i < count; ++i) if (!this.measured[i] || this.heights[i] === undefined) this.heights[i] = this.estimate(i);
    this.measured.length = count;
    for (const [index, block] of this.drawn) {
      if (index >= count) this.drop(index, block);
    }
    this.place();
    this.showBlocks();
  }

  place() {
    let top = 0;
    const count = this.blockCount();
    for (let i = 0; i < count; ++i) {
      const block = this.drawn.get(i);
      if (block) block.node.style.top = `${top}px`;
      top += this.heights[i];
    }
    this.node.style.height = `${top}px`;
  }

  // Draws the blocks near the screen and drops those far from it.
  showBlocks() {
    if (!this.shown) return;
    const top = -this.node.getBoundingClientRect().top;
    const from = top - kMargin;
    const to = top + window.innerHeight + kMargin;
    const count = this.blockCount();
    let at = 0;
    const wanted = new Map();
    const whole = this.items.length <= kDrawnWhole;
    const focusBlock = this.pendingFocus ? Math.floor(this.pendingFocus.index / kBlock) : -1;
    for (let i = 0; i < count && (whole || at < to || i <= focusBlock); ++i) {
      if (whole || at + this.heights[i] > from || i === focusBlock) {
        wanted.set(i, i === focusBlock ? -1 : Math.max(0, top - (at + this.heights[i]), at - (top + window.innerHeight)));
      }
      at += this.heights[i];
    }
    for (const [index, block] of this.drawn) {
      if (!wanted.has(index) && !block.node.contains(document.activeElement)) this.drop(index, block);
    }
    for (const index of [...wanted.keys()].sort((a, b) => wanted.get(a) - wanted.get(b))) {
      const block = this.drawn.get(index);
      const items = this.items.slice(index * kBlock, (index + 1) * kBlock);
      if (block && block.items && sameItems(block.items, items) && block.marks === this.marksOf(items)
        && sameItems(block.gaps, this.gapsOf(index, items)) && block.ties === this.tiesOf(index, items)) {
        // What is drawn is the cast again: a draw still on its way is not.
        block.pending = null;
        this.relabel(block);
        this.focusPending(block);
        continue;
      }
      if (!block || !this.patch(index, block, items)) this.draw(index, items);
    }
  }

  // What stands after each card's sheet (its notes, which the card shows):
  // it changes with the item after it.
  gapsOf(index, items) {
    return items.map((item, i) => this.app.model.cardGap(index * kBlock + i));
  }

  // The kept marks of a block's cards, as one string to compare.
  marksOf(items) {
    return items.map((item) => (this.app.model.isKept(item) ? '1' : '0')).join('');
  }

  // Whether a block's cards show ties whom the cast must name.
  tiesWanted(index, items) {
    return items.some((item, i) => {
      if (item.sheet === undefined) return false;
      const facts = this.app.facts.get(this.app.model.cardText(index * kBlock + i));
      return Boolean(facts && list(facts.ties).length > 0);
    });
  }

  // Whom a block's cards' ties name, as one string to compare ('' for a
  // block without ties; '?' while the cast's ties are not here): a card is
  // drawn again when a tie of it comes to name another card, or nobody.
  tiesOf(index, items) {
    if (!this.tiesWanted(index, items)) return '';
    if (!this.app.castTies.has()) {
      this.askTies();
      return '?';
    }
    return items.map((item, i) => (this.app.castTies.of(index * kBlock + i) || []).map((tie) => tie.other).join(',')).join(';');
  }

  // Whom the ties name comes once the whole cast is read (a while, for a
  // large one): the cards are drawn with their ties' words meanwhile, and
  // again with the names as links.
  askTies() {
    const { cast } = this.app.model;
    if (this.tiesAsked === cast) return;
    this.tiesAsked = cast;
    this.app.castTies.fetch(cast).then(() => this.showSoon());
  }

  async draw(index, items) {
    let block = this.drawn.get(index);
    if (!block) {
      block = { node: element('div', { class: 'block', 'data-block': index }), items: null, pending: null };
      block.node.style.top = `${this.offsetOf(index)}px`;
      this.drawn.set(index, block);
      this.node.append(block.node);
    }
      // Already on its way: a run that grows asks again at each step.
    if (block.pending && sameItems(block.pending, items)) return;
    block.pending = items;
    await this.app.facts.fetch(items.map((item, i) => this.app.model.cardText(index * kBlock + i)));
    const release = await this.turn();
    if (this.drawn.get(index) !== block || block.pending !== items) {
      release(false);
      this.tellDrawn();
      return;
    }
    release(true);
    block.pending = null;
    const cards = items.map((item, i) => this.card(index * kBlock + i, item));
    const focused = focusedCommand(block.node);
    block.node.replaceChildren(...cards);
    block.items = items;
    block.marks = this.marksOf(items);
    block.gaps = this.gapsOf(index, items);
    block.ties = this.tiesOf(index, items);
    block.total = this.items.length;
    refocus(block.node, focused);
    this.focusPending(block);
    this.sizes.observe(block.node);
    document.body.dataset.cardsDrawn = String(Number(document.body.dataset.cardsDrawn || 0) + cards.length);
    this.tellDrawn();
  }

  // Whether every block near the screen shows the cast as it is (nothing
  // on its way): the page's settled mark waits for it.
  complete() {
    if (!this.shown) return true;
    if (this.showQueued) return false;
    for (const [, block] of this.drawn) if (block.pending) return false;
    return true;
  }

  tellDrawn() {
    if (this.app.drawn) this.app.drawn();
  }

  // Blocks are drawn one a frame, in the order asked: each frame lays out
  // one block's cards at most, so drawing many never holds the page up. A
  // turn gives back its release: a block drawn holds the next turn until
  // the next frame, one no longer wanted lets it go at once. (A tab out of
  // sight gets no frames; its turns come every tenth of a second.)
  turn() {
    let release;
    const done = new Promise((resolve) => { release = resolve; });
    const turn = this.lastTurn === null ? Promise.resolve(release)
      : this.lastTurn.then(() => new Promise((resolve) => setTimeout(() => resolve(release), 0)));
    const after = done.then((drew) => drew && new Promise((resolve) => {
      const timer = setTimeout(resolve, 100);
      requestAnimationFrame(() => {
        clearTimeout(timer);
        resolve();
      });
    })).then(() => {
      if (this.lastTurn === after) this.lastTurn = null;
    });
    this.lastTurn = after;
    return turn;
  }

  // A drawn block that changed in a card or two (a mark, a re-roll) gets
  // just those cards again, at once.
  patch(index, block, items) {
    if (!block.items || block.items.length !== items.length) return false;
    const marks = this.marksOf(items);
    const gaps = this.gapsOf(index, items);
    const ties = this.tiesOf(index, items);
    if (ties !== block.ties) return false;
    const changed = [];
    items.forEach((item, i) => {
      if (item !== block.items[i] || marks[i] !== block.marks[i] || gaps[i] !== block.gaps[i]) changed.push(i);
    });
    if (changed.length > 2 || changed.some((i) => items[i].sheet !== undefined && !this.app.facts.has(this.app.model.cardText(index * kBlock + i)))) {
      return false;
    }
    for (const i of changed) {
      const old = block.node.children[i];
      const focused = focusedCommand(old);
      const next = this.card(index * kBlock + i, items[i]);
      old.replaceWith(next);
      refocus(next, focused);
    }
    block.items = items;
    block.marks = marks;
    block.gaps = gaps;
    block.ties = ties;
    this.relabel(block);
    block.pending = null;
    this.focusPending(block);
    document.body.dataset.cardsDrawn = String(Number(document.body.dataset.cardsDrawn || 0) + changed.length);
    this.tellDrawn();
    return true;
  }

  relabel(block) {
    if (block.total === this.items.length) return;
    for (const node of block.node.children) node.setAttribute('aria-label', this.cardLabel(node.dataset.name, Number(node.dataset.index)));
    block.total = this.items.length;
  }

  drop(index, block) {
    this.sizes.unobserve(block.node);
    block.node.remove();
    this.drawn.delete(index);
  }

  // After a command the focus goes to the card that took the place (its
  // own command, when it has one), or to the list: never to the page.
  focusAt(index, command = null) {
    if (index < 0 || index >= this.items.length) {
      this.pendingFocus = null;
      this.node.focus({ preventScroll: true });
      return;
    }
    this.pendingFocus = { index, command };
    // Meanwhile the list holds it, so a key goes nowhere unexpected.
    if (!this.node.contains(document.activeElement)) this.node.focus({ preventScroll: true });
  }

  // Brings the card at `index` into view and gives it the focus (a tie's
  // name, a node of the map chose it).
  bringIntoView(index) {
    if (index < 0 || index >= this.items.length) return;
    this.pendingFocus = { index, command: null, reveal: true };
    this.showBlocks();
  }

  focusPending(block) {
    if (!this.pendingFocus) return;
    const { index, command, reveal } = this.pendingFocus;
    const card = block.node.querySelector(`.card[data-index="${index}"]`);
    if (!card) return;
    this.pendingFocus = null;
    const button = command && card.querySelector(`button[data-card-command="${command}"]:not(:disabled)`);
    (button || card).focus({ preventScroll: true });
    const box = card.getBoundingClientRect();
    if (reveal && (box.top < 0 || box.bottom > window.innerHeight)) {
      card.scrollIntoView({ block: box.height > window.innerHeight ? 'start' : 'center' });
    } else if (box.bottom < 0 || box.top > window.innerHeight) {
      card.scrollIntoView({ block: 'nearest' });
    }
    if (reveal) {
      for (const other of this.node.querySelectorAll('.card.sought')) other.classList.remove('sought');
      card.classList.add('sought');
    }
  }

  // Each drawn block's true height, as laid out; a block above the screen
  // that grows or shrinks moves the view with it, so what is on screen stays.
  resized(entries) {
    // Hidden (the Text view shown), a block is laid out at no height at all:
    // that is no measure of it.
    if (!this.shown) return;
    let changed = false;
    let shrank = false;
    let moved = 0;
    for (const entry of entries) {
      const index = Number(entry.target.dataset.block);
      const block = this.drawn.get(index);
      if (!block || block.node !== entry.target || !block.items) continue;
      const height = entry.borderBoxSize[0].blockSize + 12;
      this.measured[index] = true;
      if (block.items.length === kBlock) this.estimatedRow = height / Math.ceil(kBlock / this.perRow);
      const change = height - this.heights[index];
      if (change === 0) continue;
      this.heights[index] = height;
      changed = true;
      shrank = shrank || change < 0;
      if (entry.target.getBoundingClientRect().bottom < 0) moved += change;
    }
    if (!changed) return;
    this.place();
    if (moved !== 0) window.scrollBy(0, moved);
    if (shrank) this.showSoon();
  }

  showSoon() {
    if (this.showQueued) return;
    this.showQueued = true;
    requestAnimationFrame(() => {
      this.showQueued = false;
      this.showBlocks();
      this.tellDrawn();
    });
  }

  scrollToCard(index) {
    if (index === 0) {
      // Stacked below the options (a phone), the cast is shown; beside them
      // it is already in view.
      if (byId('cast').getBoundingClientRect().top > window.innerHeight * 0.6) byId('cast').scrollIntoView({ block: 'start' });
      return;
    }
    window.scrollTo(0, window.scrollY + this.node.getBoundingClientRect().top + this.offsetOf(Math.floor(index / kBlock)));
  }

  // Cards drawn while a run is made wait for it like the page's commands.
  busyChanged(on) {
    for (const button of this.node.querySelectorAll('button[data-waits-for-runs]')) button.disabled = on;
  }
}

// Cards drawn again keep the focus on the same command of the same card.
function focusedCommand(node) {
  if (!node.contains(document.activeElement)) return null;
  const card = document.activeElement.closest('.card');
  return { index: card ? card.dataset.index : null, command: document.activeElement.dataset.cardCommand || null };
}

function refocus(node, focused) {
  if (!focused || focused.index === null) return;
  const card = node.matches(`.card[data-index="${focused.index}"]`) ? node : node.querySelector(`.card[data-index="${focused.index}"]`);
  if (!card) return;
  const button = focused.command && card.querySelector(`button[data-card-command="${focused.command}"]`);
  (button || card).focus({ preventScroll: true });
}

function sameItems(a, b) {
  return a.length === b.length && a.every((item, i) => item === b[i]);
}
