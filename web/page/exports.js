// What leaves the page: downloads in the core's formats (the actors as a
// zip made in the worker), a card's actor, a card's sheet copied, and the
// cast printed as stat cards. Everything is made from the cast's one text.
import { byId, element, message, showNotice } from './dom.js';
import { CancelledError } from './core_client.js';
import { PrintCards } from './print_cards.js';

// The core's formats that are files (a format of a file per character
// downloads as a zip; one written as a folder of its own, the Foundry
// module, has no extension and is not offered), then the print cards.
function saveKinds(texts) {
  const files = texts.formats.filter((format) => format.filePerCharacter || format.extension !== '');
  const kinds = files.map((format) => ({
    kind: format.name,
    caption: format.caption + ' (' + (format.filePerCharacter ? '.zip' : format.extension) + ')',
  }));
  kinds.push({ kind: 'cards', caption: 'Print cards\u2026' });
  return kinds;
}

// `bytes`: an array of bytes, or a Blob (which is not copied).
export function download(name, bytes, type) {
  const url = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], { type }));
  const link = element('a', { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

export class Exports {
  // app: {core, texts, model, castReady(), longWork(caption, start)}
  constructor(app) {
    this.app = app;
    this.printCards = new PrintCards(app);
    // Ctrl+P is the page's Print cards, which prepares every card first; a
    // print asked for by the browser's menu draws from the facts fetched
    // ahead (see PrintCards).
    document.addEventListener('keydown', (event) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'p') {
        event.preventDefault();
        this.print();
      }
    });
  }

  buildMenu(holder, button) {
    const menu = element('div', { id: 'save-menu', role: 'menu', 'aria-label': 'Save as', hidden: true });
    for (const { kind, caption } of saveKinds(this.app.texts)) {
      const item = element('button', { type: 'button', role: 'menuitem', tabindex: '-1', 'data-save': kind }, caption);
      item.addEventListener('click', () => {
        this.closeMenu(true);
        this.save(kind);
      });
      menu.append(item);
    }
    holder.append(menu);
    this.menu = menu;
    this.menuButton = button;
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
        this.closeMenu(event.key === 'Escape');
      }
    });
    document.addEventListener('click', (event) => {
      if (!menu.hidden && !event.target.closest('.menu-holder')) this.closeMenu(false);
    });
    document.addEventListener('keydown', (event) => {
      if (event.target === button && event.key === 'ArrowDown' && menu.hidden) {
        event.preventDefault();
        this.toggleMenu();
      }
    });
  }

  closeMenu(refocus) {
    this.menu.hidden = true;
    this.menuButton.setAttribute('aria-expanded', 'false');
    if (refocus) this.menuButton.focus();
  }

  toggleMenu() {
    if (!this.menu.hidden) {
      this.closeMenu(true);
      return;
    }
    this.menu.hidden = false;
    this.menuButton.setAttribute('aria-expanded', 'true');
    // Kept on the screen, however narrow: it opens leftwards when the
    // button stands near the right edge.
    this.menu.classList.remove('leftwards');
    if (this.menu.getBoundingClientRect().right > document.documentElement.clientWidth) this.menu.classList.add('leftwards');
    this.menu.querySelector('[role=menuitem]').focus();
  }

  async save(kind) {
    if (kind === 'cards') {
      await this.print();
      return;
    }
    const { core, texts, model } = this.app;
    const format = texts.formats.find((known) => known.name === kind);
    // Typing still being read: the file waits for it, so it is the same
    // from either view (what each character was made with included).
    await this.app.castReady();
    const text = model.text();
    if (format.filePerCharacter) {
      await this.saveZip(text, format);
      return;
    }
    const exported = await core.exportText(text, kind, model.madeWith(), model.keptPlaces());
    if (exported.failure !== undefined) {
      await message(exported.failure);
      return;
    }
    if (exported.unread.length > 0 && !await this.goOnWithUnread(format, exported.unread)) return;
    const [file] = exported.files;
    download(file.name, file.bytes, format.mediaType);
  }

  goOnWithUnread(format, unread) {
    return message(format.keepsUnreadParts
      ? 'Some of the text cannot be read as character sheets. The file keeps these parts as they are, '
        + 'marked as not read:'
      : 'Some of the text cannot be read as character sheets. These parts are left out:',
    unread, format.keepsUnreadParts ? 'Save' : 'Save the rest');
  }

  // The actors' zip, made in the worker with its progress shown; it can
  // be cancelled, and the page answers throughout.
  async saveZip(text, format) {
    const { core } = this.app;
    const made = (goOn) => this.app.longWork('Writing the actors',
      (progress, track) => track(core.zip(text, format.name, goOn, ({ done, total }) => progress(done, total))));
    try {
      let answer = await made(false);
      if (answer.failure !== undefined) {
        await message(answer.failure);
        return;
      }
      if (answer.zip === undefined) {
        if (!await this.goOnWithUnread(format, answer.unread)) return;
        answer = await made(true);
      }
      download('npcgen-actors.zip', answer.zip, 'application/zip');
    } catch (error) {
      if (!(error instanceof CancelledError)) throw error;
      showNotice('Cancelled: no zip was saved.');
    }
  }

  // A card's actor, as the cast's zip holds it: the actors of a cast take
  // their ids and folder from the whole cast, so it is written from the
  // cast's text and the character's place in it.
  async downloadActor(item) {
    const { core, texts, model } = this.app;
    await this.app.castReady();
    const perCharacter = texts.formats.find((format) => format.filePerCharacter);
    const position = model.cast.items.filter((other) => other.sheet !== undefined).indexOf(item);
    if (position < 0) return;
    const answer = await core.actor(model.text(), perCharacter.name, position);
    if (answer.failure !== undefined || !answer.file) {
      await message(answer.failure || 'This card cannot be written as an actor.');
      return;
    }
    download(answer.file.name, answer.file.bytes, perCharacter.mediaType);
  }

  async copy(item, name) {
    try {
      await navigator.clipboard.writeText((item.sheet !== undefined ? item.sheet : item.note).replaceAll('\r\n', '\n'));
      showNotice(`Copied the sheet of ${name}.`);
    } catch (error) {
      await message(`The browser did not let the page copy (${error.name}). The sheet is in the Text view.`);
    }
  }

  // The cast changed: the print follows it.
  castChanged() {
    this.printCards.castChanged();
  }

  // Print: every card of the cast, prepared with progress (Cancel prints
  // nothing), whichever view is on screen.
  async print() {
    if (this.printing) return;
    this.printing = true;
    try {
      if (!await this.printCards.prepare()) {
        showNotice('Cancelled: nothing was printed.');
        return;
      }
      window.print();
    } finally {
      this.printing = false;
    }
  }
}
