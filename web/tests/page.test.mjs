// The built page in a real browser (the system's chromium, headless),
// opened from disk: its controls, runs, cards, history, what it keeps
// across a reload, its address, and that it asks the network for nothing.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  startBrowser, openPage, pageUrl, castText, cardNames, runMark, settled, act,
} from './support/browser.mjs';
import { printed } from './support/core.mjs';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const control = (name) => `[data-control="${name}"]`;
const commandButton = (name) => `[data-command="${name}"]`;
const count = control('numberofcharacters');
const generate = commandButton('generate');

let browser;
let close;
// Every request any page of the browser makes, and every error a page
// throws, for the last tests.
const requests = [];
const pageErrors = [];

before(async () => {
  ({ browser, close } = await startBrowser());
});
after(async () => close && close());

async function fresh(options) {
  const page = await openPage(browser, options);
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'true');
  return page;
}

const value = (page, selector) => page.$eval(selector, (node) => node.value);
const cardCount = (page) => page.$eval('#status-text', (node) => Number((node.textContent.match(/^(\d+) characters?/) || [0, 0])[1]));
// Waits until the page has settled on a run after `since` (by default,
// any: for a page just opened or reloaded).
const drawn = (page, since = 0) => settled(page, since);

async function setCount(page, countText) {
  await page.click(count, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  if (countText) await page.keyboard.type(countText);
}

async function make(page, countText, how = generate) {
  await setCount(page, countText);
  await act(page, () => page.click(how));
}

async function withKey(page, key, action) {
  await page.keyboard.down(key);
  try {
    await action();
  } finally {
    await page.keyboard.up(key);
  }
}

async function undoKey(page, redo = false) {
  await act(page, () => withKey(page, 'Control', async () => {
    if (redo) await withKey(page, 'Shift', () => page.keyboard.press('KeyZ'));
    else await page.keyboard.press('KeyZ');
  }));
}

async function clickAndDraw(page, selector) {
  await act(page, () => page.click(selector));
}

const cardButton = (index, caption) => `#card-list .card[data-index="${index}"] .card-commands button:is([aria-label^="${caption} "])`;

describe('the controls', () => {
  test('start as the window starts, the focus in the count box with its text selected', async () => {
    const page = await fresh();
    const state = await page.evaluate(() => {
      const checked = (frame) => [...document.querySelectorAll(`[data-control="${frame}"] [aria-checked="true"]`)]
        .map((node) => node.textContent);
      const box = document.querySelector('[data-control="numberofcharacters"]');
      return {
        title: document.title,
        species: checked('Frame1'), types: checked('Frame2'), levels: checked('Frame3'),
        options: document.querySelectorAll('button.option').length,
        count: box.value,
        focus: document.activeElement === box, selected: [box.selectionStart, box.selectionEnd],
        minusDisabled: document.querySelector('[data-control="Command3"]').disabled,
        boxes: [...document.querySelectorAll('input[type=checkbox]')].map((node) => node.checked),
        cards: document.querySelectorAll('.card').length,
        hintHidden: document.querySelector('[data-control="countHint"]').hidden,
        undo: document.querySelector('[data-command="undo"]').disabled,
      };
    });
    assert.deepEqual(state, {
      title: 'Valdoran D6 NPC generator Ver. 1.1',
      species: ['Random'], types: ['Random'], levels: ['Trained'],
      options: 19 + 14 + 6, count: '1', focus: true, selected: [0, 1], minusDisabled: true, boxes: [false, false, false],
      cards: 0, hintHidden: true, undo: true,
    });
    await page.close();
  });

  test('an option pressed stays pressed, alone in its frame', async () => {
    const page = await fresh();
    await page.click(control('wookiee'));
    await page.click(control('exlevel3'));
    const pressed = await page.$$eval('[aria-checked="true"]', (nodes) => nodes.map((node) => node.dataset.control));
    assert.deepEqual(pressed.sort(), ['exlevel3', 'randomclass', 'wookiee']);
    await page.close();
  });

  test('"+" and "-" step the count, and "-" is off at 1', async () => {
    const page = await fresh();
    const minusDisabled = () => page.$eval(control('Command3'), (node) => node.disabled);
    await page.click(control('Command2'));
    await page.waitForFunction(() => document.querySelector('[data-control="numberofcharacters"]').value === '2');
    await page.waitForFunction(() => !document.querySelector('[data-control="Command3"]').disabled);
    await page.click(control('Command3'));
    await page.waitForFunction(() => document.querySelector('[data-control="Command3"]').disabled);
    assert.equal(await value(page, count), '1');
    assert.equal(await minusDisabled(), true);
    await setCount(page, '2.3');
    await page.click(control('Command2'));
    await page.waitForFunction(() => document.querySelector('[data-control="numberofcharacters"]').value === '3.3');
    await page.close();
  });

  test('Enter on the count box, an option or a check box generates', async () => {
    const page = await fresh();
    await setCount(page, '2');
    await act(page, () => page.keyboard.press('Enter'));
    assert.equal(await cardCount(page), 2);
    await page.focus(control('human'));
    await act(page, () => page.keyboard.press('Enter'));
    assert.deepEqual(await page.$$eval('#card-list .card .kind', (nodes) => nodes.map((node) => node.textContent.split(' \u00b7 ')[0])),
      ['Human', 'Human']);
    await page.focus(control('mosthuman') + ' input');
    await act(page, () => page.keyboard.press('Enter'));
    assert.equal(await page.$eval(control('mosthuman') + ' input', (node) => node.checked), false, 'Enter does not tick it');
    assert.equal(await page.evaluate(() => document.querySelector('[data-command="undo"]').disabled), false);
    await page.close();
  });
});

describe('runs', () => {
  test('Generate makes as many cards as the count says, a fraction rounded half to even', async () => {
    const page = await fresh();
    for (const [countText, made] of [['1', 1], ['3', 3], ['2.5', 2], ['3.5', 4]]) {
      await make(page, countText);
      assert.equal(await cardCount(page), made, countText);
      assert.equal((await cardNames(page)).length, made, countText);
    }
    await page.close();
  });

  test('a refused count says why and leaves the cast as it was', async () => {
    const page = await fresh();
    await make(page, '2');
    const before = await cardNames(page);
    for (const countText of ['abc', '1e9', '40000', '']) {
      await setCount(page, countText);
      await act(page, () => page.click(generate));
      assert.equal(await page.$eval(control('countHint'), (node) => node.hidden), false, countText);
      assert.deepEqual(await cardNames(page), before, countText);
      const hint = await page.$eval(control('countHint'), (node) => node.textContent);
      assert.match(hint, /^Number of characters: type a number from -32768 to 32767/);
      assert.equal(await page.evaluate(() => document.activeElement.dataset.control), 'numberofcharacters');
    }
    await setCount(page, '2');
    assert.equal(await page.$eval(control('countHint'), (node) => node.hidden), true, 'typing hides the hint');
    await page.close();
  });

  test('Add puts a run after the cast; undo and redo step through, by button and by key', async () => {
    const page = await fresh();
    await make(page, '2');
    const first = await castText(page);
    await clickAndDraw(page, commandButton('add'));
    const added = await castText(page);
    assert.equal(await cardCount(page), 4);
    assert.ok(added.startsWith(first.trimEnd() + '\n\n' + '-'.repeat(77) + '\n\nNAME: '));
    await clickAndDraw(page, commandButton('undo'));
    assert.equal(await castText(page), first);
    await page.focus('body');
    await undoKey(page);
    assert.equal(await cardCount(page), 0);
    await undoKey(page, true);
    await clickAndDraw(page, commandButton('redo'));
    assert.equal(await castText(page), added);
    await act(page, () => withKey(page, 'Control', () => page.keyboard.press('KeyZ')));
    await act(page, () => withKey(page, 'Control', () => page.keyboard.press('KeyY')));
    assert.equal(await castText(page), added, 'Ctrl+Y redoes');
    await page.close();
  });

  test('Clear, Remove and Generate over a cast offer their undo in a notice', async () => {
    const page = await fresh();
    await make(page, '3');
    const names = await cardNames(page);
    const steps = [
      [control('Command4'), /^Cleared 3 characters/, []],
      [cardButton(1, 'Remove'), new RegExp(`^Removed ${names[1]}`), [names[0], names[2]]],
      [generate, /^Replaced 3 characters/, null],
    ];
    for (const [selector, notice, after] of steps) {
      await clickAndDraw(page, selector);
      assert.match(await page.$eval('#notice-text', (node) => node.textContent), notice);
      if (after) assert.deepEqual(await cardNames(page), after);
      await clickAndDraw(page, '#notice-undo');
      assert.deepEqual(await cardNames(page), names);
    }
    await page.close();
  });

  test('a card\'s label counts it in the whole cast, also after a Remove further on', async () => {
    const page = await fresh();
    await make(page, '10');
    const label = (index) => page.$eval(`#card-list .card[data-index="${index}"]`, (node) => node.getAttribute('aria-label'));
    assert.match(await label(0), / 1 of 10$/);
    await clickAndDraw(page, cardButton(9, 'Remove'));
    assert.match(await label(0), / 1 of 9$/);
    assert.match(await label(8), / 9 of 9$/);
    await page.close();
  });

  test('Re-roll changes only its card, and undo gives it back', async () => {
    const page = await fresh();
    await make(page, '5');
    const before = await castText(page);
    const names = await cardNames(page);
    await clickAndDraw(page, cardButton(2, 'Re-roll'));
    const after = await cardNames(page);
    assert.deepEqual([...after.slice(0, 2), ...after.slice(3)], [...names.slice(0, 2), ...names.slice(3)]);
    const sheets = (text) => text.split(/\n-{77}\n/);
    const [was, now] = [sheets(before), sheets(await castText(page))];
    assert.equal(now.length, 5);
    for (const i of [0, 1, 3, 4]) assert.equal(now[i], was[i], `sheet ${i + 1} is untouched`);
    assert.notEqual(now[2], was[2]);
    await clickAndDraw(page, commandButton('undo'));
    assert.equal(await castText(page), before);
    await page.close();
  });

  test('a kept card survives "Re-roll the rest"', async () => {
    const page = await fresh();
    await make(page, '4');
    const names = await cardNames(page);
    await page.click(cardButton(1, 'Keep'));
    await page.waitForFunction(() => document.querySelector('#card-list .card[data-index="1"]').classList.contains('kept'));
    await clickAndDraw(page, commandButton('rerollRest'));
    const after = await cardNames(page);
    assert.equal(after[1], names[1]);
    assert.equal(after.filter((name, i) => name === names[i]).length, 1, 'the others are new');
    assert.equal(await page.$eval(cardButton(1, 'Keep'), (node) => node.getAttribute('aria-pressed')), 'true');
    await page.close();
  });

  test('the Text view reads its edits back into cards; what is not a sheet becomes a note card', async () => {
    const page = await fresh({ search: '?seed=42&count=3&level=3&species=human&type=soldier' });
    await drawn(page);
    await page.click(commandButton('textView'));
    const before = await castText(page);
    // Change the first name, and add a line of notes before the first sheet
    // (lines after a sheet are its character's notes, not a card).
    await page.evaluate(() => {
      const view = document.querySelector('#text-view').editorView;
      const text = view.state.doc.toString();
      const name = text.indexOf('NAME: ') + 6;
      view.dispatch({ changes: [{ from: 0, insert: 'notes for the next session\n\n' },
        { from: name, to: text.indexOf(' ', name), insert: 'Edited' }] });
    });
    // Read back in the worker: the note card is what to wait for.
    await act(page, () => page.click(commandButton('cardsView')));
    assert.equal(await page.$eval('#status-text', (node) => node.textContent), '3 characters, 1 note');
    const names = await cardNames(page);
    assert.equal(names.length, 4);
    assert.equal(names[0], 'Note');
    assert.match(names[1], /^Edited /);
    assert.match(await page.$eval('#card-list .card.note pre', (node) => node.textContent), /notes for the next session/);
    await clickAndDraw(page, commandButton('undo'));
    assert.equal(await castText(page), before);
    await page.close();
  });

  test('the history keeps the window\'s last ten steps', async () => {
    const page = await fresh();
    const runs = [];
    for (let i = 0; i < 12; ++i) {
      await clickAndDraw(page, generate);
      runs.push(await cardNames(page));
    }
    for (let i = 10; i >= 1; --i) {
      await clickAndDraw(page, commandButton('undo'));
      assert.deepEqual(await cardNames(page), runs[i], `undo back to run ${i + 1}`);
    }
    // The window's budget: ten steps of small casts, no more.
    assert.equal(await page.$eval(commandButton('undo'), (node) => node.disabled), true);
    assert.deepEqual(await cardNames(page), runs[1]);
    await page.close();
  });

  test('Read me shows the read-me text', async () => {
    const page = await fresh();
    await page.click(commandButton('readMe'));
    const readMe = await page.$eval('#readme', (node) => ({ open: node.open, text: node.textContent }));
    assert.equal(readMe.open, true);
    assert.match(readMe.text, /Abbreviations in the equipment: BR = blast radius, FR = fire rate\./);
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#readme', (node) => node.open), false);
    await page.close();
  });

  test('the largest count shows its first cards with progress while the rest are made, and the page answers throughout', async () => {
    const page = await fresh();
    await setCount(page, '32767');
    // A timer asked for every 10 ms: the longest wait between two of its
    // calls while the run is made.
    await page.evaluate(() => {
      window.longestWait = 0;
      let last = performance.now();
      window.ticker = setInterval(() => {
        const now = performance.now();
        window.longestWait = Math.max(window.longestWait, now - last);
        last = now;
      }, 10);
    });
    const since = await runMark(page);
    await page.click(generate);
    await page.waitForFunction(() => document.querySelectorAll('#card-list .card').length > 0
      && !document.querySelector('#progress').hidden, { polling: 'mutation' });
    await settled(page, since, { timeout: 120000 });
    const longestWait = await page.evaluate(() => {
      clearInterval(window.ticker);
      return window.longestWait;
    });
    assert.equal(await cardCount(page), 32767);
    // The first cards came while the run was made; its end frees their commands.
    assert.equal(await page.$eval(cardButton(0, 'Re-roll'), (node) => node.disabled), false);
    assert.equal(await page.$eval(cardButton(0, 'Remove'), (node) => node.disabled), false);
    // Never frozen: the largest run once held the page for half a minute.
    // How long it waits at most is a figure for web/bench/page.bench.mjs;
    // this bound only catches a page that stops answering.
    assert.ok(longestWait < 1000, `the page did not answer for ${longestWait.toFixed(0)} ms`);
    await page.close();
  });

  test('a large cast draws only the cards near the screen after the Text view', async () => {
    const page = await fresh();
    await setCount(page, '2000');
    await act(page, () => page.click(generate));
    // Every block asked for is drawn (the page has settled), then counted.
    const blocks = () => page.$$eval('#card-list .block', (nodes) => nodes.filter((node) => node.querySelector('.card')).length);
    const onScreen = await blocks();
    assert.ok(onScreen > 0);
    // Hidden behind the Text view, the cards are not measured as nothing.
    await act(page, () => page.click(commandButton('textView')));
    await act(page, () => page.click(commandButton('cardsView')));
    assert.ok(await blocks() <= onScreen + 2, 'as many blocks as before the Text view');
    await page.close();
  });
});

describe('kept in the browser', () => {
  test('a reload gives back the cast byte for byte, its kept marks and the options', async () => {
    const page = await fresh();
    await page.click(control('rodian'));
    await make(page, '4');
    await page.click(cardButton(2, 'Keep'));
    await page.waitForFunction(() => document.body.dataset.saved !== undefined);
    const saved = await page.evaluate(() => document.body.dataset.saved);
    await clickAndDraw(page, cardButton(0, 'Re-roll'));
    const text = await castText(page);
    await page.waitForFunction((before) => Number(document.body.dataset.saved) > Number(before), {}, saved);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    await drawn(page);
    assert.equal(await castText(page), text);
    assert.equal(await page.$eval(cardButton(2, 'Keep'), (node) => node.getAttribute('aria-pressed')), 'true');
    assert.deepEqual(await page.$$eval('[aria-checked="true"]', (nodes) => nodes.map((node) => node.dataset.control).sort()),
      ['exlevel1', 'randomclass', 'rodian']);
    assert.equal(await value(page, count), '4');
    await page.close();
  });

  test('two tabs do not overwrite each other\'s cast unasked', async () => {
    const context = await browser.createBrowserContext();
    try {
      const first = await openPage(browser, { context });
      const second = await openPage(browser, { context });
      await first.bringToFront();
      await make(first, '2');
      await first.waitForFunction(() => document.body.dataset.saved !== undefined && !document.body.dataset.saving);
      const kept = await castText(first);
      await second.bringToFront();
      await make(second, '3');
      await second.waitForFunction(() => !document.querySelector('#conflict').hidden);
      const third = await openPage(browser, { context });
      await third.bringToFront();
      await drawn(third);
      assert.equal(await castText(third), kept, 'the first tab\'s cast is still the one kept');
      // Asked, the second tab shows the kept cast (its own stays undoable).
      await second.bringToFront();
      await second.click('#conflict-load');
      await second.waitForFunction(() => document.querySelector('#conflict').hidden);
      await drawn(second);
      assert.equal(await castText(second), kept);
    } finally {
      await context.close();
    }
  });
});

describe('nothing typed or chosen is lost', () => {
  const editorText = (page) => page.$eval('#text-view', (node) => node.editorView.state.doc.toString());
  async function reload(page) {
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
  }
  const status = (page) => page.$eval('#status-text', (node) => node.textContent);

  test('typing in the Text view comes back after a reload at once, in the Text view', async () => {
    const page = await fresh({ search: '?seed=42&count=3&level=3&species=human&type=soldier' });
    await drawn(page);
    await page.click(commandButton('textView'));
    await page.waitForSelector('#text-view .cm-content');
    await page.keyboard.press('End');
    await page.keyboard.type(' typed just now');
    const typed = await editorText(page);
    assert.match(typed.split('\n')[0], / typed just now$/);
    await reload(page);
    assert.equal(await page.evaluate(() => document.body.dataset.view), 'text');
    assert.equal(await editorText(page), typed);
    await page.close();
  });

  // The page's last save written (its number), and whether one is on its way.
  const saveWritten = async (page, after = 0) => {
    await page.waitForFunction((before) => Number(document.body.dataset.saved || 0) > before && !document.body.dataset.saving,
      { timeout: 600000 }, after);
    return page.evaluate(() => Number(document.body.dataset.saved));
  };

  test('typing over a cast opened from a run link comes back after a reload', async () => {
    const page = await fresh({ search: '?seed=5&count=3&level=2' });
    await drawn(page);
    await act(page, () => page.click(commandButton('textView')));
    const saved = await saveWritten(page);
    await page.keyboard.press('End');
    await page.keyboard.type(' typed');
    const typed = await editorText(page);
    await saveWritten(page, saved);
    await reload(page);
    await drawn(page);
    assert.equal(await page.evaluate(() => document.body.dataset.view), 'text');
    assert.equal(await editorText(page), typed);
    await page.close();
  });

  for (const count of [2000, 32767]) {
    test(`typing is journaled as it is typed: a reload at once after the last key gives it back, on a cast of ${count}`, async () => {
      const page = await fresh({ search: `?seed=42&count=${count}` });
      const long = { timeout: 600000 };
      await settled(page, 0, long);
      await saveWritten(page);
      await act(page, () => page.click(commandButton('textView')), long);
      await page.keyboard.press('End');
      await page.keyboard.type(' typed');
      // The text is large: its first line and its length say what was typed.
      const shown = () => page.$eval('#text-view', (node) => {
        const { doc } = node.editorView.state;
        return { first: doc.line(1).text, length: doc.length };
      });
      const typed = await shown();
      assert.match(typed.first, / typed$/);
      await reload(page);
      await settled(page, 0, long);
      assert.equal(await page.evaluate(() => document.body.dataset.view), 'text');
      assert.deepEqual(await shown(), typed, 'the typing is back');
      await page.close();
    });
  }

  test('the options chosen after a run stay as chosen when the run\'s address is reloaded', async () => {
    const page = await fresh({ search: '?seed=5&count=3&level=2' });
    await drawn(page);
    const saved = await saveWritten(page);
    await page.click(control('rodian'));
    await page.click(control('story'));
    await saveWritten(page, saved);
    await reload(page);
    await drawn(page);
    assert.deepEqual(await page.$$eval('[aria-checked="true"]', (nodes) => nodes.map((node) => node.dataset.control).sort()),
      ['exlevel2', 'randomclass', 'rodian']);
    assert.equal(await page.$eval(control('story') + ' input', (node) => node.checked), true);
    await page.close();
  });

  test('in the Text view a key press undoes or redoes one thing, and Redo gives back what Undo took, typing included', async () => {
    const page = await fresh();
    await make(page, '2');
    const run = await castText(page);
    await clickAndDraw(page, cardButton(0, 'Re-roll'));
    const rerolled = await castText(page);
    await act(page, () => page.click(commandButton('textView')));
    await page.click('#text-view .cm-content');
    // Two pieces of typing in two places: the editor keeps them apart.
    await withKey(page, 'Control', () => page.keyboard.press('Home'));
    await page.keyboard.press('End');
    await page.keyboard.type('a');
    await withKey(page, 'Control', () => page.keyboard.press('Home'));
    await page.keyboard.type('x');
    const typed = await editorText(page);
    assert.equal(typed.replace(/^x/, '').replace(/a\n/, '\n'), rerolled);
    const press = (redo) => act(page, () => withKey(page, 'Control', async () => {
      if (redo) await withKey(page, 'Shift', () => page.keyboard.press('KeyZ'));
      else await page.keyboard.press('KeyZ');
    }));
    const steps = [
      [false, typed.slice(1), 'the second typing'],
      [false, rerolled, 'the first typing'],
      [false, run, 'the re-roll'],
      [true, rerolled, 'the re-roll again'],
      [true, typed, 'the typing again'],
    ];
    for (const [redo, text, what] of steps) {
      await press(redo);
      assert.equal(await editorText(page), text, what);
    }
    await page.close();
  });

  test('typing over a large cast comes back from its save', async () => {
    // Too long to be read as it is typed, or to go in the journal or in the
    // saved state itself: it goes beside the state, and the save puts it
    // back in place.
    const page = await fresh({ search: '?seed=42&count=5000&level=3&species=human&type=soldier' });
    await drawn(page);
    assert.match(await page.$eval('#status-text', (node) => node.textContent), /^5,?000 characters/);
    await page.click(commandButton('textView'));
    await page.waitForSelector('#text-view .cm-content');
    const before = await page.evaluate(() => Number(document.body.dataset.saved || 0));
    await page.keyboard.press('End');
    await page.keyboard.type(' typed');
    const typed = await editorText(page);
    assert.ok(typed.length > 2 << 20);
    await page.waitForFunction((saved) => Number(document.body.dataset.saved) > saved && !document.body.dataset.saving,
      {}, before);
    await reload(page);
    assert.equal(await page.evaluate(() => document.body.dataset.view), 'text');
    assert.equal(await editorText(page), typed);
    await page.close();
  });

  test('a kept card stays kept when its text is edited, and "Re-roll the rest" leaves it', async () => {
    const page = await fresh({ search: '?seed=42&count=5&level=3&species=human&type=soldier' });
    await drawn(page);
    const names = await cardNames(page);
    await page.click(cardButton(2, 'Keep'));
    await page.waitForFunction(() => document.querySelector('#status-text').textContent === '5 characters, 1 kept');
    await page.click(commandButton('textView'));
    await page.evaluate(() => {
      const view = document.querySelector('#text-view').editorView;
      const text = view.state.doc.toString();
      let at = -1;
      for (let i = 0; i < 3; ++i) at = text.indexOf('MOVE: ', at + 1);
      view.dispatch({ changes: { from: at + 6, to: text.indexOf('\n', at), insert: '99' } });
    });
    const edited = await editorText(page);
    await page.click(commandButton('cardsView'));
    await page.waitForFunction(() => document.body.dataset.view === 'cards');
    await drawn(page);
    assert.equal(await status(page), '5 characters, 1 kept');
    assert.equal(await page.$eval(cardButton(2, 'Keep'), (node) => node.getAttribute('aria-pressed')), 'true');
    await clickAndDraw(page, commandButton('rerollRest'));
    await page.waitForFunction(() => document.querySelector('#status-text').textContent === '5 characters, 1 kept');
    const after = await cardNames(page);
    assert.equal(after[2], names[2]);
    assert.equal(after.filter((name, i) => name === names[i]).length, 1, 'the others are new');
    const text = await castText(page);
    const sheet = (whole, n) => whole.split(/\n-{77}\n/)[n];
    assert.equal(sheet(text, 2), sheet(edited, 2), 'the kept card keeps its edit');
    await page.close();
  });

  test('undo works after a reload, and undoing a re-roll leaves a Keep made after it', async () => {
    const page = await fresh();
    await make(page, '3');
    const first = await castText(page);
    await clickAndDraw(page, cardButton(1, 'Re-roll'));
    const rerolled = await cardNames(page);
    await page.click(cardButton(1, 'Keep'));
    await page.waitForFunction(() => document.querySelector('#status-text').textContent === '3 characters, 1 kept');
    await page.waitForFunction(() => document.body.dataset.saved !== undefined && !document.body.dataset.saving);
    await reload(page);
    await drawn(page);
    assert.deepEqual(await cardNames(page), rerolled);
    await clickAndDraw(page, commandButton('undo'));
    assert.equal(await castText(page), first);
    assert.equal(await status(page), '3 characters, 1 kept', 'the mark stays on the card');
    await page.close();
  });

  test('a link opened over a cast with work keeps that cast one Undo away and under "Previous cast", also after a reload', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await openPage(browser, { context });
      await make(page, '3');
      await page.click(cardButton(0, 'Keep'));
      await page.waitForFunction(() => document.querySelector('#status-text').textContent === '3 characters, 1 kept');
      const mine = await castText(page);
      await page.waitForFunction(() => document.body.dataset.saved !== undefined && !document.body.dataset.saving);
      await page.goto(pageUrl('?seed=42&count=2'), { waitUntil: 'load' });
      await page.waitForFunction(() => document.body.dataset.ready === 'true');
      await drawn(page);
      assert.equal(await castText(page), printed(['--seed', '42', '-n', '2']).toString('utf8').replaceAll('\r\n', '\n'));
      assert.equal(await page.$eval('#previous-cast', (node) => node.hidden), false);
      assert.equal(await page.$eval('#notice-undo', (node) => node.hidden), false, 'the notice offers its Undo');
      await page.waitForFunction(() => document.body.dataset.saved !== undefined && !document.body.dataset.saving);
      await reload(page);
      await drawn(page);
      assert.equal(await page.$eval('#previous-cast', (node) => node.hidden), false, 'still offered after a reload');
      await clickAndDraw(page, '#previous-show');
      assert.equal(await castText(page), mine);
      assert.equal(await status(page), '3 characters, 1 kept');
      assert.equal(await page.$eval('#previous-cast', (node) => node.hidden), true);
      await clickAndDraw(page, commandButton('undo'));
      assert.equal(await castText(page), printed(['--seed', '42', '-n', '2']).toString('utf8').replaceAll('\r\n', '\n'));
      await page.close();
    } finally {
      await context.close();
    }
  });

  test('a notice offers Undo only for a step it can undo', async () => {
    const page = await fresh();
    await make(page, '2');
    await page.evaluate(() => { navigator.clipboard.writeText = async () => {}; });
    await page.click(cardButton(0, 'Copy'));
    await page.waitForFunction(() => /^Copied the sheet/.test(document.querySelector('#notice-text').textContent));
    assert.equal(await page.$eval('#notice-undo', (node) => node.hidden), true);
    await clickAndDraw(page, cardButton(0, 'Remove'));
    assert.equal(await page.$eval('#notice-undo', (node) => node.hidden), false);
    await page.close();
  });
});

