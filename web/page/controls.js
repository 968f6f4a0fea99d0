// The window's options laid out for the screen (the count box, its "+"
// and "-", the two boxes, the three option groups) and the page's command
// bar. Controls hold the choice for the next run; the cast is the model's.
import { byId, element } from './dom.js';

export class Controls {
  // app: {core, texts, actions: {generate(add), undo, redo, showView(which), rerollRest,
  //   toggleSave, copyLink, clear, readMe}, changed()}
  constructor(app) {
    this.app = app;
    this.chosen = { level: 0, species: 0, type: 0 };
    this.optionButtons = { level: [], species: [], type: [] };
    this.buttons = {};
  }

  command(name, caption, parent, action, attributes) {
    const button = element('button', { type: 'button', class: 'command', 'data-command': name, ...attributes }, caption);
    button.addEventListener('click', action);
    parent.append(button);
    this.buttons[name] = button;
    return button;
  }

  optionFrame(control, caption, kind, options) {
    const box = element('fieldset', { class: 'frame options', 'data-control': control, 'data-kind': kind });
    box.append(element('legend', {}, caption));
    const group = element('div', { role: 'radiogroup', 'aria-label': caption, class: 'choices' });
    options.forEach((option, index) => {
      // A caption breaks between words or after a slash, never inside a word.
      const button = element('button', {
        type: 'button', role: 'radio', class: 'option', 'data-control': option.control, 'aria-checked': 'false',
      });
      const parts = option.caption.split('/');
      parts.forEach((part, i) => {
        button.append(document.createTextNode(part + (i < parts.length - 1 ? '/' : '')));
        if (i < parts.length - 1) button.append(element('wbr'));
      });
      button.addEventListener('click', () => this.select(kind, index));
      group.append(button);
      this.optionButtons[kind].push(button);
    });
    // Arrows move the choice, as in any group of radio buttons; Enter
    // generates, as it does in the window.
    group.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        const index = this.optionButtons[kind].indexOf(event.target);
        if (index >= 0) this.select(kind, index);
        this.app.actions.generate(false);
        return;
      }
      const move = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 }[event.key];
      if (!move) return;
      event.preventDefault();
      const next = (this.chosen[kind] + move + options.length) % options.length;
      this.select(kind, next);
      this.optionButtons[kind][next].focus();
    });
    box.append(group);
    byId('option-frames').append(box);
  }

  select(kind, index) {
    this.chosen[kind] = index;
    this.optionButtons[kind].forEach((button, i) => {
      button.setAttribute('aria-checked', i === index ? 'true' : 'false');
      button.tabIndex = i === index ? 0 : -1;
    });
    this.foldSummary();
    this.app.changed();
  }

  foldSummary() {
    const { texts } = this.app;
    byId('fold-summary').textContent = 'Options: ' + [
      texts.species[this.chosen.species].caption, texts.types[this.chosen.type].caption, texts.levels[this.chosen.level].caption,
    ].join(' \u00b7 ');
  }

  checkBox(control, caption, parent) {
    const label = element('label', { class: 'check', 'data-control': control });
    const box = element('input', { type: 'checkbox' });
    label.append(box, element('span', {}, caption));
    parent.append(label);
    box.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        this.app.actions.generate(false);
      }
    });
    box.addEventListener('change', () => this.app.changed());
    return box;
  }

  build() {
    const { texts, actions } = this.app;
    document.title = texts.title;
    byId('title').textContent = texts.title;
    this.command('readMe', texts.readMe, byId('top-commands'), actions.readMe, { 'aria-haspopup': 'dialog' });

    const frame = element('fieldset', { class: 'frame count-frame', 'data-control': 'Frame4' });
    frame.append(element('legend', { id: 'count-caption' }, texts.countFrame));
    const row = element('div', { class: 'count-row' });
    this.countBox = element('input', {
      type: 'text', inputmode: 'decimal', autocomplete: 'off', spellcheck: 'false', size: '6',
      'data-control': 'numberofcharacters', 'aria-labelledby': 'count-caption', 'aria-describedby': 'count-hint',
    });
    this.countBox.value = texts.firstCount;
    row.append(this.countBox);
    this.minusButton = this.command('minus', texts.minus, row, () => this.stepCount(-1),
      { 'data-control': 'Command3', 'aria-label': 'Remove one from the count' });
    this.minusButton.disabled = true;
    this.command('plus', texts.plus, row, () => this.stepCount(1), { 'data-control': 'Command2', 'aria-label': 'Add one to the count' });
    frame.append(row);
    this.noShamansOrSavagesBox = this.checkBox('nosavage', texts.noShamansOrSavages, frame);
    this.mostlyHumansBox = this.checkBox('mosthuman', texts.mostlyHumans, frame);
    this.storyBox = this.checkBox('story', 'Story', frame);
    this.storyTablesControls(frame);
    this.countHint = element('p', { class: 'hint', id: 'count-hint', 'data-control': 'countHint', role: 'alert', hidden: true },
      texts.countHint);
    frame.append(this.countHint);
    byId('count-panel').append(frame);
    this.countBox.addEventListener('input', () => {
      this.countTextChanged();
      this.app.changed();
    });
    this.countBox.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        actions.generate(event.shiftKey);
      }
    });

    this.optionFrame('Frame1', texts.speciesFrame, 'species', texts.species);
    this.optionFrame('Frame2', texts.typeFrame, 'type', texts.types);
    this.optionFrame('Frame3', texts.experienceFrame, 'level', texts.levels);
    for (const kind of ['species', 'type', 'level']) this.select(kind, 0);

    const commands = byId('commands');
    const main = element('div', { class: 'main-commands', role: 'group', 'aria-label': 'Make and undo' });
    this.command('generate', texts.generate, main, () => actions.generate(false),
      { 'data-control': 'Command1', class: 'command primary', title: 'Makes a new cast (Enter)' });
    this.command('add', 'Add', main, () => actions.generate(true), { title: 'Adds a run after the cast (Shift+Enter)' });
    this.command('undo', 'Undo', main, actions.undo, { 'aria-keyshortcuts': 'Control+Z', title: 'Undo (Ctrl+Z)' });
    this.command('redo', 'Redo', main, actions.redo, { 'aria-keyshortcuts': 'Control+Shift+Z', title: 'Redo (Ctrl+Shift+Z)' });
    commands.append(main);

    const more = element('div', { class: 'more-commands', role: 'group', 'aria-label': 'Cast' });
    const views = element('div', { class: 'views', role: 'group', 'aria-label': 'View' });
    this.command('cardsView', 'Cards', views, () => actions.showView('cards'), { 'aria-pressed': 'true' });
    this.command('textView', 'Text', views, () => actions.showView('text'), { 'aria-pressed': 'false' });
    more.append(views);
    this.command('rerollRest', 'Re-roll the rest', more, actions.rerollRest, { title: 'Re-rolls every card not kept' });
    const holder = element('div', { class: 'menu-holder' });
    this.command('saveAs', 'Save as\u2026', holder, actions.toggleSave,
      { 'aria-haspopup': 'menu', 'aria-expanded': 'false', 'aria-controls': 'save-menu' });
    more.append(holder);
    this.saveHolder = holder;
    this.command('copyLink', 'Copy link', more, actions.copyLink);
    // Open: npcgen's JSON or sheet text, chosen here or dropped on the page.
    const openLabel = element('label', { class: 'command open-file', 'data-command': 'open' }, 'Open\u2026');
    this.openInput = element('input', {
      type: 'file', accept: '.json,.txt,application/json,text/plain', 'data-control': 'openFile',
    });
    openLabel.append(this.openInput);
    this.openInput.addEventListener('change', () => {
      const [file] = this.openInput.files;
      this.openInput.value = '';
      if (file) actions.open(file);
    });
    more.append(openLabel);
    document.addEventListener('dragover', (event) => {
      if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) event.preventDefault();
    });
    document.addEventListener('drop', (event) => {
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (!file) return;
      event.preventDefault();
      actions.open(file);
    });
    this.command('clear', texts.clearText, more, actions.clear, { 'data-control': 'Command4' });
    commands.append(more);

    byId('readme-title').textContent = texts.readMeTitle;
    const readMeText = byId('readme-text');
    for (const paragraph of texts.readMeParagraphs) {
      readMeText.append(element('p', { class: paragraph.bold ? 'bold' : '' }, paragraph.text));
    }
  }

  async countTextChanged() {
    this.countHint.hidden = true;
    this.minusButton.disabled = await this.app.core.countIsOne(this.countBox.value);
  }

  refuseCount() {
    this.countHint.hidden = false;
    this.countBox.focus();
    this.countBox.select();
  }

  countAccepted() {
    this.countHint.hidden = true;
  }

  async stepCount(by) {
    const stepped = await this.app.core.countStep(this.countBox.value, by);
    if (stepped.refusal !== undefined) {
      this.refuseCount();
      return;
    }
    this.countBox.value = stepped.text;
    this.countHint.hidden = true;
    this.minusButton.disabled = await this.app.core.countIsOne(this.countBox.value);
    this.app.changed();
  }

  countText() {
    return this.countBox.value;
  }

  // The controls set to a choice: {count, level, species, type,
  // mostlyHumans, noShamansOrSavages, story, storyTables}, as a link or a
  // kept page holds it (a link names no tables: the ones loaded stay).
  async show(choice) {
    this.countBox.value = choice.count;
    this.minusButton.disabled = await this.app.core.countIsOne(String(choice.count));
    this.select('level', choice.level);
    this.select('species', choice.species);
    this.select('type', choice.type);
    this.mostlyHumansBox.checked = choice.mostlyHumans;
    this.noShamansOrSavagesBox.checked = choice.noShamansOrSavages;
    this.storyBox.checked = Boolean(choice.story);
    if (choice.storyTables !== undefined) await this.useStoryTables(choice.storyTables);
    this.app.changed();
  }

  // "Load story tables": the game master's files, each with its name and
  // text, given to the core for every run after; a file of the same name
  // loaded again takes the place of the one before (so a fixed file mends a
  // refused one). While the core refuses one, nothing is made.
  storyTablesControls(parent) {
    const row = element('div', { class: 'story-tables' });
    const label = element('label', { class: 'command file-command' }, 'Load story tables\u2026');
    this.storyTablesInput = element('input', { type: 'file', accept: '.json,application/json', 'data-control': 'storyTables' });
    label.append(this.storyTablesInput);
    this.forgetTablesButton = this.command('forgetStoryTables', 'Forget story tables', row,
      () => this.useStoryTables([]).then(() => this.app.changed()), { hidden: true });
    row.prepend(label);
    this.storyTablesNote = element('p', { class: 'tables-loaded', id: 'story-tables-note', role: 'status' });
    this.storyTablesRefusal = element('p', { class: 'hint refusal', id: 'story-tables-refusal', role: 'alert', hidden: true });
    row.append(this.storyTablesNote, this.storyTablesRefusal);
    parent.append(row);
    this.storyTables = [];
    this.storyRefusal = null;
    this.storyTablesInput.addEventListener('change', async () => {
      const [file] = this.storyTablesInput.files;
      if (!file) return;
      const text = await file.text();
      this.storyTablesInput.value = '';
      await this.useStoryTables([...this.storyTables.filter((kept) => kept.name !== file.name), { name: file.name, text }]);
      this.app.changed();
    });
  }

  async useStoryTables(files) {
    const answer = await this.app.core.storyTables(files);
    this.storyTables = files;
    this.storyRefusal = answer.refusal !== undefined ? answer.refusal : null;
    this.storyTablesRefusal.hidden = this.storyRefusal === null;
    this.storyTablesRefusal.textContent = this.storyRefusal === null ? ''
      : `Story tables refused: ${this.storyRefusal}. Nothing is made until the file is fixed and loaded again.`;
    this.storyTablesNote.textContent = files.length === 0 ? ''
      : 'Story tables: ' + files.map((file) => file.name).join(', ');
    this.forgetTablesButton.hidden = files.length === 0;
  }

  // Refuses a run while the story tables are refused: says why again.
  storyTablesRefused() {
    if (this.storyRefusal === null) return false;
    this.storyTablesRefusal.hidden = false;
    this.storyTablesInput.focus();
    return true;
  }

  // The options of the next run.
  current() {
    return {
      level: this.chosen.level, species: this.chosen.species, type: this.chosen.type,
      mostlyHumans: this.mostlyHumansBox.checked, noShamansOrSavages: this.noShamansOrSavagesBox.checked,
      story: this.storyBox.checked,
    };
  }

  // The choice as a kept page holds it.
  choice() {
    return { ...this.optionsKept(), storyTables: this.storyTables };
  }

  // The options and the count, as the page's store keeps them.
  optionsKept() {
    return { ...this.current(), count: this.countBox.value };
  }

  // What can be pressed now.
  update({ busy, canUndo, canRedo, empty }) {
    if (!this.buttons.undo) return;
    this.buttons.undo.disabled = busy || !canUndo;
    this.buttons.redo.disabled = busy || !canRedo;
    this.buttons.generate.disabled = busy;
    this.buttons.add.disabled = busy;
    this.buttons.rerollRest.disabled = busy || empty;
    this.buttons.clear.disabled = busy;
  }

  showView(which) {
    this.buttons.cardsView.setAttribute('aria-pressed', which === 'cards' ? 'true' : 'false');
    this.buttons.textView.setAttribute('aria-pressed', which === 'text' ? 'true' : 'false');
  }
}
