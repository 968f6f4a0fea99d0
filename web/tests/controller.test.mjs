// The page's controller in Node: the real cast model and the WebAssembly
// core, its views stood in for. Each test is a sequence of intents (what a
// game master does), checked against the model and against what each view
// was told.
import { test, describe, before } from 'node:test';
import assert from 'node:assert/strict';
import { loadCore } from './support/core.mjs';

// The page's modules reach for the document only when they are used; the
// few that do so on import find a stand-in.
const stubNode = () => ({ addEventListener: () => {}, hidden: true, textContent: '', dataset: {} });
globalThis.document = { getElementById: stubNode, addEventListener: () => {}, body: { dataset: {} } };
const { Controller } = await import('../page/controller.js');
const { CastModel } = await import('../page/cast.js');
const { PageStore } = await import('../page/store.js');

let core;
before(async () => {
  core = await loadCore();
});

const plain = { level: 0, species: 0, type: 0, mostlyHumans: false, noShamansOrSavages: false, story: false };
const lf = (text) => text.replaceAll('\r\n', '\n');

// The core as the worker answers the page: the same calls, asynchronous.
function workerCore() {
  return {
    async run(seed, countText, chosen, progress) {
      const runSeed = seed === null ? core.pickSeed() : seed;
      core.setStory(Boolean(chosen.story));
      const started = core.runStart(runSeed, countText, chosen);
      if (started.refusal !== undefined) return started;
      for (;;) {
        const { sheets, left } = core.runStep(500);
        progress({ sheets, left });
        if (left === 0) break;
      }
      return { seed: runSeed, count: started.count };
    },
    async readCast(text) {
      return core.readCast(String(text));
    },
    async openCast(text) {
      return core.openCast(String(text));
    },
    async rerollTies(pairs) {
      return core.rerollTies(pairs, core.pickSeed());
    },
    cancel() {},
  };
}

// A page of stand-in views: each keeps what it was told.
function page() {
  const told = { notices: [], messages: [], status: [], settled: [], fills: [], focus: [], views: [] };
  const model = new CastModel({ ends: core.sheetEnds(), overBudget: (steps, bytes) => core.undoOverBudget(steps, bytes) });
  const editorNode = { editor: true };
  const app = {
    core: workerCore(),
    model,
    store: new PageStore(),
    facts: { put() {}, get: () => null },
    status: {
      busy() {}, ran() {},
      settled: (run) => told.settled.push(run),
      progress() {}, showingProgress: () => false,
      status: (text) => told.status.push(text),
      previous() {},
      notice: (text) => told.notices.push(text),
      message: async (text, lines) => told.messages.push({ text, lines }),
      view: (which) => told.views.push(which),
      focusLost: () => true,
    },
    cardList: {
      node: {}, newCast() {}, build() {}, show() {}, busyChanged() {}, scrollToCard() {},
      complete: () => true,
      focusAt: (index, command) => told.focus.push([index, command || null]),
    },
    textView: {
      doc: null,
      fill(text) {
        this.doc = text;
        told.fills.push(text);
      },
      document() {
        return this.doc;
      },
      focus() {},
      holds: (node) => node === editorNode,
      ownsUndo: () => false,
    },
    controls: {
      countBox: {},
      chosen: plain,
      count: '1',
      current() { return this.chosen; },
      countText() { return this.count; },
      storyTablesRefused: () => false,
      refuseCount() {}, countAccepted() {}, update() {}, showView() {},
      async show(choice) { this.chosen = { ...plain, ...choice }; },
    },
    links: { follow() {} },
    tieMap: { castChanged() {} },
    exports: { castChanged() {} },
    persistence: { soon() {}, typed() {}, filled() {} },
  };
  const controller = new Controller(app);
  model.subscribe((change) => controller.changed(change));
  return { app, model, controller, told, editorNode };
}

const keptPlaces = (model) => model.cast.items.flatMap((item, i) => (model.isKept(item) ? [i] : []));
const kinds = (model) => model.cast.items.map((item) => (item.sheet !== undefined ? 'sheet' : 'note'));
const lastOf = (list) => list[list.length - 1];