describe('keyboard', () => {
  const focused = (page) => page.evaluate(() => {
    const node = document.activeElement;
    const card = node.closest('.card');
    return { card: card ? Number(card.dataset.index) : null, command: node.dataset.cardCommand || null, body: node === document.body };
  });

  test('after Re-roll, Remove and Undo the focus is on the card that took the place', async () => {
    const page = await fresh();
    await make(page, '4');
    await page.focus(cardButton(2, 'Re-roll'));
    await act(page, () => page.keyboard.press('Enter'));
    assert.deepEqual(await focused(page), { card: 2, command: 'reroll', body: false });
    await page.focus(cardButton(1, 'Remove'));
    await act(page, () => page.keyboard.press('Enter'));
    assert.equal(await page.$$eval('#card-list .card', (cards) => cards.length), 3);
    assert.equal((await focused(page)).card, 1, 'the card that took the removed one\'s place');
    await undoKey(page);
    const after = await focused(page);
    assert.equal(after.body, false);
    assert.equal(after.card, 1, 'the card the undo brought back');
    await page.close();
  });

  test('the Text view finds Twi\'lek in Twi\u00b4lek (Ctrl+F, Enter, F3)', async () => {
    const page = await fresh({ search: '?seed=4&count=3&species=twilek' });
    await drawn(page);
    await page.click(commandButton('textView'));
    await page.waitForSelector('#text-view .cm-content');
    await withKey(page, 'Control', () => page.keyboard.press('KeyF'));
    await page.waitForSelector('#text-view .find-bar input[type=search]');
    await page.keyboard.type("twi'lek");
    await page.keyboard.press('Enter');
    const found = () => page.$eval('#text-view', (node) => {
      const { state } = node.editorView;
      const range = state.selection.main;
      return { text: state.sliceDoc(range.from, range.to), from: range.from };
    });
    const first = await found();
    assert.equal(first.text, 'Twi\u00b4lek');
    await page.keyboard.press('F3');
    const second = await found();
    assert.equal(second.text, 'Twi\u00b4lek');
    assert.ok(second.from > first.from);
    await page.close();
  });

  test('the save menu fits the narrowest phone', async () => {
    const page = await fresh({ width: 320, height: 640, deviceScaleFactor: 2, mobile: true });
    await setCount(page, '2');
    await page.tap(generate);
    await drawn(page);
    await page.tap(commandButton('saveAs'));
    await page.waitForFunction(() => !document.querySelector('#save-menu').hidden);
    const box = await page.$eval('#save-menu', (node) => {
      const { left, right } = node.getBoundingClientRect();
      return { left, right, width: window.innerWidth, overflow: document.documentElement.scrollWidth - window.innerWidth };
    });
    assert.ok(box.left >= 0 && box.right <= box.width, JSON.stringify(box));
    assert.equal(box.overflow, 0);
    await page.close();
  });
});

