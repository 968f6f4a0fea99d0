// The page's commands: each asks the core (in its worker) for what it
// needs, then gives it to the cast model as one command; the views follow
// the model's changes. Long work shows its progress and can be cancelled.
// The controller is given its views (app.status, cardList, textView,
// controls) and touches no document itself: its Node tests give it
// stand-ins.
import { counted } from './counted.js';
import { CancelledError } from './core_client.js';
import { pause } from './pause.js';

// Typing is read into cards in the background while the text is this
// small; a larger one is read when the cards are next needed.
const kReadAsTyped = 2 * 1024 * 1024;
// The most characters one run makes (the count box's limit).
const kLargestRun = 32767;

export class Controller {
  constructor(app) {
    this.app = app;
    this.busy = false;
    this.shownCast = null;
    this.readTimer = 0;
    this.work = null;
    // The page's settled mark, for anyone who waits on it (a test, a
    // script): the body's data-run counts every change and command, and
    // data-settled takes that number once nothing of it is pending (no
    // command running, no text being read, every card near the screen
    // drawn from the cast as it is).
    this.runNumber = 0;
    this.reading = 0;
  }

  get status() {
    return this.app.status;
  }

  dismissPrevious() {
    this.model.dismissPrevious();
    this.app.cardList.focusAt(-1);
  }

  get model() {
    return this.app.model;
  }

  // The view on screen, as the page's store keeps it.
  get view() {
    return this.app.store.view;
  }

  // A change or command: the page is not settled until it is done.
  bump() {
    this.runNumber += 1;
    this.status.ran(this.runNumber);
    this.checkSettled();
  }

  checkSettled() {
    if (this.busy || this.reading > 0 || this.readTimer !== 0 || !this.app.cardList.complete()) return;
    this.status.settled(this.runNumber);
  }

  setBusy(on) {
    this.busy = on;
    this.status.busy(on);
    this.app.cardList.busyChanged(on);
    this.updateCommands();
    if (!on) {
      this.app.links.follow();
      this.app.tieMap.castChanged();
    }
    this.bump();
  }

  updateCommands() {
    const { model } = this;
    this.app.controls.update({
      busy: this.busy, canUndo: model.canUndo(), canRedo: model.canRedo(),
      empty: model.cast.items.length === 0 && model.cast.text === null,
    });
  }

  // ---- long work -----------------------------------------------------------

  // work(progress(done, total), track(promise), cancelled()): its progress
  // shown, with Cancel, which stops the call it tracks and which work done
  // in steps on the page asks after.
  async longWork(caption, work) {
    const state = { cancelled: false, call: null };
    this.work = state;
    this.status.progress(caption, null, null);
    const show = (done, total) => this.status.progress(caption, done, total);
    try {
      return await work(show, (call) => {
        state.call = call;
        if (state.cancelled) this.app.core.cancel(call);
        return call;
      }, () => state.cancelled);
    } finally {
      if (this.work === state) this.work = null;
      this.status.progress(null);
      this.showStatus();
    }
  }

  cancel() {
    const { work } = this;
    if (!work) return;
    work.cancelled = true;
    if (work.call) this.app.core.cancel(work.call);
  }

  // ---- the Text view's text into cards --------------------------------------

  // The cast's typed text read into items, when it has any.
  async castReady() {
    // Read now: the read asked for a moment after typing is this one.
    clearTimeout(this.readTimer);
    this.readTimer = 0;
    this.reading += 1;
    try {
      while (this.model.cast.text !== null) {
        const typed = this.model.cast.text;
        // The editor's document as it stands, sent without making it a string here.
        const reading = await this.app.core.readCast(typed);
        await this.model.textReadWithPauses(typed, reading, pause);
      }
    } finally {
      this.reading -= 1;
      this.checkSettled();
    }
  }

  readSoon() {
    clearTimeout(this.readTimer);
    this.readTimer = 0;
    if (this.model.length() > kReadAsTyped) return;
    this.readTimer = setTimeout(() => {
      this.readTimer = 0;
      if (this.model.cast.text !== null && !this.busy) this.castReady();
      else this.checkSettled();
    }, 400);
  }

