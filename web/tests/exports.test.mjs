// Sheets leaving the page: each download read back from the download
// folder, unreadable parts reported before going on, and the print cards.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync, spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { unzipSync, strFromU8 } from 'fflate';
import { startBrowser, openPage, settled, act } from './support/browser.mjs';
import { printed, cliPath } from './support/core.mjs';

const control = (name) => `[data-control="${name}"]`;
const run = ['--seed', '42', '-n', '3', '--level', '3', '--species', 'Human', '--type', 'soldier'];
const search = '?seed=42&count=3&level=3&species=human&type=soldier';

let browser;
let close;
let folder;

before(async () => {
  ({ browser, close } = await startBrowser());
  folder = mkdtempSync(join(tmpdir(), 'npcgen-downloads-'));
});

// A page in a browser context of its own (its own saved cast), whose
// downloads go to the folder.
async function open(options) {
  const context = await browser.createBrowserContext();
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allow', downloadPath: folder, eventsEnabled: true, browserContextId: context.id });
  const page = await openPage(browser, { ...options, context });
  await settled(page);
  const closePage = page.close.bind(page);
  page.close = async () => {
    await closePage();
    await context.close();
  };
  return page;
}
after(async () => {
  if (close) await close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

async function waitForFile(name) {
  const path = join(folder, name);
  // A file, waited for as it appears (a busy machine may take long).
  for (let i = 0; i < 2400 && !(existsSync(path) && !readdirSync(folder).some((f) => f.endsWith('.crdownload'))); ++i) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.ok(existsSync(path), `${name} was downloaded`);
  const bytes = readFileSync(path);
  rmSync(path);
  return bytes;
}

// The text mode's files, in a folder of their own for a moment.
function inFolder(use) {
  const out = mkdtempSync(join(tmpdir(), 'npcgen-cli-'));
  try {
    use(out);
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

async function save(page, kind) {
  await page.click('[data-command="saveAs"]');
  await page.click(`[data-save="${kind}"]`);
}

const names = (text) => [...text.matchAll(/^NAME: (.*?) *$/gm)].map((match) => match[1]);
// Each sheet's skills as "name dice", sorted: a name runs up to the dice
// code that follows it ("Melee combat 3D").
const skillsBySheet = (text) => [...text.matchAll(/^SKILLS:(.*?)\r?$/gm)]
  .map((match) => [...match[1].matchAll(/ (\S.*?) (\d+D(?:\+\d)?)(?= |$)/g)].map((skill) => `${skill[1]} ${skill[2]}`).sort());

describe('downloads of an unedited run', () => {
  test('the save menu offers the core\'s formats that download as files, then the cards', async () => {
    const page = await open({ search });
    await page.click('[data-command="saveAs"]');
    const items = await page.$$eval('[data-save]', (nodes) => nodes.map((node) => ({
      kind: node.dataset.save, caption: node.textContent,
    })));
    assert.deepEqual(items.slice(0, 4).map((item) => item.kind), ['text', 'markdown', 'json', 'foundry']);
    assert.equal(items.at(-1).kind, 'cards');
    // Each names the file it gives: no format that needs a folder of its own.
    for (const item of items.slice(0, -1)) assert.match(item.caption, /^\S.* \(\.[a-z]+\)$/, item.caption);
    await page.close();
  });

  test('sheet text is the text mode\'s bytes, CR LF', async () => {
    const page = await open({ search });
    await save(page, 'text');
    assert.deepEqual(await waitForFile('npcgen-characters.txt'), printed(run));
    await page.close();
  });

  test('Markdown, JSON and Foundry actors hold every character', async () => {
    const page = await open({ search });
    const characters = names(printed(run).toString('utf8'));
    assert.equal(characters.length, 3);

    await save(page, 'markdown');
    const markdown = (await waitForFile('npcgen-characters.md')).toString('utf8');
    for (const name of characters) assert.match(markdown, new RegExp(`^#+ ${name}$`, 'm'));
    assert.equal(markdown.split('\r\n').length, markdown.split('\n').length, 'CR LF line ends, as in the window and the text mode');

    await save(page, 'json');
    const json = JSON.parse((await waitForFile('npcgen-characters.json')).toString('utf8'));
    assert.equal(json.format, 'npcgen-characters');
    assert.deepEqual(json.characters.map((character) => character.name), characters);
    assert.deepEqual(json.unread, []);
    // What each was made with, as the text mode's JSON of the run says it.
    const cli = JSON.parse(execFileSync(cliPath, [...run, '--format', 'json'], { encoding: 'utf8' }));
    assert.deepEqual(json.characters.map((character) => character.madeWith), cli.characters.map((character) => character.madeWith));
    assert.deepEqual(json.characters[0].madeWith,
      { level: 3, species: 'Human', type: 'soldier', mostlyHumans: false, noShamansOrSavages: false });

    await save(page, 'foundry');
    const zip = unzipSync(new Uint8Array(await waitForFile('npcgen-actors.zip')));
    // An actor a character, and the tokens they name in their folder.
    const files = Object.keys(zip).filter((file) => !file.startsWith('npcgen-tokens/'));
    assert.equal(files.length, 3);
    for (const file of files) {
      assert.match(file, /\.json$/);
      const actor = JSON.parse(strFromU8(zip[file]));
      assert.ok(characters.includes(actor.name), actor.name);
      assert.match(strFromU8(zip[actor.img]), /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"/, actor.img);
    }
    await page.close();
  });
});

describe('a card', () => {
  test('"Download actor" gives the very actor the cast\'s zip and the text mode give, ids and folder included', async () => {
    const page = await open({ search });
    await save(page, 'foundry');
    const zip = unzipSync(new Uint8Array(await waitForFile('npcgen-actors.zip')));
    await page.click('#card-list .card[data-index="1"] button[aria-label^="Download "]');
    const name = Object.keys(zip)[1];
    const alone = (await waitForFile(name)).toString('utf8');
    assert.equal(alone, strFromU8(zip[name]));
    // The text mode's actors of the same cast.
    inFolder((out) => {
      execFileSync(cliPath, [...run, '--format', 'foundry', '--output', join(out, 'actors')]);
      assert.equal(readFileSync(join(out, 'actors', name), 'utf8'), alone);
    });
    await page.close();
  });
});

describe('one text, whichever view', () => {
  test('a note typed above a sheet is saved from the cards as the Text view shows it, after a neighbour\'s re-roll too', async () => {
    const page = await open({ search });
    await act(page, () => page.click('[data-command="textView"]'));
    await page.$eval('#text-view', (holder) => {
      const view = holder.editorView;
      const text = view.state.doc.toString();
      // Above the first sheet: lines after a sheet are its character's notes.
      view.dispatch({ changes: { from: text.indexOf('NAME: '), insert: 'A note line above the first sheet\n' } });
    });
    await act(page, () => page.click('[data-command="cardsView"]'));
    assert.equal(await page.$eval('#status-text', (node) => node.textContent), '3 characters, 1 note');
    await act(page, () => page.click('#card-list .card[data-index="1"] button[data-card-command="reroll"]'));
    assert.match(await page.$eval('#notice-text', (node) => node.textContent), /^Re-rolled/);
    await save(page, 'text');
    const fromCards = await waitForFile('npcgen-characters.txt');
    await page.click('[data-command="textView"]');
    const shown = await page.$eval('#text-view', (holder) => holder.editorView.state.doc.toString());
    assert.equal(fromCards.toString('utf8'), shown.replaceAll('\n', '\r\n'));
    assert.equal((shown.match(/^-{77}$/gm) || []).length, 2, 'no separator was added');
    // The text mode writes that text as the same bytes (and says, as it
    // should, that the note is no sheet).
    inFolder((out) => {
      writeFileSync(join(out, 'cast.txt'), shown.replaceAll('\n', '\r\n'));
      const written = spawnSync(cliPath, ['--input', join(out, 'cast.txt')]);
      assert.match(written.stderr.toString('utf8'), /1 part of .* not read; 3 characters written/);
      assert.deepEqual(written.stdout, fromCards);
    });
    await page.close();
  });
});

describe('one set of files, whichever view', () => {
  test('JSON saved from the Text view at once after typing is the bytes saved from the cards, what each was made with included', async () => {
    const page = await open({ search });
    await act(page, () => page.click('[data-command="textView"]'));
    await page.$eval('#text-view', (holder) => {
      const view = holder.editorView;
      const text = view.state.doc.toString();
      const name = text.indexOf('NAME: ') + 6;
      view.dispatch({ changes: { from: name, to: text.indexOf(' ', name), insert: 'Typed' } });
    });
    // Saved before the typing is read into cards: the save waits for it.
    await save(page, 'json');
    const fromText = await waitForFile('npcgen-characters.json');
    await act(page, () => page.click('[data-command="cardsView"]'));
    await save(page, 'json');
    const fromCards = await waitForFile('npcgen-characters.json');
    assert.deepEqual(fromText, fromCards);
    const json = JSON.parse(fromText.toString('utf8'));
    assert.match(json.characters[0].name, /^Typed /);
    assert.deepEqual(json.characters.map((character) => character.madeWith && character.madeWith.species),
      ['Human', 'Human', 'Human']);
    await page.close();
  });
});

describe('open', () => {
  // The file chooser of Open, given a file.
  async function openFile(page, path) {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('[data-control="openFile"]')]);
    await act(page, () => chooser.accept([path]));
  }

  test('a saved JSON cast opens again as one step, its marks and what each was made with kept', async () => {
    const page = await open({ search });
    await act(page, () => page.click('#card-list .card[data-index="1"] button[data-card-command="keep"]'));
    await save(page, 'json');
    const saved = await waitForFile('npcgen-characters.json');
    assert.deepEqual(JSON.parse(saved.toString('utf8')).characters.map((character) => character.kept === true), [false, true, false]);
    await page.close();

    const other = await open();
    await act(other, () => other.click('[data-command="generate"]'));
    const before = await other.$$eval('#card-list .card .name', (nodes) => nodes.map((node) => node.textContent));
    const path = join(mkdtempSync(join(tmpdir(), 'npcgen-open-')), 'cast.json');
    writeFileSync(path, saved);
    await openFile(other, path);
    assert.deepEqual(await other.$$eval('#card-list .card .name', (nodes) => nodes.map((node) => node.textContent)),
      names(printed(run).toString('utf8')));
    assert.deepEqual(await other.$$eval('#card-list .card', (cards) => cards.map((card) => card.classList.contains('kept'))),
      [false, true, false]);
    // Saved again: the same bytes, marks and options included.
    await save(other, 'json');
    assert.deepEqual(await waitForFile('npcgen-characters.json'), saved);
    await act(other, () => other.click('[data-command="undo"]'));
    assert.deepEqual(await other.$$eval('#card-list .card .name', (nodes) => nodes.map((node) => node.textContent)), before);
    await other.close();
  });

  test('sheet text opens with its unread parts named as the window names them', async () => {
    const page = await open();
    const text = printed(run).toString('utf8').replace(/^SEX: .*$/m, 'nonsense where a line was');
    const path = join(mkdtempSync(join(tmpdir(), 'npcgen-open-')), 'cast.txt');
    writeFileSync(path, text);
    await openFile(page, path);
    await page.waitForFunction(() => document.querySelector('#message').open);
    const report = await page.$eval('#message', (dialog) => ({
      lines: [...dialog.querySelectorAll('li')].map((item) => item.textContent),
      text: dialog.querySelector('#message-text').textContent,
    }));
    assert.equal(report.text, '1 part of cast.txt could not be read as character sheets. '
      + 'They are in the text as they were; the other 2 were read.');
    assert.equal(report.lines.length, 1);
    assert.match(report.lines[0], /^sheet 1, line \d+/);
    await page.click('#message-cancel');
    assert.equal(await page.$eval('#status-text', (node) => node.textContent), '2 characters, 1 note');
    // The text is the file's, byte for byte.
    await save(page, 'text');
    assert.equal((await waitForFile('npcgen-characters.txt')).toString('utf8'), text);
    await page.close();
  });
});

describe('an edited text', () => {
  test('keeps its edits, and unreadable parts are named before going on', async () => {
    const page = await open({ search });
    // A changed name is kept; a sheet cut short cannot be read.
    await page.click('[data-command="textView"]');
    await page.$eval('#text-view', (holder) => {
      const view = holder.editorView;
      const text = view.state.doc.toString()
        .replace(/^NAME: .*$/m, 'NAME: Edited Byhand ')
        .replace(/^SEX: .*$/m, 'nonsense where a line was');
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
    });
    const edited = await page.$eval('#text-view', (holder) => holder.editorView.state.doc.toString());

    await save(page, 'text');
    assert.equal((await waitForFile('npcgen-characters.txt')).toString('utf8'), edited.replaceAll('\n', '\r\n'));

    await save(page, 'json');
    await page.waitForFunction(() => document.querySelector('#message').open);
    const report = await page.$eval('#message', (dialog) => ({
      open: dialog.open, lines: [...dialog.querySelectorAll('li')].map((item) => item.textContent),
      text: dialog.querySelector('#message-text').textContent,
    }));
    assert.equal(report.open, true);
    // JSON keeps such parts, as the core's export service says of it.
    assert.match(report.text, /keeps these parts/);
    assert.doesNotMatch(report.text, /left out/);
    assert.equal(report.lines.length, 1);
    assert.match(report.lines[0], /^sheet 1, line \d+/);
    await page.click('#message-cancel');

    await save(page, 'json');
    await page.click('#message-go');
    const json = JSON.parse((await waitForFile('npcgen-characters.json')).toString('utf8'));
    assert.equal(json.characters.length, 2);
    assert.equal(json.unread.length, 1);
    // Downloads come in order: had the cancelled save written a file, it
    // would be here before the one saved after it.
    assert.deepEqual(readdirSync(folder), [], 'nothing saved after Cancel');
    await page.close();
  });

  test('an empty text says why nothing can be saved', async () => {
    const page = await open();
    await save(page, 'markdown');
    // The core answers from its worker: the message comes a moment later.
    await page.waitForFunction(() => document.querySelector('#message').open);
    const shown = await page.$eval('#message', (dialog) => ({ open: dialog.open, text: dialog.textContent }));
    assert.equal(shown.open, true);
    assert.ok(shown.text.trim().length > 0);
    await page.close();
  });
});

describe('print', () => {
  test('one card per character, with the sheet\'s facts', async () => {
    const page = await open({ search });
    await page.evaluate(() => { window.print = () => { document.body.dataset.printed = 'yes'; }; });
    await save(page, 'cards');
    await page.waitForFunction(() => document.body.dataset.printed === 'yes');
    const cards = await page.$$eval('#print .card', (nodes) => nodes.map((card) => ({
      name: card.querySelector('.name').textContent,
      attributes: card.querySelectorAll('.attribute').length,
      skills: [...card.querySelectorAll('.skills li')].map((item) => item.textContent).sort(),
      text: card.textContent,
    })));
    const text = printed(run).toString('utf8');
    assert.deepEqual(cards.map((card) => card.name), names(text));
    // Every skill of each sheet on its own card, with its dice, and no other.
    assert.deepEqual(cards.map((card) => card.skills), skillsBySheet(text));
    for (const card of cards) {
      assert.equal(card.attributes, 6);
      assert.match(card.text, /MOVE: \d+/);
      assert.match(card.text, /FORCE SENSITIVE\?: (Yes|No)/);
    }
    await page.emulateMediaType('print');
    const shown = await page.evaluate(() => ({
      window: getComputedStyle(document.querySelector('#app')).display,
      cards: getComputedStyle(document.querySelector('#print')).display,
      breakInside: getComputedStyle(document.querySelector('#print .card')).breakInside,
    }));
    assert.deepEqual(shown, { window: 'none', cards: 'block', breakInside: 'avoid' });
    await page.close();
  });
});
