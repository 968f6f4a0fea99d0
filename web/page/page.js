// The page: builds the window's controls from the core's texts, turns them
// into options, and shows the core's text. Every caption, message and rule
// comes from the core; this file only wires controls and keeps the history.
(function () {
  'use strict';

  const byId = (id) => document.getElementById(id);
  const textBox = byId('text');
  const windowBox = byId('window');

  function element(tag, attributes, text) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // ---- The core ----------------------------------------------------------

  function wasmBytes() {
    const base64 = byId('npcgen-wasm').textContent.trim();
    const binary = atob(base64);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // ---- Controls ----------------------------------------------------------

  let core;
  let texts;
  const controls = { level: 0, species: 0, type: 0 };
  const optionButtons = { level: [], species: [], type: [] };
  let countBox;
  let minusButton;
  let countHint;
  let mostlyHumansBox;
  let noShamansOrSavagesBox;

  function frame(control, caption, extraClass) {
    const box = element('fieldset', { 'data-control': control, class: 'frame ' + (extraClass || '') });
    box.append(element('legend', {}, caption));
    windowBox.append(box);
    return box;
  }

  function optionFrame(control, caption, kind, options) {
    const box = frame(control, caption, 'options');
    box.setAttribute('role', 'radiogroup');
    box.setAttribute('aria-label', caption);
    options.forEach((option, index) => {
      const button = element('button', {
        type: 'button', role: 'radio', class: 'option', 'data-control': option.control,
        'aria-checked': 'false',
      });
      button.append(element('span', {}, option.caption));
      button.addEventListener('click', () => select(kind, index));
      box.append(button);
      optionButtons[kind].push(button);
    });
    // Arrow keys move the choice, as in any group of radio buttons.
    box.addEventListener('keydown', (event) => {
      const step = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 }[event.key];
      if (!step) return;
      event.preventDefault();
      const next = (controls[kind] + step + options.length) % options.length;
      select(kind, next);
      optionButtons[kind][next].focus();
    });
  }

  function select(kind, index) {
    controls[kind] = index;
    optionButtons[kind].forEach((button, i) => {
      button.setAttribute('aria-checked', i === index ? 'true' : 'false');
      button.tabIndex = i === index ? 0 : -1;
    });
  }

  function command(control, caption, parent, action) {
    const button = element('button', { type: 'button', class: 'command', 'data-control': control }, caption);
    button.addEventListener('click', action);
    parent.append(button);
    return button;
  }

  function checkBox(control, caption, parent) {
    const label = element('label', { class: 'check', 'data-control': control });
    const box = element('input', { type: 'checkbox' });
    label.append(box, element('span', {}, caption));
    parent.append(label);
    return box;
  }

  function buildControls() {
    document.title = texts.title;
    optionFrame('Frame1', texts.speciesFrame, 'species', texts.species);
    optionFrame('Frame2', texts.typeFrame, 'type', texts.types);
    optionFrame('Frame3', texts.experienceFrame, 'level', texts.levels);
    for (const kind of ['species', 'type', 'level']) select(kind, 0);

    const count = frame('Frame4', texts.countFrame, 'count-frame');
    countBox = element('input', {
      type: 'text', inputmode: 'decimal', autocomplete: 'off', spellcheck: 'false',
      'data-control': 'numberofcharacters', 'aria-label': texts.countFrame,
    });
    countBox.value = texts.firstCount;
    count.append(countBox);
    command('Command2', texts.plus, count, () => stepCount(1)).setAttribute('aria-label', texts.plus);
    minusButton = command('Command3', texts.minus, count, () => stepCount(-1));
    minusButton.disabled = true;
    noShamansOrSavagesBox = checkBox('nosavage', texts.noShamansOrSavages, count);
    mostlyHumansBox = checkBox('mosthuman', texts.mostlyHumans, count);
    countBox.addEventListener('input', countTextChanged);
    countBox.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        generate(event.shiftKey);
      }
    });

    const commands = element('div', { class: 'commands' });
    windowBox.append(commands);
    command('Command5', texts.readMe, commands, openReadMe);
    command('Command4', texts.clearText, commands, clearText);
    const generateButton = command('Command1', texts.generate, commands, (event) => generate(event.shiftKey));
    generateButton.title = 'Shift+click adds a run after the text';

    countHint = element('div', { class: 'hint', 'data-control': 'countHint', role: 'alert', hidden: '' },
      texts.countHint);
    windowBox.append(countHint);

    const page = element('div', { class: 'page-commands', 'data-control': 'pageCommands' });
    windowBox.append(page);
    command('saveAs', 'Save as\u2026', page, toggleSaveMenu).setAttribute('aria-haspopup', 'menu');
    command('copyLink', 'Copy link', page, copyLink);

    byId('readme-title').textContent = texts.readMeTitle;
    const readMeText = byId('readme-text');
    for (const paragraph of texts.readMeParagraphs) {
      readMeText.append(element('p', { class: paragraph.bold ? 'bold' : '' }, paragraph.text));
    }
  }

  // ---- The count box -----------------------------------------------------

  function countTextChanged() {
    countHint.hidden = true;
    if (core.countIsOne(countBox.value)) minusButton.disabled = true;
  }

  function refuseCountText() {
    countHint.hidden = false;
    countBox.focus();
    countBox.select();
  }

  function stepCount(step) {
    const stepped = core.countStep(countBox.value, step);
    if (stepped.refusal !== undefined) {
      refuseCountText();
      return;
    }
    countBox.value = stepped.text;
    countTextChanged();
    if (step > 0) minusButton.disabled = false;
  }

  function currentControls() {
    return {
      level: controls.level, species: controls.species, type: controls.type,
      mostlyHumans: mostlyHumansBox.checked, noShamansOrSavages: noShamansOrSavagesBox.checked,
    };
  }

  // ---- History: Generate, Add and Clear are steps ------------------------

  // Each state is a text and, when the text is one whole run, what makes it
  // again: {seed, count, controls}. The text is kept as the text area holds
  // it (line breaks as LF), so typing since can be told by comparing.
  const history = [{ text: '', run: null, why: 'nothing' }];
  let at = 0;

  // The bytes of text the history holds, as UTF-16 like the window's.
  function historyBytes() {
    return 2 * history.reduce((sum, state) => sum + state.text.length, 0);
  }

  function showState(state) {
    textBox.value = state.text;
    state.text = textBox.value;
  }

  function step(text, run, why) {
    history.splice(at + 1);
    history[at].text = textBox.value;  // typing before the step stays undoable
    const state = { text, run, why };
    history.push(state);
    at = history.length - 1;
    showState(state);
    // The window's budget: the last steps that fit it, at least one.
    while (core.undoOverBudget(at, historyBytes())) {
      history.shift();
      --at;
    }
  }

  function undo() {
    if (at === 0) return;
    history[at].text = textBox.value;
    --at;
    showState(history[at]);
  }

  function redo() {
    if (at === history.length - 1) return;
    history[at].text = textBox.value;
    ++at;
    showState(history[at]);
  }

  function typedSinceStep() {
    return textBox.value !== history[at].text;
  }

  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== 'z') return;
    // The count box and fresh typing in the text keep their own undo.
    if (event.target === countBox) return;
    if (event.target === textBox && typedSinceStep()) return;
    event.preventDefault();
    if (event.shiftKey) redo();
    else undo();
  });

  // ---- Generate, Add, Clear ----------------------------------------------

  let busy = false;
  const narrowScreen = matchMedia('(max-width: 680px)');

  function nextFrame() {
    return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  }

  // One run from the controls; with `add`, after the text there is.
  async function generate(add, seed) {
    if (busy) return;
    const chosen = currentControls();
    const countText = countBox.value;
    const runSeed = seed !== undefined ? seed : core.pickSeed();
    // The wait indicator first, when the run is long enough to be seen.
    const longRun = core.countIsLarge(countText);
    if (longRun) {
      busy = true;
      document.body.classList.add('busy');
      await nextFrame();
    }
    try {
      const made = core.generate(runSeed, countText, chosen, add ? textBox.value : undefined);
      if (made.refusal !== undefined) {
        refuseCountText();
        return;
      }
      countHint.hidden = true;
      if (made.added) {
        step(made.text, null, 'added');
      } else {
        step(made.text, { seed: runSeed, count: made.made, controls: chosen }, null);
      }
      // A long text's layout takes the browser a while: do it now, while
      // the wait indicator is up, not after it has gone.
      if (longRun) void textBox.scrollHeight;
      textBox.scrollTop = made.added ? textBox.scrollHeight : 0;
      // Stacked on a narrow screen, the text is below the controls: show it.
      if (narrowScreen.matches) textBox.scrollIntoView({ block: 'start' });
    } finally {
      busy = false;
      document.body.classList.remove('busy');
      windowBox.setAttribute('aria-busy', 'false');
    }
  }

  function clearText() {
    if (textBox.value === '') return;  // nothing to lose: the history stays as it is
    step('', null, 'nothing');
  }

  // ---- Read me -----------------------------------------------------------

  function openReadMe() {
    const dialog = byId('readme');
    if (!dialog.open) dialog.show();
    byId('readme-close').focus({ preventScroll: true });
  }
  byId('readme-close').addEventListener('click', () => byId('readme').close());
  byId('readme').addEventListener('keydown', (event) => {
    if (event.key === 'Escape') byId('readme').close();
  });

  // ---- Messages ------------------------------------------------------------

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

  // ---- Leaving the page: downloads, print ---------------------------------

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

  function buildSaveMenu() {
    const menu = element('div', { id: 'save-menu', role: 'menu', hidden: '' });
    for (const { kind, caption } of saveKinds()) {
      const item = element('button', { type: 'button', role: 'menuitem', 'data-save': kind }, caption);
      item.addEventListener('click', () => {
        menu.hidden = true;
        save(kind);
      });
      menu.append(item);
    }
    windowBox.append(menu);
    document.addEventListener('click', (event) => {
      if (!menu.hidden && !event.target.closest('#save-menu, [data-control="saveAs"]')) menu.hidden = true;
    });
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') menu.hidden = true;
    });
  }

  function toggleSaveMenu() {
    const menu = byId('save-menu');
    menu.hidden = !menu.hidden;
    if (!menu.hidden) menu.querySelector('button').focus();
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = element('a', { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async function save(kind) {
    const format = texts.formats.find((known) => known.name === kind);
    const exported = core.exportText(textBox.value, kind);
    if (exported.failure !== undefined) {
      await message(exported.failure);
      return;
    }
    if (exported.unread.length > 0) {
      const goOn = await message(format && format.keepsUnreadParts
        ? 'Some of the text cannot be read as character sheets. The file keeps these parts as they are, ' +
          'marked as not read:'
        : 'Some of the text cannot be read as character sheets. These parts are left out:',
      exported.unread, !format ? 'Print the rest' : format.keepsUnreadParts ? 'Save' : 'Save the rest');
      if (!goOn) return;
    }
    if (kind === 'cards') {
      printCards(JSON.parse(new TextDecoder().decode(exported.files[0].bytes)));
      return;
    }
    if (format.filePerCharacter) {
      const entries = {};
      for (const file of exported.files) entries[file.name] = file.bytes;
      download('npcgen-actors.zip', fflate.zipSync(entries, { level: 6 }), 'application/zip');
      return;
    }
    const file = exported.files[0];
    download(file.name, file.bytes, format.mediaType);
  }

  // Stat cards for the browser's print: one card per character.
  function printCards(roster) {
    const cards = byId('cards');
    cards.replaceChildren(...roster.characters.map(card));
    window.print();
  }

  // A card shows the sheet's facts; its words are the core's (attribute
  // names, dice codes, equipment and the sheet's closing lines).
  function card(character) {
    const box = element('article', { class: 'card' });
    box.append(element('h2', {}, character.name));
    box.append(element('p', { class: 'kind' },
      [character.species, character.type, character.sex].filter(Boolean).join(' \u00b7 ')));
    const grid = element('dl', { class: 'attributes' });
    for (const attribute of character.attributes) {
      const cell = element('div');
      cell.append(element('dt', {}, attribute.name), element('dd', {}, attribute.dice));
      grid.append(cell);
    }
    box.append(grid);
    const skills = element('ul', { class: 'skills' });
    for (const skill of character.skills) {
      const item = element('li');
      item.append(element('span', {}, skill.name), element('span', { class: 'dice' }, skill.dice));
      skills.append(item);
    }
    box.append(skills);
    box.append(element('p', { class: 'equipment' }, character.equipment));
    // The sheet's own lines: "FORCE SENSITIVE?: No", ..., "MOVE: 10".
    for (const line of character.lines) {
      const paragraph = element('p', { class: 'line' });
      const colon = line.indexOf(': ');
      if (colon > 0) {
        paragraph.append(element('b', {}, line.slice(0, colon + 1)), document.createTextNode(line.slice(colon + 1)));
      } else {
        paragraph.textContent = line;
      }
      box.append(paragraph);
    }
    return box;
  }

  // ---- A link to a run -----------------------------------------------------

  function runLink(run) {
    const parameters = new URLSearchParams();
    parameters.set('seed', run.seed);
    parameters.set('count', String(run.count));
    parameters.set('level', texts.levels[run.controls.level].link);
    parameters.set('species', texts.species[run.controls.species].link);
    parameters.set('type', texts.types[run.controls.type].link);
    if (run.controls.mostlyHumans) parameters.set('mostly-humans', '1');
    if (run.controls.noShamansOrSavages) parameters.set('no-shamans-or-savages', '1');
    const address = new URL(location.href);
    address.search = parameters.toString();
    address.hash = '';
    return address.href;
  }

  const noLinkReasons = {
    nothing: 'There is no run on screen to link to.',
    added: 'The text holds more than one run: a link gives one run.',
    edited: 'The text was edited since the run was made: a link gives the run as it was made.',
  };

  async function copyLink() {
    const state = history[at];
    const why = !state.run ? state.why : typedSinceStep() ? 'edited' : null;
    const note = byId('link-note');
    const field = byId('link-field');
    if (why) {
      byId('link-text').textContent = noLinkReasons[why];
      field.hidden = true;
      note.hidden = false;
      return;
    }
    const link = runLink(state.run);
    field.value = link;
    field.hidden = false;
    let copied = false;
    try {
      await navigator.clipboard.writeText(link);
      copied = true;
    } catch (error) {
      copied = false;  // no clipboard here (permission, or none): the field still has it
    }
    byId('link-text').textContent = copied ? 'Link copied:' : 'The link to this run:';
    note.hidden = false;
    field.focus();
    field.select();
  }
  byId('link-close').addEventListener('click', () => { byId('link-note').hidden = true; });

  // The run the page's address names, if it names one: its controls set and
  // the run made. A refused address says why and leaves the first state.
  async function openAddress() {
    const parameters = new URLSearchParams(location.search);
    const pairs = [...parameters.entries()];
    if (pairs.length === 0) return;
    const read = core.readAddress(pairs);
    if (read.refusal !== undefined) {
      message('This address names no run the generator can make: ' + read.refusal);
      return;
    }
    const run = read.run;
    countBox.value = run.count;
    if (!core.countIsOne(run.count)) minusButton.disabled = false;
    select('level', run.level);
    select('species', run.species);
    select('type', run.type);
    mostlyHumansBox.checked = run.mostlyHumans;
    noShamansOrSavagesBox.checked = run.noShamansOrSavages;
    await generate(false, run.seed === null ? undefined : run.seed);
  }

  // ---- Start ---------------------------------------------------------------

  async function start() {
    const module = await createNpcgenModule({ wasmBinary: wasmBytes() });
    core = npcgenWrapCore(module);
    const entropy = new Uint32Array(2);
    crypto.getRandomValues(entropy);
    core.seedFromEntropy(entropy[0], entropy[1]);
    texts = core.texts();
    buildControls();
    buildSaveMenu();
    await openAddress();
    windowBox.setAttribute('aria-busy', 'false');
    document.body.dataset.ready = 'true';
  }

  start().catch((error) => {
    document.body.dataset.ready = 'failed';
    const note = element('p', { class: 'failure', role: 'alert' },
      'The generator could not start in this browser: ' + error);
    document.body.prepend(note);
  });
})();
