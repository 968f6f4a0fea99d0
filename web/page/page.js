// The page: the window's options laid out for the screen it is on, the cast
// as cards (or as its sheet text), kept in the browser, with undo. Every
// caption, message and game rule comes from the core, which runs in a
// worker of its own (worker.js); this file wires controls, draws cards from
// the core's facts and keeps the history.
import { EditorState } from '@codemirror/state';
import { EditorView, keymap, drawSelection } from '@codemirror/view';
import { defaultKeymap, history as editorHistory, historyKeymap, undoDepth, redoDepth } from '@codemirror/commands';

const byId = (id) => document.getElementById(id);

function element(tag, attributes, text) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) {
    if (value !== undefined && value !== null && value !== false) node.setAttribute(name, value === true ? '' : value);
  }
  if (text !== undefined) node.textContent = text;
  return node;
}

// ---- The core, in its worker ----------------------------------------------

const core = (() => {
  const source = byId('npcgen-worker').textContent;
  const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  const waiting = new Map();
  let next = 1;
  worker.onmessage = (event) => {
    const { id, value, error, progress } = event.data;
    const call = waiting.get(id);
    if (!call) return;
    if (progress) {
      call.progress(progress);
      return;
    }
    waiting.delete(id);
    if (error !== undefined) call.reject(new Error(error));
    else call.resolve(value);
  };
  function ask(name, args, progress, transfer) {
    const id = next++;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject, progress });
      worker.postMessage({ id, call: name, args }, transfer || []);
    });
  }
  return new Proxy({}, {
    get: (target, name) => (...args) => {
      if (name === 'run') {
        const progress = args.pop();
        return ask('run', args, progress);
      }
      return ask(name, args);
    },
  });
})();

function wasmBytes() {
  const binary = atob(byId('npcgen-wasm').textContent.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// ---- The cast and its history ------------------------------------------------

// A cast: items, each {sheet} (a character's sheet as the core writes it)
// or {note, problem} (text that did not read as a sheet), with the options
// it was made with (null when unknown) and whether it is kept. `run` is the
// run that made it, while the cast is that run unchanged; `why` says why
// there is none ('nothing', 'added', 'edited', 'cards').
let texts;
let ends;
let cast = { items: [], run: null, why: 'nothing' };
const past = [];
const future = [];

function castText(items) {
  if (items.length === 0) return '';
  return items.map((item) => (item.sheet !== undefined ? item.sheet : item.note)).join(ends.between) + ends.last;
}

function castSize(state) {
  let size = 0;
  for (const item of state.items) size += (item.sheet || item.note).length;
  return size;
}

// The window's undo budget, from the core: the oldest steps go while the
// history is over it (its text counted as UTF-16, as the window counts it).
async function trimHistory() {
  let bytes = castSize(cast) * 2;
  for (const state of past) bytes += castSize(state) * 2;
  while (past.length > 0 && await core.undoOverBudget(past.length, bytes)) {
    bytes -= castSize(past.shift()) * 2;
  }
  updateCommands();
}

// A step that replaces the cast; `notice` offers its undo for a moment.
function step(next, notice) {
  past.push(cast);
  future.length = 0;
  cast = next;
  trimHistory();
  castChanged();
  if (notice) showNotice(notice);
}

function undo() {
  if (busy) return;
  if (editorDirty()) {
    readBackText().then(() => undo());
    return;
  }
  if (past.length === 0) return;
  future.push(cast);
  cast = past.pop();
  hideNotice();
  castChanged();
}

function redo() {
  if (busy || future.length === 0 || editorDirty()) return;
  past.push(cast);
  cast = future.pop();
  castChanged();
}

// Keep is a mark, not a step: it changes the cast in place.
function setKept(index, kept) {
  const items = cast.items.slice();
  items[index] = { ...items[index], kept };
  cast = { ...cast, items };
  castChanged({ keepView: true });
}

// ---- Controls ------------------------------------------------------------------

const controls = { level: 0, species: 0, type: 0 };
const optionButtons = { level: [], species: [], type: [] };
let countBox;
let minusButton;
let countHint;
let mostlyHumansBox;
let noShamansOrSavagesBox;
const buttons = {};

function command(name, caption, parent, action, attributes) {
  const button = element('button', { type: 'button', class: 'command', 'data-command': name, ...attributes }, caption);
  button.addEventListener('click', action);
  parent.append(button);
  buttons[name] = button;
  return button;
}

function optionFrame(control, caption, kind, options) {
  const box = element('fieldset', { class: 'frame options', 'data-control': control, 'data-kind': kind });
  box.append(element('legend', {}, caption));
  const group = element('div', { role: 'radiogroup', 'aria-label': caption, class: 'choices' });
  options.forEach((option, index) => {
    const button = element('button', {
      type: 'button', role: 'radio', class: 'option', 'data-control': option.control, 'aria-checked': 'false',
    }, option.caption);
    button.addEventListener('click', () => select(kind, index));
    group.append(button);
    optionButtons[kind].push(button);
  });
  // Arrows move the choice, as in any group of radio buttons; Enter
  // generates, as it does in the window.
  group.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      const index = optionButtons[kind].indexOf(event.target);
      if (index >= 0) select(kind, index);
      generate(false);
      return;
    }
    const move = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 }[event.key];
    if (!move) return;
    event.preventDefault();
    const next = (controls[kind] + move + options.length) % options.length;
    select(kind, next);
    optionButtons[kind][next].focus();
  });
  box.append(group);
  byId('option-frames').append(box);
}

function select(kind, index) {
  controls[kind] = index;
  optionButtons[kind].forEach((button, i) => {
    button.setAttribute('aria-checked', i === index ? 'true' : 'false');
    button.tabIndex = i === index ? 0 : -1;
  });
  foldSummary();
  saveSoon();
}

function foldSummary() {
  byId('fold-summary').textContent = 'Options: ' + [
    texts.species[controls.species].caption, texts.types[controls.type].caption, texts.levels[controls.level].caption,
  ].join(' \u00b7 ');
}

function checkBox(control, caption, parent) {
  const label = element('label', { class: 'check', 'data-control': control });
  const box = element('input', { type: 'checkbox' });
  label.append(box, element('span', {}, caption));
  parent.append(label);
  box.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      generate(false);
    }
  });
  box.addEventListener('change', saveSoon);
  return box;
}