  // The Text view's typing: to the cast, and to the journal at once.
  edited(doc, edit, back, how = 'type') {
    if (back) this.model.typingUndone(doc);
    else this.model.editText(doc, how);
    if (edit) this.app.persistence.typed(edit);
  }

  // The Text view's document while it holds the cast's text as it is.
  shownDoc() {
    return this.shownCast === this.model.cast ? this.app.textView.document() : null;
  }

  // ---- the commands ----------------------------------------------------------

  // A run, made in steps: onSheets gets each step's sheets, the first at once.
  async makeRun(seed, countText, chosen, onSheets) {
    const { core, facts } = this.app;
    let made = 0;
    return this.longWork('Making characters', (progress, track) => track(core.run(seed, countText, chosen,
      ({ sheets, left, cards, large }) => {
        made += sheets.length;
        if (cards) facts.put(sheets, cards);
        // A run as large as the window shows its wait cursor for shows its progress.
        if (large) progress(made, made + left);
        onSheets(sheets);
      })));
  }

  async generate(add, seed = null, link = false) {
    if (this.busy) return;
    // Refused: said so, and the page is settled on that answer.
    if (this.app.controls.storyTablesRefused()) {
      this.bump();
      return;
    }
    await this.castReady();
    const { controls } = this.app;
    const chosen = controls.current();
    const adding = add && this.model.cast.items.length > 0;
    this.setBusy(true);
    try {
      let first = true;
      const result = await this.makeRun(seed, controls.countText(), chosen, (sheets) => {
        if (!first) this.model.grow(sheets, chosen);
        else if (link) this.model.openLink(sheets, chosen);
        else if (adding) this.model.add(sheets, chosen);
        else this.model.generate(sheets, chosen);
        first = false;
      });
      if (result.refusal !== undefined) {
        controls.refuseCount();
        return;
      }
      controls.countAccepted();
      this.model.runMade({ seed: result.seed, count: result.count, controls: chosen });
    } catch (error) {
      if (!(error instanceof CancelledError)) throw error;
      // What was made stays, as one step, and says so.
      this.model.runMade(null);
      this.status.notice(`Stopped: ${counted(this.model.cast.items.length, 'character', 'characters')} made.`, () => this.undo());
    } finally {
      this.setBusy(false);
    }
  }

  // Characters made with the options given, count of them, off the page's
  // thread, in runs no larger than the count box allows.
  async charactersFor(requests, caption) {
    const { core } = this.app;
    const total = requests.length;
    const groups = new Map();
    // The characters of a run share their options: each is written out once.
    const keys = new Map();
    requests.forEach((options, i) => {
      if (!keys.has(options)) keys.set(options, JSON.stringify(options));
      const key = keys.get(options);
      if (!groups.has(key)) groups.set(key, { options, places: [] });
      groups.get(key).places.push(i);
    });
    const sheets = new Array(total);
    let made = 0;
    await this.longWork(caption, async (progress, track) => {
      for (const { options, places } of groups.values()) {
        for (let at = 0; at < places.length; at += kLargestRun) {
          const part = places.slice(at, at + kLargestRun);
          let next = 0;
          const result = await track(core.run(null, String(part.length), options, ({ sheets: step }) => {
            for (const sheet of step) sheets[part[next++]] = sheet;
            made += step.length;
            if (total > 1) progress(made, total);
          }));
          if (result.refusal !== undefined) throw new Error(result.refusal);
        }
      }
    });
    return sheets;
  }

  async reroll(id) {
    if (this.busy) return;
    // Refused: said so, and the page is settled on that answer.
    if (this.app.controls.storyTablesRefused()) {
      this.bump();
      return;
    }
    const item = this.model.cast.items[this.model.indexOf(id)];
    if (!item) return;
    this.setBusy(true);
    try {
      const [sheet] = await this.charactersFor([item.options || this.app.controls.current()], 'Making a character');
      this.model.reroll(id, sheet, await this.tiedSheets(new Map([[id, sheet]])));
    } catch (error) {
      if (!(error instanceof CancelledError)) throw error;
    } finally {
      this.setBusy(false);
    }
  }