describe('the address', () => {
  test('a link gives its run, byte for byte as the text mode prints it, and follows the run on screen', async () => {
    const page = await fresh({ search: '?seed=42&count=5&level=3&species=Human&type=soldier&mostly-humans=1' });
    await drawn(page);
    const expected = printed(['--seed', '42', '-n', '5', '--level', '3', '--species', 'Human', '--type', 'soldier',
      '--mostly-humans']).toString('utf8');
    assert.equal(await castText(page), expected.replaceAll('\r\n', '\n'));
    const pressed = await page.$$eval('[aria-checked="true"]', (nodes) => nodes.map((node) => node.dataset.control));
    assert.deepEqual(pressed.sort(), ['exlevel3', 'human', 'soldier']);
    assert.equal(await value(page, count), '5');
    assert.equal(await page.$eval(control('mosthuman') + ' input', (node) => node.checked), true);

    await make(page, '2');
    const search = await page.evaluate(() => location.search);
    assert.match(search, /^\?seed=\d+&count=2&/);
    const again = await fresh({ search });
    await drawn(again);
    assert.equal(await castText(again), await castText(page));
    await again.close();
    await page.close();
  });

  test('parameters that are not the generator\'s are ignored', async () => {
    const search = '?seed=9&count=3&species=wookiee';
    const plain = await fresh({ search });
    const shared = await fresh({ search: search + '&fbclid=IwAR0abc&utm_source=messenger' });
    await drawn(plain);
    await drawn(shared);
    assert.equal(await castText(shared), await castText(plain));
    assert.equal(await shared.$eval('#message', (node) => node.open), false);
    await plain.close();
    await shared.close();
  });

  test('"Copy link" gives the run on screen, and says why not when there is none', async () => {
    const page = await fresh();
    let shown = 0;
    const link = async () => {
      await page.click(commandButton('copyLink'));
      shown += 1;
      await page.waitForFunction((n) => document.querySelector('#link-note').dataset.shown === String(n), {}, shown);
      return page.evaluate(() => ({
        note: document.querySelector('#link-text').textContent,
        field: document.querySelector('#link-field').hidden ? null : document.querySelector('#link-field').value,
        download: !document.querySelector('#link-download').hidden,
      }));
    };
    assert.equal((await link()).field, null);

    await page.click(control('twi´lek'));
    await page.click(control('forceuser'));
    await page.click(control('exlevel6'));
    await page.click(control('nosavage'));
    await make(page, '3');
    const run = await castText(page);
    const made = await link();
    assert.ok(made.field.startsWith(pageUrl('?')), made.field);
    assert.match(made.note, /this file/, 'from a file, the link works for this file only');

    const again = await fresh({ search: new URL(made.field).search });
    await drawn(again);
    assert.equal(await castText(again), run);
    await again.close();

    await clickAndDraw(page, cardButton(0, 'Re-roll'));
    const rerolled = await link();
    assert.equal(rerolled.field, null);
    assert.match(rerolled.note, /as it was made/);
    assert.equal(rerolled.download, true, 'the download is offered instead');
    await clickAndDraw(page, commandButton('add'));
    assert.match((await link()).note, /more than one run/);
    await page.close();
  });

  test('values the generator does not know are refused, and shown as text only', async () => {
    const cases = [
      ['?species=Ewok', 'unknown species "Ewok"'],
      ['?level=9', 'unknown level "9"'],
      ['?count=1e9', 'count "1e9"'],
      ['?type=%3Cscript%3Ealert(1)%3C%2Fscript%3E', 'unknown type "<script>alert(1)</script>"'],
      ['?species=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E', 'unknown species "<img src=x onerror=alert(1)>"'],
      ['?seed=abc', 'seed "abc"'],
      ['?seed=1&fbclid=x&mostly-humans=maybe', 'mostly-humans "maybe" is not 1 or 0'],
    ];
    for (const [search, named] of cases) {
      const page = await fresh({ search });
      let alerted = false;
      page.on('dialog', async (dialog) => {
        alerted = true;
        await dialog.dismiss();
      });
      await page.waitForFunction(() => document.querySelector('#message').open);
      const shown = await page.$eval('#message', (node) => ({
        text: node.querySelector('#message-text').textContent, markup: node.querySelectorAll('script, img').length,
      }));
      assert.ok(shown.text.includes(named), shown.text);
      assert.equal(shown.markup, 0);
      assert.equal(await page.$$eval('.card', (nodes) => nodes.length), 0, 'no run');
      assert.equal(alerted, false);
      await page.close();
    }
  });
});

