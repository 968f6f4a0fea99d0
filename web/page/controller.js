// The page's commands: each asks the core (in its worker) for what it
// needs, then gives it to the cast model as one command; the views follow
// the model's changes. Long work shows its progress and can be cancelled.
import { byId, counted, showNotice, hideNotice } from './dom.js';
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
    this.view = 'cards';
    this.shownCast = null;
    this.readTimer = 0;
    this.work = null;
    byId('cancel').addEventListener('click', () => this.cancel());
    byId('previous-show').addEventListener('click', () => this.restorePrevious());
    byId('previous-dismiss').addEventListener('click', () => {
      app.model.dismissPrevious();
      app.cardList.focusAt(-1);
    });
    document.addEventListener('keydown', (event) => this.undoKey(event));
  }

  get model() {
    return this.app.model;
  }

  setBusy(on) {
    this.busy = on;
    document.body.classList.toggle('busy', on);
    byId('app').setAttribute('aria-busy', on ? 'true' : 'false');
    this.app.cardList.busyChanged(on);
    this.updateCommands();
    if (!on) {
      this.app.links.follow();
      this.app.tieMap.castChanged();
    }
  }

  updateCommands() {
    const { model } = this;
    this.app.controls.update({
      busy: this.busy, canUndo: model.canUndo(), canRedo: model.canRedo(),
      empty: model.cast.items.length === 0 && model.cast.text === null,
    });
  }

  // ---- long work -----------------------------------------------------------

  // work(progress(done, total), track(promise)): its progress shown, with
  // Cancel, which stops the call it tracks.
  async longWork(caption, work) {
    const progress = byId('progress');
    const state = { cancelled: false, call: null };
    this.work = state;
    byId('cancel').hidden = false;
    const show = (done, total) => {
      progress.hidden = false;
      progress.max = total;
      progress.value = done;
      byId('status-text').textContent = `${caption}: ${done} of ${total}`;
    };
    try {
      return await work(show, (call) => {
        state.call = call;
        if (state.cancelled) this.app.core.cancel(call);
        return call;
      });
    } finally {
      if (this.work === state) this.work = null;
      progress.hidden = true;
      byId('cancel').hidden = true;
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
    while (this.model.cast.text !== null) {
      const typed = this.model.cast.text;
      // The editor's document as it stands, sent without making it a string here.
      const reading = await this.app.core.readCast(typed);
      await this.model.textReadWithPauses(typed, reading, pause);
    }
  }

  readSoon() {
    clearTimeout(this.readTimer);
    if (this.model.length() > kReadAsTyped) return;
    this.readTimer = setTimeout(() => {
      if (this.model.cast.text !== null && !this.busy) this.castReady();
    }, 400);
  }

  edited(doc) {
    this.model.editText(doc);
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
    if (this.busy || this.app.controls.storyTablesRefused()) return;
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
      showNotice(`Stopped: ${counted(this.model.cast.items.length, 'character', 'characters')} made.`, () => this.undo());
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
    if (this.busy || this.app.controls.storyTablesRefused()) return;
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
    if (this.busy || this.app.controls.storyTablesRefused()) return;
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
      showNotice('Cancelled: no card was re-rolled.');
    } finally {
      this.setBusy(false);
    }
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
  undoKey(event) {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if (key !== 'z' && key !== 'y') return;
    if (event.target === this.app.controls.countBox) return;
    const redo = key === 'y' || event.shiftKey;
    if (this.app.textView.holds(event.target) && this.app.textView.ownsUndo(redo)) return;
    event.preventDefault();
    if (redo) this.redo();
    else this.undo();
  }

  // ---- the views ----------------------------------------------------------------

  async showView(which) {
    if (which === this.view) return;
    if (which === 'cards') await this.castReady();
    this.view = which;
    byId('cards-view').hidden = which !== 'cards';
    byId('text-view').hidden = which !== 'text';
    this.app.controls.showView(which);
    this.app.cardList.show(which === 'cards');
    if (which === 'text') {
      this.fillText();
      this.app.textView.focus();
    }
    document.body.dataset.view = which;
    this.app.persistence.soon();
  }

  fillText() {
    if (this.shownCast === this.model.cast) return;
    this.app.textView.fill(this.model.text());
    this.shownCast = this.model.cast;
  }

  // ---- following the model --------------------------------------------------------

  changed(change) {
    const { model, cardList, textView, exports, persistence } = this.app;
    if (change.step) cardList.newCast();
    if (this.view === 'cards') cardList.build();
    else if (change.edit || change.read) {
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
  }

  showStatus() {
    if (this.work && this.work.call && !byId('progress').hidden) return;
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
    // Set only when it changes: a keystroke in a large Text view must not
    // lay the page out again.
    const status = parts.join(', ');
    if (byId('status-text').textContent !== status) byId('status-text').textContent = status;
    byId('empty').hidden = items.length > 0 || model.cast.text !== null;
  }

  showPrevious() {
    const { previous } = this.model;
    byId('previous-cast').hidden = previous === null;
    if (previous) {
      byId('previous-text').textContent = 'The cast you had before you opened a link is kept: '
        + `${counted(previous.items.length, 'card', 'cards')}. Get it back with Previous cast (or Undo).`;
    }
  }

  // A step that replaces or removes cards says so for a moment, with the
  // Undo that takes it back.
  tell(change) {
    const undo = () => this.undo();
    if (change.link) {
      // Over no cast a link's run is simply shown.
      if (change.replaced > 0) {
        showNotice(this.model.previous ? 'Opened the link\u2019s run; your cast is under Previous cast.'
          : 'Opened the link\u2019s run.', undo);
      }
    } else if (change.replaced > 0) {
      showNotice(`Replaced ${counted(change.replaced, 'character', 'characters')}.`, undo);
    } else if (change.rerolled) {
      showNotice(change.rerolled === 1 && change.was ? `Re-rolled ${this.nameOf(change.was)}.`
        : `Re-rolled ${counted(change.rerolled, 'character', 'characters')}.`, undo);
    } else if (change.removed) {
      showNotice(`Removed ${change.removed.sheet !== undefined ? this.nameOf(change.removed) : 'a note'}.`, undo);
    } else if (change.cleared) {
      showNotice(`Cleared ${counted(change.cleared, 'character', 'characters')}.`, undo);
    } else if (change.previousBack) {
      showNotice('The previous cast is back.', undo);
    } else if (change.undo || change.redo) {
      hideNotice();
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
    const active = document.activeElement;
    const lost = !active || active === document.body || active.disabled || cardList.node.contains(active)
      || byId('notice').contains(active) || byId('previous-cast').contains(active);
    if (change.scrollTo !== undefined) {
      cardList.scrollToCard(change.scrollTo);
      return;
    }
    if (change.focus === undefined || change.marks) return;
    if (change.rerolled) cardList.focusAt(change.focus, 'reroll');
    else if (lost) cardList.focusAt(change.focus);
  }
}