  async rerollRest() {
    if (this.busy) return;
    // Refused: said so, and the page is settled on that answer.
    if (this.app.controls.storyTablesRefused()) {
      this.bump();
      return;
    }
    await this.castReady();
    const rest = this.model.rest();
    if (rest.length === 0) return;
    this.setBusy(true);
    try {
      const current = this.app.controls.current();
      const sheets = await this.charactersFor(rest.map((item) => item.options || current), 'Re-rolling');
      this.model.rerollRest(sheets, await this.tiedSheets(new Map(rest.map((item, i) => [item.id, sheets[i]]))));
    } catch (error) {
      if (!(error instanceof CancelledError)) throw error;
      this.status.notice('Cancelled: no card was re-rolled.');
    } finally {
      this.setBusy(false);
    }
  }

  // A saved cast opened (a file chosen or dropped): npcgen's JSON or sheet
  // text, read by the core in its worker, as one step; the parts it could
  // not read are named as the window names them.
  async open(file) {
    if (this.busy || !file) return;
    await this.castReady();
    this.setBusy(true);
    let reading;
    try {
      reading = await this.app.core.openCast(await file.text());
      if (reading.failure === undefined) this.model.open(reading);
    } finally {
      this.setBusy(false);
    }
    if (reading.failure !== undefined) {
      await this.status.message(`${file.name} cannot be opened: ${reading.failure}.`);
    } else if (reading.unread.length > 0) {
      const read = this.model.cast.items.filter((item) => item.sheet !== undefined).length;
      await this.status.message(`${counted(reading.unread.length, 'part', 'parts')} of ${file.name} could not be read as character sheets. `
        + `They are in the text as they were; the other ${read} were read.`, reading.unread);
    }
  }

  // Another tab's saved cast shown in place of this one (one Undo away),
  // with the options it was kept with.
  async adoptOther(saved) {
    if (this.busy) return;
    await this.castReady();
    this.model.adopt(saved);
    if (saved.controls) await this.app.controls.show(saved.controls);
  }

  // The sheets whose ties change when the characters `renewed` (id ->
  // new sheet) take their places: the ties others hold to one re-rolled
  // follow it, each new one draws its own again (the core's rule).
  async tiedSheets(renewed) {
    return this.model.tiedById(await this.app.core.rerollTies(this.model.tiePairs(renewed)));
  }

  keep(id, kept) {
    this.model.setKept(id, kept);
  }

  async remove(id) {
    if (this.busy) return;
    await this.castReady();
    this.model.remove(id);
  }

  async clear() {
    if (this.busy) return;
    await this.castReady();
    this.model.clear();
  }

  undo() {
    if (this.busy) return;
    this.model.undo();
  }

  redo() {
    if (this.busy) return;
    this.model.redo();
  }

  restorePrevious() {
    if (this.busy) return;
    this.model.restorePrevious();
  }

  // Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y): the count box and the editor's
  // typing keep their own undo; everything else is the cast's.
  static undoKeyOf(event) {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return null;
    const key = event.key.toLowerCase();
    if (key !== 'z' && key !== 'y') return null;
    return { redo: key === 'y' || event.shiftKey };
  }

  // Before the editor sees the key: whether its own undo (or redo) has
  // anything to take, so that the key does that alone. (The editor stops
  // the browser's undo on the key whether it undid anything or not.)
  undoKeyFirst(event) {
    const undoKey = Controller.undoKeyOf(event);
    if (!undoKey || !this.app.textView.holds(event.target)) return;
    this.editorKey = { event, owns: this.app.textView.ownsUndo(undoKey.redo) };
  }

  undoKey(event) {
    const undoKey = Controller.undoKeyOf(event);
    if (!undoKey) return;
    if (event.target === this.app.controls.countBox) return;
    const { redo } = undoKey;
    // The editor's own undo went first (it takes back typing): one key
    // press, one thing undone.
    if (this.app.textView.holds(event.target)) {
      const owned = this.editorKey && this.editorKey.event === event ? this.editorKey.owns : this.app.textView.ownsUndo(redo);
      this.editorKey = null;
      if (owned) return;
    }
    event.preventDefault();
    if (redo) this.redo();
    else this.undo();
  }

  // ---- the views ----------------------------------------------------------------

  async showView(which) {
    if (which === this.view) return;
    if (which === 'cards') await this.castReady();
    this.app.store.set({ view: which });
    this.status.view(which);
    this.app.controls.showView(which);
    this.app.cardList.show(which === 'cards');
    if (which === 'text') {
      this.fillText();
      this.app.textView.focus();
    }
    this.bump();
  }

