// The built page in a real browser (the system's chromium, headless),
// opened from disk: its controls, runs, history, address, downloads, print
// cards, and that it asks the network for nothing.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { startBrowser, openPage, pagePath, pageUrl } from './support/browser.mjs';
import { printed, sha256 } from './support/core.mjs';

const control = (name) => `[data-control="${name}"]`;
const text = control('Text');
const count = control('numberofcharacters');
const generate = control('Command1');

let browser;
let close;
// Every request any page of the browser makes, and every error a page
// throws, for the last tests.
const requests = [];
const pageErrors = [];

before(async () => {
  ({ browser, close } = await startBrowser());
  browser.on('targetcreated', async (target) => {
    const page = await target.page();
    if (page) page.on('request', (request) => requests.push(request.url()));
  });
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
const sheets = (page) => page.$eval(text, (node) => node.value.split('NAME: ').length - 1);

async function setCount(page, countText) {
  await page.click(count, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  if (countText) await page.keyboard.type(countText);
}

async function withKey(page, key, action) {
  await page.keyboard.down(key);
  try {
    await action();
  } finally {
    await page.keyboard.up(key);
  }
}

async function undo(page, redo = false) {
  await withKey(page, 'Control', async () => {
    if (redo) await withKey(page, 'Shift', () => page.keyboard.press('KeyZ'));
    else await page.keyboard.press('KeyZ');
  });
}

describe('the controls', () => {
  test('start as the window starts', async () => {
    const page = await fresh();
    const state = await page.evaluate(() => {
      const checked = (frame) => [...document.querySelectorAll(`[data-control="${frame}"] [aria-checked="true"]`)]
        .map((node) => node.textContent);
      return {
        title: document.title,
        species: checked('Frame1'), types: checked('Frame2'), levels: checked('Frame3'),
        options: document.querySelectorAll('button.option').length,
        count: document.querySelector('[data-control="numberofcharacters"]').value,
        minusDisabled: document.querySelector('[data-control="Command3"]').disabled,
        boxes: [...document.querySelectorAll('input[type=checkbox]')].map((box) => box.checked),
        text: document.querySelector('#text').value,
        hintHidden: document.querySelector('[data-control="countHint"]').hidden,
      };
    });
    assert.deepEqual(state, {
      title: 'Valdoran D6 NPC generator Ver. 1.1',
      species: ['Random'], types: ['Random'], levels: ['Trained'],
      options: 19 + 14 + 6, count: '1', minusDisabled: true, boxes: [false, false], text: '', hintHidden: true,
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
    assert.equal(await value(page, count), '2');
    assert.equal(await minusDisabled(), false);
    await page.click(control('Command3'));
    assert.equal(await value(page, count), '1');
    assert.equal(await minusDisabled(), true);
    await setCount(page, '2.3');
    await page.click(control('Command2'));
    assert.equal(await value(page, count), '3.3');
    await page.close();
  });
});

describe('runs', () => {
  test('Generate makes as many sheets as the count says, a fraction rounded half to even', async () => {
    const page = await fresh();
    for (const [countText, made] of [['1', 1], ['3', 3], ['2.5', 2], ['3.5', 4]]) {
      await setCount(page, countText);
      await page.click(generate);
      assert.equal(await sheets(page), made, countText);
    }
    await page.close();
  });

  test('a refused count says why and leaves the text as it was', async () => {
    const page = await fresh();
    await page.click(generate);
    const before = await value(page, text);
    for (const countText of ['abc', '1e9', '40000', '']) {
      await setCount(page, countText);
      await page.click(generate);
      assert.equal(await value(page, text), before, countText);
      const hint = await page.$eval(control('countHint'), (node) => ({ hidden: node.hidden, text: node.textContent }));
      assert.equal(hint.hidden, false);
      assert.match(hint.text, /^Number of characters: type a number from -32768 to 32767/);
      assert.equal(await page.evaluate(() => document.activeElement.dataset.control), 'numberofcharacters');
    }
    await setCount(page, '2');
    assert.equal(await page.$eval(control('countHint'), (node) => node.hidden), true, 'typing hides the hint');
    await page.close();
  });

  test('Enter in the count box generates', async () => {
    const page = await fresh();
    await setCount(page, '2');
    await page.keyboard.press('Enter');
    assert.equal(await sheets(page), 2);
    await page.close();
  });

  test('Shift+Generate adds a run, and undo and redo step through', async () => {
    const page = await fresh();
    await setCount(page, '2');
    await page.click(generate);
    const first = await value(page, text);
    await withKey(page, 'Shift', () => page.click(generate));
    const added = await value(page, text);
    assert.equal(await sheets(page), 4);
    assert.ok(added.startsWith(first.trimEnd() + '\n\n' + '-'.repeat(77) + '\n\nNAME: '));
    await undo(page);
    assert.equal(await value(page, text), first);
    await undo(page);
    assert.equal(await value(page, text), '');
    await undo(page, true);
    await undo(page, true);
    assert.equal(await value(page, text), added);
    await page.close();
  });

  test('Clear text can be undone, typing keeps its own undo', async () => {
    const page = await fresh();
    await page.click(generate);
    const run = await value(page, text);
    await page.click(control('Command4'));
    assert.equal(await value(page, text), '');
    await undo(page);
    assert.equal(await value(page, text), run);

    // Typed text: Ctrl+Z in the text undoes the typing first.
    await page.click(text);
    await page.keyboard.press('End');
    await withKey(page, 'Control', () => page.keyboard.press('End'));
    await page.keyboard.type('typed');
    assert.equal(await value(page, text), run + 'typed');
    await undo(page);
    assert.equal(await value(page, text), run);
    // Then the page's own steps: back to the empty text, forward to the run.
    await undo(page);
    assert.equal(await value(page, text), '');
    await undo(page, true);
    assert.equal(await value(page, text), run);
    await page.close();
  });

  test('the history keeps the window\'s last ten steps', async () => {
    const page = await fresh();
    const runs = [];
    for (let i = 0; i < 12; ++i) {
      await page.click(generate);
      runs.push(await value(page, text));
    }
    for (let i = 10; i >= 1; --i) {
      await undo(page);
      assert.equal(await value(page, text), runs[i], `undo back to run ${i + 1}`);
    }
    // The window's budget: ten steps of small texts, no more.
    await undo(page);
    assert.equal(await value(page, text), runs[1]);
    await page.close();
  });

  test('Read me shows the read-me text', async () => {
    const page = await fresh();
    await page.click(control('Command5'));
    const readMe = await page.$eval('#readme', (node) => ({ open: node.open, text: node.textContent }));
    assert.equal(readMe.open, true);
    assert.match(readMe.text, /Abbreviations in the equipment: BR = blast radius, FR = fire rate\./);
    await page.close();
  });

  test('the largest count makes every sheet, behind the wait indicator', async () => {
    const page = await fresh();
    await setCount(page, '32767');
    const busySeen = page.waitForFunction(() => document.body.classList.contains('busy'), { polling: 'mutation' });
    await page.click(generate);
    await busySeen;
    await page.waitForFunction(() => !document.body.classList.contains('busy'), { timeout: 120000 });
    assert.equal(await sheets(page), 32767);
    await page.close();
  });
});

describe('the address', () => {
  test('a link gives its run, byte for byte as the text mode prints it', async () => {
    const page = await fresh({ search: '?seed=42&count=5&level=3&species=Human&type=soldier&mostly-humans=1' });
    const shown = await value(page, text);
    const expected = printed(['--seed', '42', '-n', '5', '--level', '3', '--species', 'Human', '--type', 'soldier',
      '--mostly-humans']).toString('utf8');
    assert.equal(shown, expected.replaceAll('\r\n', '\n'));
    const pressed = await page.$$eval('[aria-checked="true"]', (nodes) => nodes.map((node) => node.dataset.control));
    assert.deepEqual(pressed.sort(), ['exlevel3', 'human', 'soldier']);
    assert.equal(await value(page, count), '5');
    assert.equal(await page.$eval(control('mosthuman') + ' input', (node) => node.checked), true);
    await page.close();
  });

  test('"Copy link" gives the run on screen, and says why not when there is none', async () => {
    const page = await fresh();
    const link = async () => {
      await page.click(control('copyLink'));
      return page.evaluate(() => ({
        note: document.querySelector('#link-text').textContent,
        field: document.querySelector('#link-field').hidden ? null : document.querySelector('#link-field').value,
      }));
    };
    assert.equal((await link()).field, null);

    await page.click(control('twi´lek'));
    await page.click(control('forceuser'));
    await page.click(control('exlevel6'));
    await page.click(control('nosavage'));
    await setCount(page, '3');
    await page.click(generate);
    const run = await value(page, text);
    const { field } = await link();
    assert.ok(field.startsWith(pageUrl('?')), field);

    const again = await fresh({ search: new URL(field).search });
    assert.equal(await value(again, text), run);
    await again.close();

    await page.click(text);
    await page.keyboard.type('x');
    const edited = await link();
    assert.equal(edited.field, null);
    assert.match(edited.note, /edited/);
    await withKey(page, 'Shift', () => page.click(generate));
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
    ];
    for (const [search, named] of cases) {
      const page = await fresh({ search });
      let alerted = false;
      page.on('dialog', async (dialog) => {
        alerted = true;
        await dialog.dismiss();
      });
      const shown = await page.$eval('#message', (node) => ({
        open: node.open, text: node.querySelector('#message-text').textContent,
        markup: node.querySelectorAll('script, img').length,
      }));
      assert.equal(shown.open, true, search);
      assert.ok(shown.text.includes(named), shown.text);
      assert.equal(shown.markup, 0);
      assert.equal(await value(page, text), '', 'no run');
      assert.equal(alerted, false);
      await page.close();
    }
  });
});

describe('a phone-sized screen', () => {
  test('stacks the controls above the text, every target large enough to touch', async () => {
    const page = await fresh({ width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
    const facts = await page.evaluate(() => {
      const targets = [...document.querySelectorAll('button.option, button.command, label.check, [data-control="numberofcharacters"]')]
        .filter((node) => node.offsetParent !== null && !node.closest('dialog'));
      const small = targets.map((node) => [node.textContent, node.getBoundingClientRect()])
        .filter(([, box]) => box.height < 44 || box.width < 44).map(([name]) => name);
      const bottom = (selector) => document.querySelector(selector).getBoundingClientRect().bottom;
      return {
        small,
        textTop: document.querySelector('#text').getBoundingClientRect().top,
        controlsBottom: Math.max(bottom('[data-control="Command1"]'), bottom('[data-control="Frame4"]')),
        overflow: document.documentElement.scrollWidth - window.innerWidth,
      };
    });
    assert.deepEqual(facts.small, []);
    assert.ok(facts.textTop >= facts.controlsBottom, 'the text below the controls');
    assert.equal(facts.overflow, 0, 'nothing wider than the screen');
    await page.tap(generate);
    assert.equal(await sheets(page), 1);
    await page.close();
  });
});

describe('the page as a whole', () => {
  test('its policy refuses every connection', async () => {
    const page = await fresh();
    const outcome = await page.evaluate(async () => {
      const violations = [];
      document.addEventListener('securitypolicyviolation', (event) => violations.push(event.violatedDirective));
      let fetched = 'no error';
      try {
        await fetch('http://127.0.0.1:9/');
      } catch (error) {
        fetched = error.name;
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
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

// Last: it opens a page on a server, which the request check above would count.
describe('served', () => {
  test('works served as a plain file too', async () => {
    const html = readFileSync(pagePath());
    const server = createServer((request, response) => {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      response.end(html);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const address = `http://127.0.0.1:${server.address().port}/npcgen.html`;
    const served = [];
    try {
      const page = await browser.newPage();
      page.on('request', (request) => served.push(request.url()));
      await page.goto(address + '?seed=3&count=2');
      await page.waitForFunction(() => document.body.dataset.ready !== undefined);
      assert.equal(await page.evaluate(() => document.body.dataset.ready), 'true');
      assert.equal(await sheets(page), 2);
      await page.close();
    } finally {
      server.close();
    }
    assert.deepEqual(served.filter((url) => !url.startsWith('data:') && !url.startsWith('blob:')),
      [address + '?seed=3&count=2']);
  });
});