describe('layouts', () => {
  // What a screen shows: sideways overflow, targets smaller than a finger,
  // where the options and the cast stand, and the bottom bar.
  async function layout(page) {
    return page.evaluate(() => {
      const box = (selector) => {
        const { top, bottom, left, right, width } = document.querySelector(selector).getBoundingClientRect();
        return { top, bottom, left, right, width };
      };
      // A check box's target is its label.
      const targets = [...document.querySelectorAll('#app button, #app input:not(label.check input), #app label.check, #app summary')]
        .filter((node) => node.offsetParent !== null || getComputedStyle(node).position === 'fixed');
      const small = targets.map((node) => [node.getAttribute('aria-label') || node.textContent, node.getBoundingClientRect()])
        .filter(([, rect]) => rect.width > 0 && (rect.height < 44 || rect.width < 44)).map(([name]) => name);
      const countBox = document.querySelector('[data-control="numberofcharacters"]');
      countBox.value = '32767';
      const fits = countBox.scrollWidth <= countBox.clientWidth;
      countBox.value = '1';
      const generateBox = box('[data-command="generate"]');
      return {
        overflow: document.documentElement.scrollWidth - window.innerWidth,
        small,
        fontSize: getComputedStyle(document.body).fontSize,
        options: box('#options'), cast: box('#cast'),
        generateFixed: getComputedStyle(document.querySelector('.main-commands')).position === 'fixed',
        generateVisible: generateBox.bottom <= window.innerHeight && generateBox.top >= 0,
        countFits: fits, width: window.innerWidth,
      };
    });
  }

  test('a laptop: the options in a panel beside the cast, 16 px type', async () => {
    const page = await fresh({ width: 1366, height: 800 });
    await make(page, '6');
    const facts = await layout(page);
    assert.equal(facts.overflow, 0);
    assert.equal(facts.fontSize, '16px');
    assert.ok(facts.cast.left >= facts.options.right, 'the cast beside the options');
    assert.ok(facts.cast.right > 1300, 'the cast uses the width of the window');
    assert.ok(facts.countFits, 'the count box shows five digits');
    assert.equal(facts.generateVisible, true);
    await page.close();
  });

  for (const [name, size] of [['a phone turned sideways', { width: 844, height: 390 }],
    ['a phone', { width: 390, height: 844 }], ['the narrowest phone', { width: 320, height: 640 }]]) {
    test(`${name}: options above the cast, finger-sized targets, Generate in reach, no sideways scroll`, async () => {
      const page = await fresh({ ...size, deviceScaleFactor: 2, mobile: true });
      await setCount(page, '3');
      await page.tap(generate);
      await drawn(page);
      const facts = await layout(page);
      assert.equal(facts.overflow, 0, 'nothing wider than the screen');
      assert.deepEqual(facts.small, [], 'every target at least 44 px');
      assert.ok(facts.cast.top >= facts.options.bottom, 'the cast below the options');
      assert.ok(facts.cast.width >= size.width - 24, 'the cast fills the width');
      assert.ok(facts.countFits, 'the count box shows five digits');
      assert.equal(facts.generateFixed, true, 'Generate in a bar fixed at the bottom');
      // Scrolled to the end, Generate is still there.
      await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
      assert.equal((await layout(page)).generateVisible, true);
      await page.close();
    });
  }
});