function buildControls() {
  document.title = texts.title;
  byId('title').textContent = texts.title;
  const top = byId('top-commands');
  command('readMe', texts.readMe, top, openReadMe, { 'aria-haspopup': 'dialog' });

  const count = byId('count-panel');
  const frame = element('fieldset', { class: 'frame count-frame', 'data-control': 'Frame4' });
  frame.append(element('legend', { id: 'count-caption' }, texts.countFrame));
  const row = element('div', { class: 'count-row' });
  countBox = element('input', {
    type: 'text', inputmode: 'decimal', autocomplete: 'off', spellcheck: 'false', size: '6',
    'data-control': 'numberofcharacters', 'aria-labelledby': 'count-caption', 'aria-describedby': 'count-hint',
  });
  countBox.value = texts.firstCount;
  row.append(countBox);
  minusButton = command('minus', texts.minus, row, () => stepCount(-1),
    { 'data-control': 'Command3', 'aria-label': 'Remove one from the count' });
  minusButton.disabled = true;
  command('plus', texts.plus, row, () => stepCount(1), { 'data-control': 'Command2', 'aria-label': 'Add one to the count' });
  frame.append(row);
  noShamansOrSavagesBox = checkBox('nosavage', texts.noShamansOrSavages, frame);
  mostlyHumansBox = checkBox('mosthuman', texts.mostlyHumans, frame);
  countHint = element('p', { class: 'hint', id: 'count-hint', 'data-control': 'countHint', role: 'alert', hidden: true },
    texts.countHint);
  frame.append(countHint);
  count.append(frame);
  countBox.addEventListener('input', () => {
    countTextChanged();
    saveSoon();
  });
  countBox.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      generate(event.shiftKey);
    }
  });

  optionFrame('Frame1', texts.speciesFrame, 'species', texts.species);
  optionFrame('Frame2', texts.typeFrame, 'type', texts.types);
  optionFrame('Frame3', texts.experienceFrame, 'level', texts.levels);
  for (const kind of ['species', 'type', 'level']) select(kind, 0);

  const commands = byId('commands');
  const main = element('div', { class: 'main-commands', role: 'group', 'aria-label': 'Make and undo' });
  command('generate', texts.generate, main, () => generate(false),
    { 'data-control': 'Command1', class: 'command primary', title: 'Makes a new cast (Enter)' });
  command('add', 'Add', main, () => generate(true), { title: 'Adds a run after the cast (Shift+Enter)' });
  command('undo', 'Undo', main, undo, { 'aria-keyshortcuts': 'Control+Z', title: 'Undo (Ctrl+Z)' });
  command('redo', 'Redo', main, redo, { 'aria-keyshortcuts': 'Control+Shift+Z', title: 'Redo (Ctrl+Shift+Z)' });
  commands.append(main);

  const more = element('div', { class: 'more-commands', role: 'group', 'aria-label': 'Cast' });
  const views = element('div', { class: 'views', role: 'group', 'aria-label': 'View' });
  command('cardsView', 'Cards', views, () => showView('cards'), { 'aria-pressed': 'true' });
  command('textView', 'Text', views, () => showView('text'), { 'aria-pressed': 'false' });
  more.append(views);
  command('rerollRest', 'Re-roll the rest', more, rerollRest, { title: 'Re-rolls every card not kept' });
  command('saveAs', 'Save as\u2026', more, toggleSaveMenu, { 'aria-haspopup': 'menu', 'aria-expanded': 'false', 'aria-controls': 'save-menu' });
  command('copyLink', 'Copy link', more, copyLink);
  command('clear', texts.clearText, more, clearCast, { 'data-control': 'Command4' });
  commands.append(more);
  buildSaveMenu(more);

  byId('readme-title').textContent = texts.readMeTitle;
  const readMeText = byId('readme-text');
  for (const paragraph of texts.readMeParagraphs) {
    readMeText.append(element('p', { class: paragraph.bold ? 'bold' : '' }, paragraph.text));
  }
}

// ---- The count box ---------------------------------------------------------------

async function countTextChanged() {
  countHint.hidden = true;
  minusButton.disabled = await core.countIsOne(countBox.value);
}

function refuseCountText() {
  countHint.hidden = false;
  countBox.focus();
  countBox.select();
}

async function stepCount(by) {
  const stepped = await core.countStep(countBox.value, by);
  if (stepped.refusal !== undefined) {
    refuseCountText();
    return;
  }
  countBox.value = stepped.text;
  countHint.hidden = true;
  minusButton.disabled = await core.countIsOne(countBox.value);
  saveSoon();
}

// The controls set to a choice: {count, level, species, type,
// mostlyHumans, noShamansOrSavages}, as a link or a kept cast holds it.
async function showChoice(choice) {
  countBox.value = choice.count;
  minusButton.disabled = await core.countIsOne(choice.count);
  select('level', choice.level);
  select('species', choice.species);
  select('type', choice.type);
  mostlyHumansBox.checked = choice.mostlyHumans;
  noShamansOrSavagesBox.checked = choice.noShamansOrSavages;
}

function currentControls() {
  return {
    level: controls.level, species: controls.species, type: controls.type,
    mostlyHumans: mostlyHumansBox.checked, noShamansOrSavages: noShamansOrSavagesBox.checked,
  };
}

// ---- Generate, Add, Re-roll, Remove, Clear --------------------------------------

let busy = false;

function setBusy(on) {
  busy = on;
  document.body.classList.toggle('busy', on);
  byId('app').setAttribute('aria-busy', on ? 'true' : 'false');
  updateCommands();
  // Cards drawn while a run is made wait for it like the commands above.
  for (const button of document.querySelectorAll('#card-list button[data-waits-for-runs]')) button.disabled = on;
  if (!on) followAddress();
}

// Makes a run; its sheets come in steps, the first cards shown at once.
async function makeRun(seed, countText, chosen, onSheets) {
  const progress = byId('progress');
  let made = 0;
  const result = await core.run(seed, countText, chosen, ({ sheets, left, cards, large }) => {
    made += sheets.length;
    if (cards) sheets.forEach((sheet, i) => factsCache.set(sheet, cards[i]));
    // A run as large as the window shows its wait cursor for shows its progress.
    if (large) {
      progress.hidden = false;
      progress.max = made + left;
      progress.value = made;
      byId('status-text').textContent = `Making characters: ${made} of ${made + left}`;
    }
    onSheets(sheets);
  });
  progress.hidden = true;
  return result;
}

