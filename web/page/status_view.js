// What the controller shows besides the cards and the text: the busy
// state, progress with Cancel, the status line, the previous cast's bar,
// notices and messages, which view is on screen, and the page's settled
// mark. The controller is given it (a stand-in in its Node tests) and
// never touches the document itself.
import { byId, showNotice, hideNotice, message } from './dom.js';

export class StatusView {
  // on: {cancel(), restorePrevious(), dismissPrevious(), keyFirst(event) (before
  // any other sees a key), key(event)}
  constructor(on) {
    byId('cancel').addEventListener('click', () => on.cancel());
    byId('previous-show').addEventListener('click', () => on.restorePrevious());
    byId('previous-dismiss').addEventListener('click', () => on.dismissPrevious());
    document.addEventListener('keydown', (event) => on.keyFirst(event), true);
    document.addEventListener('keydown', (event) => on.key(event));
  }

  busy(on) {
    document.body.classList.toggle('busy', on);
    byId('app').setAttribute('aria-busy', on ? 'true' : 'false');
  }

  // A run's number (data-run), and once it has settled, data-settled.
  ran(run) {
    document.body.dataset.run = String(run);
  }

  settled(run) {
    if (document.body.dataset.settled !== String(run)) document.body.dataset.settled = String(run);
  }

  // Long work: its progress, with Cancel; null when it is over.
  progress(caption, done, total) {
    const bar = byId('progress');
    if (caption === null) {
      bar.hidden = true;
      byId('cancel').hidden = true;
      return;
    }
    byId('cancel').hidden = false;
    if (done === null) return;
    bar.hidden = false;
    bar.max = total;
    bar.value = done;
    byId('status-text').textContent = `${caption}: ${done} of ${total}`;
  }

  showingProgress() {
    return !byId('progress').hidden;
  }

  // The status line, and whether the cast is empty (the hint shown).
  status(text, empty) {
    // Set only when it changes: a keystroke in a large Text view must not
    // lay the page out again.
    if (byId('status-text').textContent !== text) byId('status-text').textContent = text;
    byId('empty').hidden = !empty;
  }

  // The previous cast's bar: its text, or null to hide it.
  previous(text) {
    byId('previous-cast').hidden = text === null;
    if (text !== null) byId('previous-text').textContent = text;
  }

  notice(text, undo = null) {
    if (text === null) hideNotice();
    else showNotice(text, undo);
  }

  message(text, lines) {
    return message(text, lines);
  }

  view(which) {
    byId('cards-view').hidden = which !== 'cards';
    byId('text-view').hidden = which !== 'text';
    document.body.dataset.view = which;
  }

  // Whether the focus is nowhere a command put it: on the page itself, a
  // button turned off, or a bar that went away.
  focusLost(cardListNode) {
    const active = document.activeElement;
    return !active || active === document.body || active.disabled || cardListNode.contains(active)
      || byId('notice').contains(active) || byId('previous-cast').contains(active);
  }
}