  fillText() {
    if (this.shownCast === this.model.cast) return;
    this.app.textView.fill(this.model.text());
    this.shownCast = this.model.cast;
    this.app.persistence.filled(this.model.cast, this.app.textView.document());
  }

  // ---- following the model --------------------------------------------------------

  changed(change) {
    const { model, cardList, textView, exports, persistence } = this.app;
    if (change.step) cardList.newCast();
    if (this.view === 'cards') cardList.build();
    else if (change.edit || change.read || change.typingUndone) {
      // The editor shows this cast already.
      this.shownCast = model.cast;
    } else if (!change.grow) {
      this.fillText();
    }
    if (change.edit) this.readSoon();
    this.showStatus();
    this.showPrevious();
    this.updateCommands();
    exports.castChanged();
    if (!change.grow) this.app.tieMap.castChanged();
    if (!change.grow) this.app.links.follow();
    // Typing in a large text is kept once it pauses.
    if (!change.grow) persistence.soon(change.edit ? (model.length() > kReadAsTyped ? 2000 : 400) : 200);
    this.tell(change);
    this.placeFocus(change);
    void textView;
    this.bump();
  }

  showStatus() {
    if (this.work && this.work.call && this.status.showingProgress()) return;
    const { model } = this;
    const items = model.cast.items;
    const notes = items.filter((item) => item.note !== undefined).length;
    const kept = model.keptCount();
    const parts = [];
    if (items.length > 0) {
      parts.push(counted(items.length - notes, 'character', 'characters'));
      if (notes) parts.push(counted(notes, 'note', 'notes'));
      if (kept) parts.push(`${kept} kept`);
    }
    this.status.status(parts.join(', '), items.length === 0 && model.cast.text === null);
  }

  showPrevious() {
    const { previous } = this.model;
    this.status.previous(previous === null ? null : 'The cast you had before you opened a link is kept: '
      + `${counted(previous.items.length, 'card', 'cards')}. Get it back with Previous cast (or Undo).`);
  }

  // A step that replaces or removes cards says so for a moment, with the
  // Undo that takes it back.
  tell(change) {
    const undo = () => this.undo();
    if (change.link) {
      // Over no cast a link's run is simply shown.
      if (change.replaced > 0) {
        this.status.notice(this.model.previous ? 'Opened the link\u2019s run; your cast is under Previous cast.'
          : 'Opened the link\u2019s run.', undo);
      }
    } else if (change.replaced > 0) {
      this.status.notice(`Replaced ${counted(change.replaced, 'character', 'characters')}.`, undo);
    } else if (change.rerolled) {
      this.status.notice(change.rerolled === 1 && change.was ? `Re-rolled ${this.nameOf(change.was)}.`
        : `Re-rolled ${counted(change.rerolled, 'character', 'characters')}.`, undo);
    } else if (change.removed) {
      this.status.notice(`Removed ${change.removed.sheet !== undefined ? this.nameOf(change.removed) : 'a note'}.`, undo);
    } else if (change.cleared) {
      this.status.notice(`Cleared ${counted(change.cleared, 'character', 'characters')}.`, undo);
    } else if (change.opened && change.replaced > 0) {
      this.status.notice(`Opened a saved cast in place of ${counted(change.replaced, 'character', 'characters')}.`, undo);
    } else if (change.previousBack) {
      this.status.notice('The previous cast is back.', undo);
    } else if (change.undo || change.redo) {
      this.status.notice(null);
    }
  }

  nameOf(item) {
    const facts = item.sheet !== undefined ? this.app.facts.get(item.sheet) : null;
    return facts ? facts.name : 'the character';
  }

  // After Re-roll, Remove and Undo the focus goes to the card that took
  // the place, or the list; never to the page.
  placeFocus(change) {
    if (this.view !== 'cards') return;
    const { cardList } = this.app;
    const lost = this.status.focusLost(cardList.node);
    if (change.scrollTo !== undefined) {
      cardList.scrollToCard(change.scrollTo);
      return;
    }
    if (change.focus === undefined || change.marks) return;
    if (change.rerolled) cardList.focusAt(change.focus, 'reroll');
    else if (lost) cardList.focusAt(change.focus);
  }
}