describe('the controller', () => {
  test('a kept card edited through an unreadable moment keeps its mark, and Re-roll the rest passes it by', async () => {
    const { app, model, controller, told } = page();
    app.controls.count = '5';
    await controller.generate(false, '42');
    const ids = model.cast.items.map((item) => item.id);
    controller.keep(ids[2], true);
    assert.equal(lastOf(told.status), '5 characters, 1 kept');
    await controller.showView('text');
    const filled = lf(lastOf(told.fills));
    const third = filled.split(/\n-{77}\n/)[2];
    // A dice code deleted: for a moment the sheet is no sheet.
    const broken = filled.replace(third, third.replace(/^DEXTERITY \d+D(\+\d)?,/m, 'DEXTERITY ,'));
    controller.edited(broken);
    await controller.castReady();
    assert.deepEqual(kinds(model), ['sheet', 'sheet', 'note', 'sheet', 'sheet']);
    assert.deepEqual(keptPlaces(model), [2], 'the mark stays on the character, a note for now');
    assert.equal(model.cast.items[2].id, ids[2]);
    await controller.rerollRest();
    assert.equal(lastOf(told.notices), 'Re-rolled 4 characters.');
    assert.equal(model.cast.items[2].note, model.past[model.past.length - 1].items[2].note, 'the kept one is not re-rolled');
    assert.deepEqual(keptPlaces(model), [2]);
    // Mended: a sheet again, the same character, still kept.
    const mended = lf(model.text()).replace('DEXTERITY ,', 'DEXTERITY 4D,');
    controller.edited(mended);
    await controller.castReady();
    assert.deepEqual(kinds(model), ['sheet', 'sheet', 'sheet', 'sheet', 'sheet']);
    assert.equal(model.cast.items[2].id, ids[2]);
    assert.deepEqual(keptPlaces(model), [2]);
    assert.equal(lastOf(told.status), '5 characters, 1 kept');
    // Removed, the mark goes with it; undone, it comes back.
    await controller.remove(ids[2]);
    assert.equal(lastOf(told.status), '4 characters');
    controller.undo();
    assert.equal(lastOf(told.status), '5 characters, 1 kept');
  });

  test('another tab\'s cast adopted and undone: its marks come with it, and none falls on this cast', async () => {
    const { app, model, controller, told } = page();
    app.controls.count = '3';
    await controller.generate(false, '4');
    controller.keep(model.cast.items[2].id, true);
    const mine = model.text();
    // The other tab: a run of its own (ids from 1, as this tab's), its first card kept.
    const other = page();
    other.app.controls.count = '3';
    await other.controller.generate(false, '5');
    other.controller.keep(other.model.cast.items[0].id, true);
    const theirs = other.model.text();
    const saved = { ...structuredClone(other.model.pack()), controls: { ...plain, species: 3 } };
    await controller.adoptOther(saved);
    assert.equal(model.text(), theirs);
    assert.deepEqual(keptPlaces(model), [0]);
    assert.equal(app.controls.current().species, 3, 'its options too');
    assert.equal(lastOf(told.notices), 'Replaced 3 characters.');
    controller.undo();
    assert.equal(model.text(), mine);
    assert.deepEqual(keptPlaces(model), [2], 'no card of this cast is marked by the other\'s ids');
    controller.redo();
    assert.deepEqual(keptPlaces(model), [0]);
  });

  test('in the Text view one key press undoes one thing: the editor\'s typing, then the step before it', async () => {
    const { app, model, controller, editorNode } = page();
    app.controls.count = '2';
    await controller.generate(false, '10');
    const run = model.text();
    await controller.reroll(model.cast.items[0].id);
    const rerolled = model.text();
    await controller.showView('text');
    // A key press as the page gets it: first before the editor (which
    // stops the browser's own undo whether it undid anything or not), then
    // the editor's own undo (`editor`, when it has something to undo), then
    // the page.
    const key = (redo, editor = null) => {
      const event = {
        ctrlKey: true, metaKey: false, altKey: false, shiftKey: redo, key: 'z', target: editorNode,
        preventDefault() {},
      };
      app.textView.ownsUndo = () => editor !== null;
      controller.undoKeyFirst(event);
      if (editor) editor();
      app.textView.ownsUndo = () => false;
      controller.undoKey(event);
    };
    const typed = 'typed\n' + lf(rerolled);
    const typedMore = 'typed\nmore\n' + lf(rerolled);
    controller.edited(typed);
    controller.edited(typedMore);
    // The editor takes the key: its undo of the last typing.
    key(false, () => controller.edited(typed, null, false, 'undo'));
    assert.equal(model.text(), typed);
    // Its undo of the first, back to where it was filled: the cast's step
    // of typing goes with it, nothing more.
    key(false, () => controller.edited(lf(rerolled), null, true, 'undo'));
    assert.equal(model.text(), rerolled);
    // The next press is the cast's: the re-roll undone.
    key(false);
    assert.equal(model.text(), run);
    key(true);
    assert.equal(model.text(), rerolled);
    // Redo brings back the typing Undo took, all of it.
    key(true);
    assert.equal(model.text(), typedMore);
  });

  test('a saved JSON cast opens as one step, its marks and options with it, and its unread parts are named', async () => {
    const { app, model, controller, told } = page();
    app.controls.count = '2';
    await controller.generate(false, '12');
    const before = model.text();
    const wookiee = { ...plain, level: 2, species: core.texts().species.findIndex((option) => option.caption === 'Wookiee') };
    assert.ok(core.runStart('13', '3', wookiee).count > 0);
    const { sheets } = core.runStep(100);
    const text = sheets.join(core.sheetEnds().between) + core.sheetEnds().last;
    const json = Buffer.from(core.exportText(text, 'json', [wookiee, wookiee, wookiee], [1]).files[0].bytes).toString('utf8');
    assert.match(json, /"kept": true/);
    // One character the reader cannot take.
    const broken = json.replace(/"move": \d+/, '"move": "fast"');
    await controller.open({ name: 'cast.json', text: async () => broken });
    // The part not read stands where its character stood.
    assert.deepEqual(kinds(model), ['note', 'sheet', 'sheet']);
    assert.deepEqual(keptPlaces(model), [1], 'the mark of the second character');
    assert.deepEqual(model.cast.items.filter((item) => item.sheet !== undefined).map((item) => item.options.species),
      [wookiee.species, wookiee.species]);
    const report = lastOf(told.messages);
    assert.match(report.text, /^1 part of cast\.json could not be read as character sheets\./);
    assert.equal(report.lines.length, 1);
    assert.match(report.lines[0], /^character 1: /);
    controller.undo();
    assert.equal(model.text(), before);
  });

  test('the page settles once each command is done', async () => {
    const { app, controller, told } = page();
    app.controls.count = '3';
    await controller.generate(false, '14');
    assert.equal(lastOf(told.settled), controller.runNumber);
    const settledBefore = told.settled.length;
    await controller.showView('text');
    controller.edited('NAME: typed\n');
    // Being read: not settled on the typing yet.
    const reading = controller.castReady();
    assert.notEqual(lastOf(told.settled), controller.runNumber);
    await reading;
    assert.equal(lastOf(told.settled), controller.runNumber);
    assert.ok(told.settled.length > settledBefore);
  });
});