describe('print', () => {
  test('Ctrl+P\'s cards hold every character of the current cast, from either view, none across two pages', async () => {
    const page = await fresh({ search: '?seed=5&count=9' });
    await drawn(page);
    const names = await cardNames(page);
    await clickAndDraw(page, cardButton(4, 'Remove'));
    names.splice(4, 1);
    await page.click(commandButton('textView'));
    await page.evaluate(() => { window.print = () => { document.body.dataset.printed = 'yes'; }; });
    await withKey(page, 'Control', () => page.keyboard.press('KeyP'));
    await page.waitForFunction(() => document.body.dataset.printed === 'yes');
    assert.deepEqual(await page.$$eval('#print .card .name', (nodes) => nodes.map((node) => node.textContent)), names);
    await page.emulateMediaType('print');
    const shown = await page.evaluate(() => ({
      app: getComputedStyle(document.querySelector('#app')).display,
      breakInside: getComputedStyle(document.querySelector('#print .card')).breakInside,
    }));
    assert.deepEqual(shown, { app: 'none', breakInside: 'avoid' });
    const pdf = Buffer.from(await page.pdf({ format: 'A4', printBackground: true }));
    const { execFileSync } = await import('node:child_process');
    const pdfText = execFileSync('pdftotext', ['-layout', '-', '-'], { input: pdf }).toString('utf8');
    for (const name of names) assert.ok(pdfText.replace(/\s+/g, ' ').includes(name), `${name} is printed`);
    await page.close();
  });
});