async function generate(add, seed = null) {
  if (busy) return;
  if (editorDirty()) await readBackText();
  const chosen = currentControls();
  const adding = add && cast.items.length > 0;
  setBusy(true);
  try {
    const before = cast;
    const items = adding ? before.items.slice() : [];
    let shown = false;
    const result = await makeRun(seed, countBox.value, chosen, (sheets) => {
      for (const sheet of sheets) items.push({ sheet, options: chosen, kept: false });
      if (!shown) {
        // The first cards at once; the rest join the same step as they come.
        shown = true;
        step({ items, run: null, why: adding ? 'added' : 'nothing' },
          before.items.length > 0 && !adding ? `Replaced ${before.items.length} characters.` : null);
        if (view === 'cards') scrollToCard(adding ? before.items.length : 0);
      } else {
        castChanged({ keepView: true, growing: true });
      }
    });
    if (result.refusal !== undefined) {
      refuseCountText();
      return;
    }
    countHint.hidden = true;
    cast.run = adding ? null : { seed: result.seed, count: result.count, controls: chosen };
    cast.why = adding ? 'added' : null;
  } finally {
    setBusy(false);
    castChanged({ keepView: true });
  }
}

async function oneCharacter(options) {
  let made;
  await makeRun(null, '1', options, (sheets) => { made = sheets[0]; });
  return made;
}

function nameOf(item) {
  const facts = factsCache.get(item.sheet);
  return facts ? facts.name : 'the character';
}

async function reroll(index) {
  if (busy) return;
  const item = cast.items[index];
  setBusy(true);
  try {
    const options = item.options || currentControls();
    const sheet = await oneCharacter(options);
    const items = cast.items.slice();
    items[index] = { sheet, options, kept: item.kept };
    step({ items, run: null, why: 'cards' }, `Re-rolled ${nameOf(item)}.`);
  } finally {
    setBusy(false);
  }
}

async function rerollRest() {
  if (busy || cast.items.length === 0) return;
  if (editorDirty()) await readBackText();
  setBusy(true);
  try {
    const items = cast.items.slice();
    let changed = 0;
    for (let i = 0; i < items.length; ++i) {
      if (items[i].kept || items[i].sheet === undefined) continue;
      const options = items[i].options || currentControls();
      items[i] = { sheet: await oneCharacter(options), options, kept: false };
      ++changed;
    }
    if (changed > 0) step({ items, run: null, why: 'cards' }, `Re-rolled ${changed} characters.`);
  } finally {
    setBusy(false);
  }
}

function removeItem(index) {
  const item = cast.items[index];
  const items = cast.items.slice();
  items.splice(index, 1);
  step({ items, run: null, why: items.length === 0 ? 'nothing' : 'cards' },
    `Removed ${item.sheet !== undefined ? nameOf(item) : 'a note'}.`);
}

async function clearCast() {
  if (editorDirty()) await readBackText();
  if (cast.items.length === 0) return;
  step({ items: [], run: null, why: 'nothing' }, `Cleared ${cast.items.length} characters.`);
}

// ---- Notices ---------------------------------------------------------------------

let noticeTimer = 0;
function showNotice(text) {
  byId('notice-text').textContent = text;
  byId('notice').hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(hideNotice, 8000);
}
function hideNotice() {
  byId('notice').hidden = true;
}
byId('notice-undo').addEventListener('click', () => {
  hideNotice();
  undo();
});

// ---- The cards ---------------------------------------------------------------------

// Facts by sheet text, from the core; a card is drawn once its facts are here.
const factsCache = new Map();
const kCacheSize = 4000;

