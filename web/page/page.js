// The page: makes its parts and wires them. The core runs in a worker of
// its own (core_client.js, worker.js); the cast is the model's (cast.js);
// the views (cards, text, controls) show it and send the controller's
// commands; persistence keeps it, links open and follow it, exports take
// it out.
import { byId, element } from './dom.js';
import { startCore, coreProxy, wasmBytes } from './core_client.js';
import { CastModel } from './cast.js';
import { CardList, Facts } from './card_list.js';
import { TextView } from './text_view.js';
import { Controls } from './controls.js';
import { Exports, download } from './exports.js';
import { CastTies, TieMap } from './tie_map.js';
import { Links } from './links.js';
import { Persistence } from './persistence.js';
import { Controller } from './controller.js';
import { PageStore } from './store.js';
import { StatusView } from './status_view.js';
import { typedOver } from './persistence.js';
import { layOut, becomeApp } from './screen.js';

// The most text the journal of a closing page holds (its storage is small).
const kJournalText = 1 << 20;

async function start() {
  document.body.dataset.view = 'cards';
  const core = coreProxy(startCore());
  const entropy = crypto.getRandomValues(new Uint32Array(2));
  const { texts, ends } = await core.start(wasmBytes(), entropy[0], entropy[1]);
  const app = { core, texts, facts: new Facts(core, 4000), store: new PageStore() };
  app.model = new CastModel({ ends, overBudget: (steps, bytes) => core.undoOverBudget(steps, bytes) });
  const controller = new Controller(app);
  app.status = new StatusView({
    cancel: () => controller.cancel(), restorePrevious: () => controller.restorePrevious(),
    dismissPrevious: () => controller.dismissPrevious(),
    keyFirst: (event) => controller.undoKeyFirst(event), key: (event) => controller.undoKey(event),
  });
  const commands = {
    reroll: (id) => controller.reroll(id), keep: (id, kept) => controller.keep(id, kept), remove: (id) => controller.remove(id),
    copy: (item, name) => app.exports.copy(item, name), downloadActor: (item) => app.exports.downloadActor(item),
  };
  Object.assign(app, {
    busy: () => controller.busy, castReady: () => controller.castReady(), longWork: (...args) => controller.longWork(...args),
    working: () => controller.busy || controller.work !== null,
    save: (kind) => app.exports.save(kind),
    changed: () => app.store.set({ options: app.controls.optionsKept(), storyTables: app.controls.storyTables }),
    drawn: () => controller.checkSettled(),
  });
  app.castTies = new CastTies(core, app.model);
  app.cardList = new CardList({ ...app, commands });
  app.tieMap = new TieMap({ ...app, download, showCard: (index) => app.cardList.bringIntoView(index) });
  app.textView = new TextView((doc, edit, back, how) => controller.edited(doc, edit, back, how), texts.findApostrophes);
  app.exports = new Exports(app);
  app.links = new Links(app);
  app.controls = new Controls({ ...app, actions: {
    generate: (add) => controller.generate(add), undo: () => controller.undo(), redo: () => controller.redo(),
    showView: (which) => controller.showView(which), rerollRest: () => controller.rerollRest(),
    toggleSave: () => app.exports.toggleMenu(), copyLink: () => app.links.copy(), clear: () => controller.clear(),
    open: (file) => controller.open(file),
    readMe: openReadMe,
  } });
  app.persistence = new Persistence({
    core, model: app.model, busy: () => controller.busy,
    extra: () => app.store.saved(),
    journal: (withText) => ({ ...(withText ? { text: app.model.text() } : {}), kept: [...app.model.kept], ...app.store.saved() }),
    journalFits: () => app.model.length() <= kJournalText,
    shownDoc: () => controller.shownDoc(),
    marked: (saving) => {
      if (saving && !document.body.dataset.saving) document.body.dataset.saving = 'true';
      if (!saving) delete document.body.dataset.saving;
    },
    conflict: (shown) => { byId('conflict').hidden = !shown; },
  });
  // Another tab saved since this one: show its cast (this one one Undo
  // away) or keep this one over it.
  byId('conflict-load').addEventListener('click', async () => {
    const other = await app.persistence.load();
    if (other) await controller.adoptOther(other);
    byId('conflict').hidden = true;
  });
  byId('conflict-keep').addEventListener('click', () => {
    byId('conflict').hidden = true;
    app.persistence.now(true);
  });
  app.controls.build();
  app.exports.buildMenu(app.controls.saveHolder, app.controls.buttons.saveAs);
  app.model.subscribe((change) => controller.changed(change));
  app.store.subscribe(() => app.persistence.soon());
  byId('empty').textContent = `No characters yet: choose the options and press \u201c${texts.generate}\u201d.`;
  layOut();
  app.cardList.show(true);
  const journalled = await restore(app, controller);
  app.persistence.start();
  // What the journal gave back is kept as the last save was not.
  if (journalled) app.persistence.soon();
  await openLink(app, controller);
  app.links.follow();
  becomeApp();
  byId('app').setAttribute('aria-busy', 'false');
  if (controller.view === 'cards') {
    app.controls.countBox.focus();
    app.controls.countBox.select();
  }
  document.body.dataset.ready = 'true';
  controller.bump();
}

// What the browser kept: the cast, its history and marks, the options and
// the view; and what a page closed before its last save typed.
async function restore(app, controller) {
  const saved = await app.persistence.load();
  controller.updateCommands();
  const journal = app.persistence.journal(saved);
  if (!saved && !journal) return false;
  if (saved) {
    app.persistence.adopt(saved, app.model.unpack(saved));
    if (saved.controls) await app.controls.show(saved.controls);
  }
  if (journal) {
    // The typing the last save missed: the whole text, or the changes
    // typed over the text of the save written.
    const typed = journal.text !== undefined ? journal.text
      : journal.changes !== undefined ? typedOver(app.model.text(), journal.changes) : null;
    if (typed !== null && String(typed) !== app.model.text()) app.model.editText(typed);
    app.model.setMarks(journal.kept);
    if (journal.controls) await app.controls.show(journal.controls);
  }
  const view = journal ? journal.view : saved.view;
  if (view === 'text') await controller.showView('text');
  return journal !== null;
}

// The run the page's address names: its options set and the run made,
// unless the kept cast is that very run (a reload of a page whose address
// follows its run). Over a cast with work in it, that cast stays one Undo
// away and is offered as the previous cast.
async function openLink(app, controller) {
  const run = await app.links.opened();
  if (!run) return;
  // The options as the restored cast left them, given back when the link
  // is that cast's run: a reload changes nothing.
  const kept = app.controls.choice();
  await app.controls.show(run);
  const named = { seed: run.seed, count: run.count, controls: app.controls.current() };
  const { cast } = app.model;
  if (cast.run && run.seed !== null && app.links.search(cast.run) === app.links.search(named)) {
    await app.controls.show(kept);
    return;
  }
  await controller.generate(false, run.seed, true);
}

function openReadMe() {
  const dialog = byId('readme');
  if (!dialog.open) dialog.showModal();
  byId('readme-close').focus();
}
byId('readme-close').addEventListener('click', () => byId('readme').close());

start().catch((error) => {
  document.body.dataset.ready = 'failed';
  const note = element('p', { class: 'failure', role: 'alert' }, 'The generator could not start in this browser: ' + error);
  document.body.prepend(note);
});
