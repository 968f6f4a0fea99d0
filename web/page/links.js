// The page's address and its links: the address follows the run on screen
// (so a reload or a bookmark gives it), "Copy link" copies it, and a link
// opened names a run to make.
import { byId, message } from './dom.js';

const noLinkReasons = {
  nothing: 'There is no run on screen to link to.',
  added: 'The cast holds more than one run: a link gives one run, as it was made.',
  edited: 'The cast was edited since the run was made: a link gives the run as it was made. '
    + 'Download the sheets to share the cast as it is.',
  cards: 'Cards were re-rolled or removed since the run was made: a link gives the run as it was made. '
    + 'Download the sheets to share the cast as it is.',
  opened: 'The cast was opened from a file: a link gives a run as it was made. '
    + 'Download the sheets to share the cast as it is.',
};

export class Links {
  // app: {core, texts, model, busy(), save(kind)}
  constructor(app) {
    this.app = app;
    this.openedAt = location.search;
    this.shown = 0;
    byId('link-close').addEventListener('click', () => { byId('link-note').hidden = true; });
    byId('link-download').addEventListener('click', () => {
      byId('link-note').hidden = true;
      app.save(app.texts.formats[0].name);
    });
  }

  search(run) {
    const { texts } = this.app;
    const parameters = new URLSearchParams();
    parameters.set('seed', run.seed);
    parameters.set('count', String(run.count));
    parameters.set('level', texts.levels[run.controls.level].link);
    parameters.set('species', texts.species[run.controls.species].link);
    parameters.set('type', texts.types[run.controls.type].link);
    if (run.controls.mostlyHumans) parameters.set('mostly-humans', '1');
    if (run.controls.noShamansOrSavages) parameters.set('no-shamans-or-savages', '1');
    if (run.controls.story) parameters.set('story', '1');
    return '?' + parameters.toString();
  }

  link(run) {
    const address = new URL(location.href);
    address.search = this.search(run);
    address.hash = '';
    return address.href;
  }

  // The address names the run on screen, or nothing.
  follow() {
    if (this.app.busy()) return;
    const { run } = this.app.model.cast;
    const address = new URL(location.href);
    const search = run ? this.search(run) : '';
    if (address.search === search) return;
    address.search = search;
    history.replaceState(null, '', address.href);
  }

  async copy() {
    const { cast } = this.app.model;
    const why = cast.run ? null : cast.why || 'nothing';
    const note = byId('link-note');
    const field = byId('link-field');
    byId('link-download').hidden = !['edited', 'cards', 'added', 'opened'].includes(why);
    if (why) {
      byId('link-text').textContent = noLinkReasons[why];
      field.hidden = true;
      note.hidden = false;
      byId(byId('link-download').hidden ? 'link-close' : 'link-download').focus();
    } else {
      const link = this.link(cast.run);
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
    note.dataset.shown = String(++this.shown);
  }

  // The run the address the page was opened at names: {run} (its choice
  // and seed), or null, or a refusal said in a message.
  async opened() {
    const pairs = [...new URLSearchParams(this.openedAt).entries()];
    if (pairs.length === 0) return null;
    const read = await this.app.core.readAddress(pairs);
    if (read.refusal !== undefined) {
      message('This address names no run the generator can make: ' + read.refusal);
      return null;
    }
    return read.run;
  }
}