describe('print, every card', () => {
  test('200 cards print as 200 stat cards, pressed at once after the run', async () => {
    const page = await fresh({ search: '?seed=6&count=200' });
    await page.evaluate(() => { window.print = () => { document.body.dataset.printed = 'yes'; }; });
    await drawn(page);
    await withKey(page, 'Control', () => page.keyboard.press('KeyP'));
    await page.waitForFunction(() => document.body.dataset.printed === 'yes');
    const printedCards = await page.$$eval('#print .card', (nodes) => nodes.map((node) => ({
      name: node.querySelector('.name').textContent, attributes: node.querySelectorAll('.attribute').length,
    })));
    const names = [...printed(['--seed', '6', '-n', '200']).toString('utf8').matchAll(/^NAME: (.*?) *\r?$/gm)].map((match) => match[1]);
    assert.deepEqual(printedCards.map((card) => card.name), names);
    assert.ok(printedCards.every((card) => card.attributes === 6), 'each a stat card');
    await page.emulateMediaType('print');
    const pdf = Buffer.from(await page.pdf({ format: 'A4', printBackground: true }));
    const { execFileSync } = await import('node:child_process');
    const pdfText = execFileSync('pdftotext', ['-layout', '-', '-'], { input: pdf }).toString('utf8').replace(/\s+/g, ' ');
    for (const name of names) assert.ok(pdfText.includes(name), `${name} is printed`);
    assert.doesNotMatch(pdfText, /DEXTERITY \d/, 'no sheet printed as raw text');
    // Landscape fits more cards to a page than portrait.
    const pages = async (landscape) => {
      const bytes = Buffer.from(await page.pdf({ format: 'A4', landscape, printBackground: true }));
      return Number(execFileSync('pdfinfo', ['-'], { input: bytes }).toString('utf8').match(/^Pages:\s+(\d+)/m)[1]);
    };
    const [portrait, landscape] = [await pages(false), await pages(true)];
    assert.ok(landscape < portrait, `landscape ${landscape} pages, portrait ${portrait}`);
    await page.close();
  });
});