async function factsFor(items) {
  const missing = [...new Set(items.filter((item) => item.sheet !== undefined && !factsCache.has(item.sheet))
    .map((item) => item.sheet))];
  if (missing.length > 0) {
    const facts = await core.cards(missing);
    if (factsCache.size + missing.length > kCacheSize) factsCache.clear();
    missing.forEach((sheet, i) => factsCache.set(sheet, facts[i]));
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

// A card's face: the core's facts, its words the sheet's own.
function cardFace(facts, headingLevel) {
  const face = document.createDocumentFragment();
  const header = element('header');
  header.append(element(`h${headingLevel}`, { class: 'name' }, facts.name));
  header.append(element('p', { class: 'kind' }, [facts.species, facts.type, facts.sex].filter(Boolean).join(' \u00b7 ')));
  face.append(header);
  const attributes = element('div', { class: 'attributes' });
  for (const attribute of facts.attributes) {
    const box = element('section', { class: 'attribute' });
    const title = element('p', { class: 'attribute-name' });
    title.append(element('span', {}, attribute.name), document.createTextNode(' '), element('span', { class: 'dice' }, attribute.dice));
    box.append(title);
    if (attribute.skills.length > 0) box.append(skillList(attribute.skills));
    attributes.append(box);
  }
  face.append(attributes);
  if (facts.otherSkills.length > 0) {
    const box = element('section', { class: 'other-skills' });
    box.append(skillList(facts.otherSkills));
    face.append(box);
  }
  const gear = element('div', { class: 'equipment' });
  if (facts.weapons.length > 0) gear.append(labelled('Weapons:', facts.weapons.join(', '), 'weapons'));
  if (facts.armour.length > 0) gear.append(labelled('Armour:', facts.armour.join(', '), 'armour'));
  if (facts.gear.length > 0) gear.append(labelled('Gear:', facts.gear.join(', '), 'gear'));
  if (facts.money.trim()) gear.append(labelled('Money:', facts.money.trim(), 'money'));
  face.append(gear);
  for (const line of facts.lines) face.append(labelled(line.label, line.value));
  return face;
}

function noteFace(item, headingLevel) {
  const face = document.createDocumentFragment();
  face.append(element(`h${headingLevel}`, { class: 'name' }, 'Note'));
  face.append(element('p', { class: 'problem' }, `Not read as a sheet: ${item.problem}`));
  face.append(element('pre', { class: 'note-text' }, item.note));
  return face;
}

function cardCommands(index, item, name) {
  const bar = element('div', { class: 'card-commands', role: 'group', 'aria-label': name });
  const add = (caption, label, action, extra) => {
    const button = element('button', { type: 'button', class: 'command', 'aria-label': label, ...extra }, caption);
    button.addEventListener('click', action);
    bar.append(button);
  };
  if (item.sheet !== undefined) {
    add('Re-roll', `Re-roll ${name}`, () => reroll(index), { disabled: busy, 'data-waits-for-runs': true });
    add('Keep', `Keep ${name}`, () => setKept(index, !item.kept), { 'aria-pressed': item.kept ? 'true' : 'false' });
  }
  add('Remove', `Remove ${name}`, () => removeItem(index), { disabled: busy, 'data-waits-for-runs': true });
  add('Copy', `Copy the sheet of ${name}`, () => copyText(item.sheet !== undefined ? item.sheet : item.note, name));
  if (item.sheet !== undefined) add('Download actor', `Download actor of ${name}`, () => downloadActor(item));
  return bar;
}

function cardLabel(name, index) {
  return `${name}, ${index + 1} of ${cast.items.length}`;
}

function card(index, item) {
  const facts = item.sheet !== undefined ? factsCache.get(item.sheet) : null;
  const name = facts ? facts.name : item.sheet !== undefined ? 'Character' : 'Note';
  const box = element('article', {
    class: 'card' + (item.kept ? ' kept' : '') + (item.note !== undefined ? ' note' : ''),
    'data-index': index, 'data-name': name, 'aria-label': cardLabel(name, index),
  });
  if (facts) box.append(cardFace(facts, 3));
  else if (item.note !== undefined) box.append(noteFace(item, 3));
  else box.append(element('pre', { class: 'note-text' }, item.sheet));
  box.append(cardCommands(index, item, name));
  return box;
}

// The list draws only the blocks of cards near the screen, each placed at
// its offset in a list as tall as all of them; a block not drawn counts
// with the height it had when drawn, or an estimate.
const kBlock = 8;
const kMargin = 1200;
// A cast this small is drawn whole, so that the browser's own find sees
// every card.
const kDrawnWhole = 48;
let heights = [];          // each block's height, measured or estimated
let measured = [];         // whether it was measured at its width
const drawnBlocks = new Map();  // block index -> {node, items}
let estimatedRow = 420;
let perRow = 1;
let listWidth = 0;

function blockCount() {
  return Math.ceil(cast.items.length / kBlock);
}

function estimate(index) {
  const cards = Math.min(kBlock, cast.items.length - index * kBlock);
  return Math.ceil(cards / perRow) * estimatedRow;
}

function offsetOf(index) {
  let top = 0;
  for (let i = 0; i < index; ++i) top += heights[i];
  return top;
}

// The cast changed (or the width): heights for new blocks, and every drawn
// block whose cards are no longer the ones drawn is drawn again.
function buildBlocks() {
  const list = byId('card-list');
  const width = list.clientWidth;
  if (width !== listWidth) {
    listWidth = width;
    const cardWidth = parseFloat(getComputedStyle(list).getPropertyValue('--card-width')) || 340;
    perRow = Math.max(1, Math.floor((width + 12) / (cardWidth + 12)));
    measured = [];
    for (const [, block] of drawnBlocks) block.items = null;
  }
  const count = blockCount();
  heights.length = count;
  for (let i = 0; i < count; ++i) if (!measured[i] || heights[i] === undefined) heights[i] = estimate(i);
  measured.length = count;
  for (const [index, block] of drawnBlocks) {
    if (index >= count) dropBlock(index, block);
  }
  placeBlocks();
  showBlocks();
}

function placeBlocks() {
  let top = 0;
  const count = blockCount();
  for (let i = 0; i < count; ++i) {
    const block = drawnBlocks.get(i);
    if (block) block.node.style.top = `${top}px`;
    top += heights[i];
  }
  byId('card-list').style.height = `${top}px`;
}

// Draws the blocks near the screen and drops those far from it.
function showBlocks() {
  if (view !== 'cards') return;
  const list = byId('card-list');
  const top = -list.getBoundingClientRect().top;
  const from = top - kMargin;
  const to = top + window.innerHeight + kMargin;
  const count = blockCount();
  let at = 0;
  // Each block near the screen, with how far it is from it: those on
  // screen are drawn first.
  const wanted = new Map();
  const whole = cast.items.length <= kDrawnWhole;
  for (let i = 0; i < count && (whole || at < to); ++i) {
    if (whole || at + heights[i] > from) wanted.set(i, Math.max(0, top - (at + heights[i]), at - (top + window.innerHeight)));
    at += heights[i];
  }
  for (const [index, block] of drawnBlocks) {
    if (!wanted.has(index) && !block.node.contains(document.activeElement)) dropBlock(index, block);
  }
  for (const index of [...wanted.keys()].sort((a, b) => wanted.get(a) - wanted.get(b))) {
    const block = drawnBlocks.get(index);
    const items = cast.items.slice(index * kBlock, (index + 1) * kBlock);
    if (block && block.items && sameItems(block.items, items)) {
      // Its cards are the same, but the cast around them may have grown or
      // shrunk: their labels say "n of" the whole cast.
      relabel(block);
      continue;
    }
    if (!block || !patchBlock(index, block, items)) drawBlock(index, items);
  }
}

async function drawBlock(index, items) {
  let block = drawnBlocks.get(index);
  if (!block) {
    block = { node: element('div', { class: 'block', 'data-block': index }), items: null, pending: null };
    block.node.style.top = `${offsetOf(index)}px`;
    drawnBlocks.set(index, block);
    byId('card-list').append(block.node);
  }
  // Already on its way: a run that grows asks again at each step.
  if (block.pending && sameItems(block.pending, items)) return;
  block.pending = items;
  await factsFor(items);
  const release = await drawTurn();
  if (drawnBlocks.get(index) !== block || block.pending !== items) {
    release(false);
    return;
  }
  release(true);
  block.pending = null;
  const cards = items.map((item, i) => card(index * kBlock + i, item));
  const focused = focusedLabel(block.node);
  block.node.replaceChildren(...cards);
  block.items = items;
  block.total = cast.items.length;
  refocus(block.node, focused);
  // Its height is learnt when the browser lays it out (blockSizes), not
  // asked for here: asking would lay out the page in this task.
  blockSizes.observe(block.node);
  document.body.dataset.cardsDrawn = String(Number(document.body.dataset.cardsDrawn || 0) + cards.length);
}

// Blocks are drawn one a frame, in the order asked: each frame lays out
// one block's cards at most, so drawing many never holds the page up. With
// no turn waiting, a block is drawn at once. A turn gives back its release:
// a block drawn holds the next turn until the next frame, one no longer
// wanted lets it go at once. (A tab out of sight gets no frames; its turns
// come every tenth of a second.)
let lastTurn = null;
function drawTurn() {
  let release;
  const done = new Promise((resolve) => { release = resolve; });
  const turn = lastTurn === null ? Promise.resolve(release)
    : lastTurn.then(() => new Promise((resolve) => setTimeout(() => resolve(release), 0)));
  const after = done.then((drew) => drew && new Promise((resolve) => {
    const timer = setTimeout(resolve, 100);
    requestAnimationFrame(() => {
      clearTimeout(timer);
      resolve();
    });
  })).then(() => {
    if (lastTurn === after) lastTurn = null;
  });
  lastTurn = after;
  return turn;
}

// A drawn block that changed in a card or two (a mark, a re-roll) gets
// just those cards again, at once.
function patchBlock(index, block, items) {
  if (!block.items || block.items.length !== items.length) return false;
  const changed = [];
  items.forEach((item, i) => {
    if (item !== block.items[i]) changed.push(i);
  });
  if (changed.length > 2 || changed.some((i) => items[i].sheet !== undefined && !factsCache.has(items[i].sheet))) {
    return false;
  }
  for (const i of changed) {
    const old = block.node.children[i];
    const focused = focusedLabel(old);
    const next = card(index * kBlock + i, items[i]);
    old.replaceWith(next);
    refocus(next, focused);
  }
  block.items = items;
  relabel(block);
  block.pending = null;
  document.body.dataset.cardsDrawn = String(Number(document.body.dataset.cardsDrawn || 0) + changed.length);
  return true;
}

// Cards drawn again keep the focus on the same command: a button is known
// by its label ("Keep Ana Tor").
function focusedLabel(node) {
  return node.contains(document.activeElement) ? document.activeElement.getAttribute('aria-label') : null;
}

function refocus(node, label) {
  if (!label) return;
  const again = [...node.querySelectorAll('button')].find((button) => button.getAttribute('aria-label') === label);
  if (again) again.focus({ preventScroll: true });
}

function relabel(block) {
  if (block.total === cast.items.length) return;
  for (const node of block.node.children) node.setAttribute('aria-label', cardLabel(node.dataset.name, Number(node.dataset.index)));
  block.total = cast.items.length;
}

function sameItems(a, b) {
  return a.length === b.length && a.every((item, i) => item === b[i]);
}

function dropBlock(index, block) {
  blockSizes.unobserve(block.node);
  block.node.remove();
  drawnBlocks.delete(index);
}

// Each drawn block's true height, as laid out; a block above the screen
// that grows or shrinks moves the view with it, so what is on screen stays.
const blockSizes = new ResizeObserver((entries) => {
  let changed = false;
  let shrank = false;
  let moved = 0;
  for (const entry of entries) {
    const index = Number(entry.target.dataset.block);
    const block = drawnBlocks.get(index);
    if (!block || block.node !== entry.target || !block.items) continue;
    const height = entry.borderBoxSize[0].blockSize + 12;
    measured[index] = true;
    if (block.items.length === kBlock) estimatedRow = height / Math.ceil(kBlock / perRow);
    const change = height - heights[index];
    if (change === 0) continue;
    heights[index] = height;
    changed = true;
    shrank = shrank || change < 0;
    if (entry.target.getBoundingClientRect().bottom < 0) moved += change;
  }
  if (!changed) return;
  placeBlocks();
  if (moved !== 0) window.scrollBy(0, moved);
  // Room left by a block that shrank may bring more blocks near the screen.
  if (shrank) showSoon();
});

let showQueued = false;
function showSoon() {
  if (showQueued) return;
  showQueued = true;
  requestAnimationFrame(() => {
    showQueued = false;
    showBlocks();
  });
}
window.addEventListener('scroll', showSoon, { passive: true });

function scrollToCard(index) {
  if (index === 0) {
    // Stacked below the options (a phone), the cast is shown; beside them
    // it is already in view.
    if (byId('cast').getBoundingClientRect().top > window.innerHeight * 0.6) byId('cast').scrollIntoView({ block: 'start' });
    return;
  }
  const list = byId('card-list');
  window.scrollTo(0, window.scrollY + list.getBoundingClientRect().top + offsetOf(Math.floor(index / kBlock)));
}

// ---- The views ------------------------------------------------------------------------

let view = 'cards';
let editor = null;
let editorCast = null;   // the cast the editor was filled from
let editorChanged = false;

function editorDirty() {
  return view === 'text' && editor !== null && editorChanged;
}

function makeEditor(text) {
  const state = EditorState.create({
    doc: text,
    extensions: [
      editorHistory(),
      drawSelection(),
      keymap.of([...defaultKeymap, ...historyKeymap]),
      EditorView.lineWrapping,
      EditorView.contentAttributes.of({ 'aria-label': 'Character sheets', 'aria-multiline': 'true', tabindex: '0' }),
      EditorView.updateListener.of((update) => {
        if (update.docChanged) {
          editorChanged = true;
          cast.why = 'edited';
          updateCommands();
        }
      }),
    ],
  });
  return state;
}

function fillEditor() {
  const text = castText(cast.items);
  if (!editor) {
    editor = new EditorView({ state: makeEditor(text), parent: byId('text-view') });
    // Where scripts (a test, an extension) find the editor from the page.
    byId('text-view').editorView = editor;
  } else {
    editor.setState(makeEditor(text));
  }
  editorCast = cast;
  editorChanged = false;
}

// The Text view's edits, read back into the cast as one step.
async function readBackText() {
  if (!editorDirty()) return;
  const text = editor.state.doc.toString();
  editorChanged = false;
  const read = text.trim() === '' ? { items: [] } : await core.readCast(text);
  if (read.failure !== undefined) {
    // Nothing could be read (too large, say): the text stays a note, whole.
    read.items = [{ note: text, problem: read.failure }];
  }
  // Each card that is still there keeps its options and its mark.
  const known = new Map();
  for (const item of editorCast.items) if (item.sheet !== undefined) known.set(item.sheet, item);
  const items = read.items.map((item) => {
    if (item.sheet === undefined) return { note: item.note, problem: item.problem, options: null, kept: false };
    const was = known.get(item.sheet);
    return { sheet: item.sheet, options: was ? was.options : null, kept: was ? was.kept : false };
  });
  past.push(editorCast);
  future.length = 0;
  cast = { items, run: null, why: items.length === 0 ? 'nothing' : 'edited' };
  trimHistory();
  editorCast = cast;
  castChanged({ keepEditor: true });
  showNotice('Read the edited text back into cards.');
}

async function showView(which) {
  if (which === view) return;
  if (which === 'cards') await readBackText();
  view = which;
  byId('cards-view').hidden = which !== 'cards';
  byId('text-view').hidden = which !== 'text';
  buttons.cardsView.setAttribute('aria-pressed', which === 'cards' ? 'true' : 'false');
  buttons.textView.setAttribute('aria-pressed', which === 'text' ? 'true' : 'false');
  if (which === 'text') {
    if (editorCast !== cast) fillEditor();
    editor.focus();
  } else {
    buildBlocks();
  }
  document.body.dataset.view = which;
  saveSoon();
}

// ---- Drawing the cast ---------------------------------------------------------------------

let printStale = true;

function castChanged({ keepEditor = false, growing = false } = {}) {
  const count = cast.items.length;
  const notes = cast.items.filter((item) => item.note !== undefined).length;
  if (!busy || !growing) {
    byId('status-text').textContent = count === 0 ? '' : `${count - notes} characters` + (notes ? `, ${notes} notes` : '')
      + (cast.items.some((item) => item.kept) ? `, ${cast.items.filter((item) => item.kept).length} kept` : '');
  }
  byId('empty').hidden = count > 0;
  // A new cast's blocks wait for no turn of the one before.
  if (!growing) lastTurn = null;
  if (view === 'cards') buildBlocks();
  else if (!keepEditor && editorCast !== cast) fillEditor();
  printStale = true;
  updateCommands();
  followAddress();
  if (!growing) saveSoon();
}

function updateCommands() {
  if (!buttons.undo) return;
  buttons.undo.disabled = busy || (past.length === 0 && !editorDirty());
  buttons.redo.disabled = busy || future.length === 0 || editorDirty();
  buttons.generate.disabled = busy;
  buttons.add.disabled = busy;
  buttons.rerollRest.disabled = busy || cast.items.length === 0;
  buttons.clear.disabled = busy;
}

document.addEventListener('keydown', (event) => {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const key = event.key.toLowerCase();
  if (key !== 'z' && key !== 'y') return;
  // The count box and the editor's own typing keep their own undo.
  if (event.target === countBox) return;
  if (editor && editor.contentDOM.contains(event.target)) {
    const wantsRedo = key === 'y' || event.shiftKey;
    if (wantsRedo ? redoDepth(editor.state) > 0 : undoDepth(editor.state) > 0) return;
  }
  event.preventDefault();
  if (key === 'y' || event.shiftKey) redo();
  else undo();
});

// ---- Read me and messages ----------------------------------------------------------------

function openReadMe() {
  const dialog = byId('readme');
  if (!dialog.open) dialog.showModal();
  byId('readme-close').focus();
}
byId('readme-close').addEventListener('click', () => byId('readme').close());

// Shows a message with the lines that explain it; with goOn, offers to go
// on and resolves true when the user does.
function message(text, lines, goOn) {
  const dialog = byId('message');
  byId('message-text').textContent = text;
  const list = byId('message-lines');
  list.replaceChildren(...(lines || []).map((line) => element('li', {}, line)));
  list.hidden = !lines || lines.length === 0;
  const go = byId('message-go');
  go.hidden = !goOn;
  go.textContent = goOn || '';
  byId('message-cancel').textContent = goOn ? 'Cancel' : 'Close';
  return new Promise((resolve) => {
    const done = (answer) => () => {
      go.onclick = null;
      byId('message-cancel').onclick = null;
      dialog.close();
      resolve(answer);
    };
    go.onclick = done(true);
    byId('message-cancel').onclick = done(false);
    dialog.showModal();
    (goOn ? go : byId('message-cancel')).focus();
  });
}

// ---- Leaving the page: downloads, copies, print -----------------------------------------

// The core's formats that are files (a format of a file per character
// downloads as a zip; one written as a folder of its own, the Foundry
// module, has no extension and is not offered), then the print cards.
function saveKinds() {
  const files = texts.formats.filter((format) => format.filePerCharacter || format.extension !== '');
  const kinds = files.map((format) => ({
    kind: format.name,
    caption: format.caption + ' (' + (format.filePerCharacter ? '.zip' : format.extension) + ')',
  }));
  kinds.push({ kind: 'cards', caption: 'Print cards\u2026' });
  return kinds;
}

function buildSaveMenu(parent) {
  const holder = element('div', { class: 'menu-holder' });
  buttons.saveAs.replaceWith(holder);
  holder.append(buttons.saveAs);
  const menu = element('div', { id: 'save-menu', role: 'menu', 'aria-label': 'Save as', hidden: true });
  for (const { kind, caption } of saveKinds()) {
    const item = element('button', { type: 'button', role: 'menuitem', tabindex: '-1', 'data-save': kind }, caption);
    item.addEventListener('click', () => {
      closeSaveMenu(true);
      save(kind);
    });
    menu.append(item);
  }
  holder.append(menu);
  menu.addEventListener('keydown', (event) => {
    const items = [...menu.querySelectorAll('[role=menuitem]')];
    const at = items.indexOf(document.activeElement);
    const move = { ArrowDown: 1, ArrowUp: -1, Home: -Infinity, End: Infinity }[event.key];
    if (move !== undefined) {
      event.preventDefault();
      const next = move === -Infinity ? 0 : move === Infinity ? items.length - 1 : (at + move + items.length) % items.length;
      items[next].focus();
    } else if (event.key === 'Escape' || event.key === 'Tab') {
      if (event.key === 'Escape') event.preventDefault();
      closeSaveMenu(event.key === 'Escape');
    }
  });
  document.addEventListener('click', (event) => {
    if (!menu.hidden && !event.target.closest('.menu-holder')) closeSaveMenu(false);
  });
  void parent;
}

function closeSaveMenu(refocus) {
  byId('save-menu').hidden = true;
  buttons.saveAs.setAttribute('aria-expanded', 'false');
  if (refocus) buttons.saveAs.focus();
}

function toggleSaveMenu() {
  const menu = byId('save-menu');
  if (!menu.hidden) {
    closeSaveMenu(true);
    return;
  }
  menu.hidden = false;
  buttons.saveAs.setAttribute('aria-expanded', 'true');
  menu.querySelector('[role=menuitem]').focus();
}
document.addEventListener('keydown', (event) => {
  if (event.target === buttons.saveAs && event.key === 'ArrowDown' && byId('save-menu').hidden) {
    event.preventDefault();
    toggleSaveMenu();
  }
});

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = element('a', { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

async function currentText() {
  if (editorDirty()) return editor.state.doc.toString();
  return castText(cast.items);
}

async function save(kind) {
  if (kind === 'cards') {
    await preparePrint();
    window.print();
    return;
  }
  const format = texts.formats.find((known) => known.name === kind);
  const exported = await core.exportText(await currentText(), kind);
  if (exported.failure !== undefined) {
    await message(exported.failure);
    return;
  }
  if (exported.unread.length > 0) {
    const goOn = await message(format.keepsUnreadParts
      ? 'Some of the text cannot be read as character sheets. The file keeps these parts as they are, '
        + 'marked as not read:'
      : 'Some of the text cannot be read as character sheets. These parts are left out:',
    exported.unread, format.keepsUnreadParts ? 'Save' : 'Save the rest');
    if (!goOn) return;
  }
  if (format.filePerCharacter) {
    const entries = {};
    for (const file of exported.files) entries[file.name] = file.bytes;
    download('npcgen-actors.zip', fflate.zipSync(entries, { level: 6 }), 'application/zip');
    return;
  }
  const [file] = exported.files;
  download(file.name, file.bytes, format.mediaType);
}

async function downloadActor(item) {
  const perCharacter = texts.formats.find((format) => format.filePerCharacter);
  const exported = await core.exportText(castText([item]), perCharacter.name);
  if (exported.failure !== undefined || exported.files.length !== 1) {
    await message(exported.failure || 'This card cannot be written as an actor.');
    return;
  }
  const [file] = exported.files;
  download(file.name, file.bytes, perCharacter.mediaType);
}

async function copyText(text, name) {
  try {
    await navigator.clipboard.writeText(text.replaceAll('\r\n', '\n'));
    showNotice(`Copied the sheet of ${name}.`);
  } catch (error) {
    await message(`The browser did not let the page copy (${error.name}). The sheet is in the Text view.`);
  }
}

// Print: every card of the current cast, drawn for paper just before the
// browser prints, whichever view is on screen.
async function preparePrint() {
  // Edits not yet read back are part of the cast to print.
  if (editorDirty()) await readBackText();
  const items = cast.items;
  for (let i = 0; i < items.length && items.length <= kCacheSize; i += 500) await factsFor(items.slice(i, i + 500));
  drawPrint();
}

function drawPrint() {
  const sheet = byId('print');
  const cards = cast.items.map((item, index) => {
    const facts = item.sheet !== undefined ? factsCache.get(item.sheet) : null;
    const box = element('article', { class: 'card' + (item.note !== undefined ? ' note' : ''), 'data-index': index });
    if (facts) box.append(cardFace(facts, 2));
    else if (item.note !== undefined) box.append(noteFace(item, 2));
    else box.append(element('pre', { class: 'note-text' }, item.sheet));
    return box;
  });
  sheet.replaceChildren(...cards);
  printStale = false;
}
window.addEventListener('beforeprint', () => {
  if (printStale) drawPrint();
});
// The browser's Ctrl+P gets the cards' facts first; a print asked for by
// other means draws what is known at once.
document.addEventListener('keydown', (event) => {
  if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'p') {
    event.preventDefault();
    preparePrint().then(() => window.print());
  }
});

// ---- Links --------------------------------------------------------------------------------

function runSearch(run) {
  const parameters = new URLSearchParams();
  parameters.set('seed', run.seed);
  parameters.set('count', String(run.count));
  parameters.set('level', texts.levels[run.controls.level].link);
  parameters.set('species', texts.species[run.controls.species].link);
  parameters.set('type', texts.types[run.controls.type].link);
  if (run.controls.mostlyHumans) parameters.set('mostly-humans', '1');
  if (run.controls.noShamansOrSavages) parameters.set('no-shamans-or-savages', '1');
  return '?' + parameters.toString();
}

function runLink(run) {
  const address = new URL(location.href);
  address.search = runSearch(run);
  address.hash = '';
  return address.href;
}

// The address names the run on screen, so a reload or a bookmark gives it.
function followAddress() {
  if (busy || !started) return;
  const address = new URL(location.href);
  const search = cast.run ? runSearch(cast.run) : '';
  if (address.search === search) return;
  address.search = search;
  history.replaceState(null, '', address.href);
}

const noLinkReasons = {
  nothing: 'There is no run on screen to link to.',
  added: 'The cast holds more than one run: a link gives one run, as it was made.',
  edited: 'The cast was edited since the run was made: a link gives the run as it was made. '
    + 'Download the sheets to share the cast as it is.',
  cards: 'Cards were re-rolled or removed since the run was made: a link gives the run as it was made. '
    + 'Download the sheets to share the cast as it is.',
};

let linksShown = 0;
async function copyLink() {
  const why = cast.run ? (editorDirty() ? 'edited' : null) : cast.why || 'nothing';
  const note = byId('link-note');
  const field = byId('link-field');
  byId('link-download').hidden = why !== 'edited' && why !== 'cards' && why !== 'added';
  if (why) {
    byId('link-text').textContent = noLinkReasons[why];
    field.hidden = true;
    note.hidden = false;
    byId(byId('link-download').hidden ? 'link-close' : 'link-download').focus();
  } else {
    const link = runLink(cast.run);
    field.value = link;
    field.hidden = false;
    let copied = false;
    try {
      await navigator.clipboard.writeText(link);
      copied = true;
    } catch {
      copied = false;  // no clipboard here (permission, or none): the field still has it
    }
    const local = location.protocol === 'file:'
      ? ' It opens this run from this file, on this computer only: to share the run, share the page file with it.' : '';
    byId('link-text').textContent = (copied ? 'Link copied.' : 'The link to this run:') + local;
    note.hidden = false;
    field.focus();
    field.select();
  }
  note.dataset.shown = String(++linksShown);
}
byId('link-close').addEventListener('click', () => { byId('link-note').hidden = true; });
byId('link-download').addEventListener('click', () => {
  byId('link-note').hidden = true;
  save(texts.formats[0].name);
});

// The run the page's address names: its options set and the run made
// (unless the kept cast is that very run). A refused address says why.
const openedAt = location.search;
async function openAddress(restored) {
  const pairs = [...new URLSearchParams(openedAt).entries()];
  if (pairs.length === 0) return;
  const read = await core.readAddress(pairs);
  if (read.refusal !== undefined) {
    message('This address names no run the generator can make: ' + read.refusal);
    return;
  }
  const { run } = read;
  await showChoice(run);
  // A reload of a page whose address follows its run: the kept cast is that
  // run, with its marks, and stays.
  const named = { seed: run.seed, count: run.count, controls: currentControls() };
  if (restored && restored.run && run.seed !== null && runSearch(restored.run) === runSearch(named)) return;
  await generate(false, run.seed);
}

// ---- Kept in the browser --------------------------------------------------------------------

// The cast, the options and the kept marks in IndexedDB (written by the
// worker, so a large cast never holds the page up), saved a moment
// after each change. Each save has a number; a tab saves over only the
// save it knows, so two tabs never overwrite each other's cast unasked.
let knownSave = 0;
let saveTimer = 0;
let started = false;
let storage = true;

function packed() {
  const optionsList = [];
  const optionsIndex = new Map();
  const options = new Int32Array(cast.items.length);
  cast.items.forEach((item, i) => {
    if (!item.options) {
      options[i] = -1;
      return;
    }
    // A run's characters share one options value: one entry for them all.
    let index = optionsIndex.get(item.options);
    if (index === undefined) {
      index = optionsList.length;
      optionsIndex.set(item.options, index);
      optionsList.push(item.options);
    }
    options[i] = index;
  });
  return {
    texts: cast.items.map((item) => (item.sheet !== undefined ? item.sheet : item.note)),
    kinds: cast.items.map((item) => (item.sheet !== undefined ? 's' : 'n')).join(''),
    problems: cast.items.filter((item) => item.note !== undefined).map((item) => item.problem),
    kept: cast.items.flatMap((item, i) => (item.kept ? [i] : [])),
    optionsList, options,
    run: cast.run, why: cast.why,
    controls: { ...currentControls(), count: countBox.value },
    view,
  };
}

function unpacked(saved) {
  const texts = saved.texts;
  const kept = new Set(saved.kept);
  let note = 0;
  const items = texts.map((text, i) => {
    const options = saved.options[i] >= 0 ? saved.optionsList[saved.options[i]] : null;
    if (saved.kinds[i] === 's') return { sheet: text, options, kept: kept.has(i) };
    return { note: text, problem: saved.problems[note++], options, kept: kept.has(i) };
  });
  return { items, run: saved.run, why: saved.why };
}

function saveSoon() {
  if (!started || !storage) return;
  clearTimeout(saveTimer);
  // Marked while a change waits to be kept, so that a look (or a test) can
  // tell a kept cast from one about to be.
  document.body.dataset.saving = 'true';
  // Soon, but when the page is idle: a large cast's copy for the worker is
  // never made while cards are being drawn.
  saveTimer = setTimeout(() => requestIdleCallback(() => saveNow(), { timeout: 2000 }), 200);
}

// A large cast goes to the worker in parts, each copied in a task of its
// own, so that the page answers input while it is kept; saves go one after
// another, each over the one before it.
const kSavePart = 1000;
let saving = Promise.resolve();
let savesWaiting = 0;

function saveNow(force = false) {
  saveTimer = 0;
  if (busy) {
    saveSoon();
    return;
  }
  const state = packed();
  ++savesWaiting;
  saving = saving.then(() => sendSave(state, force)).catch((error) => console.error(error)).then(() => {
    if (--savesWaiting === 0 && saveTimer === 0) delete document.body.dataset.saving;
  });
}

async function sendSave(state, force) {
  if (state.texts.length > kSavePart) {
    const { texts } = state;
    for (let at = 0; at < texts.length; at += kSavePart) {
      await core.savePart(texts.slice(at, at + kSavePart), at === 0);
    }
    state.texts = null;
  }
  const answer = await core.save(state, knownSave, force);
  byId('conflict').hidden = !answer.conflict;
  if (!answer.conflict) {
    knownSave = answer.number;
    document.body.dataset.saved = String(knownSave);
  }
}

async function loadSaved() {
  const loaded = await core.load();
  if (!loaded) {
    storage = false;
    return null;
  }
  knownSave = loaded.number;
  return loaded.cast;
}

async function restore(saved) {
  await showChoice(saved.controls);
  cast = unpacked(saved);
  castChanged();
  if (saved.view === 'text') await showView('text');
}

byId('conflict-load').addEventListener('click', async () => {
  const saved = await loadSaved();
  if (saved) {
    past.push(cast);
    future.length = 0;
    await restore(saved);
  }
  // Gone once the kept cast is on screen.
  byId('conflict').hidden = true;
});
byId('conflict-keep').addEventListener('click', () => {
  byId('conflict').hidden = true;
  saveNow(true);
});
// Another tab's save is seen when this tab is shown again.
document.addEventListener('visibilitychange', async () => {
  if (document.visibilityState !== 'visible' || !started || !storage) return;
  const loaded = await core.load();
  if (loaded && loaded.number !== knownSave) byId('conflict').hidden = false;
});
window.addEventListener('pagehide', () => {
  if (saveTimer) saveNow();
});

// ---- Layout by screen -------------------------------------------------------------------------

// On a wide screen the options stay open beside the cast; on a narrow one
// they fold above it, with their summary showing the choice.
const wide = matchMedia('(min-width: 900px)');
function layoutChanged() {
  byId('fold').open = wide.matches || byId('fold').dataset.opened === 'true';
}
wide.addEventListener('change', layoutChanged);
byId('fold').addEventListener('toggle', () => {
  if (!wide.matches) byId('fold').dataset.opened = String(byId('fold').open);
});
window.addEventListener('resize', () => {
  if (view === 'cards') buildBlocks();
});

// ---- Installed app ----------------------------------------------------------------------------

// Served over HTTP(S), the page is an app that works offline: its manifest
// and service worker stand beside it. From a file it needs neither.
function becomeApp() {
  if (location.protocol !== 'https:' && location.protocol !== 'http:') return;
  document.head.append(element('link', { rel: 'manifest', href: 'npcgen.webmanifest' }));
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('npcgen-sw.js').then(
      () => { document.body.dataset.offline = 'ready'; },
      () => { document.body.dataset.offline = 'unavailable'; },
    );
  }
}

// ---- Start ------------------------------------------------------------------------------------

async function start() {
  document.body.dataset.view = view;
  const entropy = new Uint32Array(2);
  crypto.getRandomValues(entropy);
  const wasm = wasmBytes();
  ({ texts, ends } = await core.start(wasm, entropy[0], entropy[1]));
  buildControls();
  byId('empty').textContent = `No characters yet: choose the options and press \u201c${texts.generate}\u201d.`;
  layoutChanged();
  const saved = await loadSaved().catch(() => null);
  if (saved) await restore(saved);
  else castChanged();
  started = true;
  await openAddress(saved ? cast : null);
  followAddress();
  becomeApp();
  byId('app').setAttribute('aria-busy', 'false');
  countBox.focus();
  countBox.select();
  document.body.dataset.ready = 'true';
}

start().catch((error) => {
  document.body.dataset.ready = 'failed';
  const note = element('p', { class: 'failure', role: 'alert' }, 'The generator could not start in this browser: ' + error);
  document.body.prepend(note);
});