describe('stories', () => {
  const storyOf = (page) => page.$$eval('#card-list .card', (cards) => cards.map((card) =>
    [...card.querySelectorAll('.story .story-line')].map((line) => line.textContent)));
  const refusal = '#story-tables-refusal';
  let folder;
  before(() => { folder = mkdtempSync(join(tmpdir(), 'npcgen-tables-')); });
  after(() => rmSync(folder, { recursive: true, force: true }));
  // A tables file on disk, chosen in "Load story tables".
  async function loadTables(page, name, text) {
    const path = join(folder, name);
    writeFileSync(path, text);
    const input = await page.$(control('storyTables'));
    await input.uploadFile(path);
  }

  test('the Story switch puts story=1 in the address and a story under each name, as the text mode makes it', async () => {
    const page = await fresh();
    await page.click(control('story'));
    await make(page, '3');
    await page.waitForFunction(() => /[?&]story=1/.test(location.search));
    const seed = new URLSearchParams(await page.evaluate(() => location.search)).get('seed');
    assert.equal(await castText(page),
      printed(['--seed', seed, '-n', '3', '--story']).toString('utf8').replaceAll('\r\n', '\n'));
    const stories = await storyOf(page);
    assert.equal(stories.length, 3);
    for (const story of stories) {
      assert.deepEqual(story.map((line) => line.split(':')[0]),
        ['Looks', 'Manner', 'Wants', 'Quirk', 'Hook', 'Secret', 'Voice']);
    }
    // Under the name, before the numbers.
    assert.equal(await page.$eval('#card-list .card .story', (node) => node.previousElementSibling.tagName), 'HEADER');
    // Re-roll keeps the switch's choice; the link opens it with the switch on.
    await clickAndDraw(page, cardButton(0, 'Re-roll'));
    assert.equal((await storyOf(page))[0].length, 7);
    const again = await fresh({ search: `?seed=${seed}&count=3&story=1` });
    await drawn(again);
    assert.equal(await again.$eval(control('story') + ' input', (node) => node.checked), true);
    assert.deepEqual(await storyOf(again), stories);
    // Off, no story.
    await again.click(control('story'));
    await make(again, '2');
    assert.deepEqual(await storyOf(again), [[], []]);
    assert.doesNotMatch(await again.evaluate(() => location.search), /story/);
    await again.close();
    await page.close();
  });

  test('a bad tables file shows the core\'s message and nothing is made until it is fixed; the tables stay after a reload',
    async () => {
      const page = await fresh();
      await page.click(control('story'));
      await loadTables(page, 'campaign.json', '{\n  "hook": [\n    {"text": "x", "types": ["wizard"]}\n  ]\n}');
      await page.waitForSelector(`${refusal}:not([hidden])`);
      assert.match(await page.$eval(refusal, (node) => node.textContent), /campaign\.json:3: 'wizard' is not a type/);
      await act(page, () => page.click(generate));
      assert.equal(await page.$$eval('#card-list .card', (cards) => cards.length), 0);
      // The same file fixed (it now replaces the hooks) takes the bad one's place.
      await loadTables(page, 'campaign.json', '{"replace": ["hook"], "hook": [{"text": "Was at Kessa"}]}');
      await page.waitForSelector(`${refusal}[hidden]`);
      await make(page, '2');
      const hooks = (stories) => stories.map((story) => story[4]);
      assert.deepEqual(hooks(await storyOf(page)), ['Hook: Was at Kessa', 'Hook: Was at Kessa']);
      await page.waitForFunction(() => document.body.dataset.saved !== undefined);
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => document.body.dataset.ready === 'true');
      await drawn(page);
      assert.match(await page.$eval('#story-tables-note', (node) => node.textContent), /campaign\.json/);
      await make(page, '3');
      assert.deepEqual(hooks(await storyOf(page)), ['Hook: Was at Kessa', 'Hook: Was at Kessa', 'Hook: Was at Kessa']);
      await page.close();
    });

  test('notes typed after a sheet show on its card', async () => {
    const page = await fresh({ search: '?seed=42&count=3' });
    await drawn(page);
    await page.click(commandButton('textView'));
    await page.evaluate(() => {
      const view = document.querySelector('#text-view').editorView;
      const text = view.state.doc.toString();
      const second = text.indexOf('NAME: ', text.indexOf('NAME: ') + 1);
      const separator = text.lastIndexOf('\n-----', second);
      view.dispatch({ changes: [{ from: separator, insert: '\n\nOwes Jabba 300 credits\nmet in session 2' },
        { from: text.length, insert: '\nlast of all' }] });
    });
    await page.click(commandButton('cardsView'));
    await page.waitForFunction(() => document.querySelectorAll('#card-list .card pre.notes').length === 2);
    await drawn(page);
    const notes = await page.$$eval('#card-list .card', (cards) => cards.map((card) => {
      const node = card.querySelector('pre.notes');
      return node ? node.textContent : null;
    }));
    assert.deepEqual(notes, ['Owes Jabba 300 credits\nmet in session 2', null, 'last of all']);
    assert.equal(await page.$eval('#status-text', (node) => node.textContent.startsWith('3 characters')), true);
    await page.close();
  });
});

describe('the page as a whole', () => {
  test('its policy refuses every connection', async () => {
    const page = await fresh();
    const outcome = await page.evaluate(async () => {
      const violations = [];
      const reported = new Promise((resolve) => {
        document.addEventListener('securitypolicyviolation', (event) => {
          violations.push(event.violatedDirective);
          resolve();
        });
      });
      let fetched = 'no error';
      try {
        await fetch('http://127.0.0.1:9/');
      } catch (error) {
        fetched = error.name;
      }
      await reported;
      return { fetched, violations };
    });
    assert.equal(outcome.fetched, 'TypeError');
    assert.deepEqual(outcome.violations, ['connect-src']);
    await page.close();
  });

  test('throws no error', () => {
    assert.deepEqual(pageErrors, []);
  });

  test('no request leaves the page beyond the file itself', () => {
    const page = new URL(pageUrl()).href;
    const others = requests.filter((url) => url.split('?')[0] !== page && !url.startsWith('data:') && !url.startsWith('blob:'));
    assert.ok(requests.length > 0, 'requests were recorded');
    assert.deepEqual(others, []);
  });
});
