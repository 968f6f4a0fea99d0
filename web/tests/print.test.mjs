// The page's print in a real browser (the system's chromium, headless):
// the browser's own Print right after a change, a card too tall for a
// column, Cancel while a largest cast is prepared, and the token on every
// printed card.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { startBrowser, openPage, cardNames, settled, act, runMark } from './support/browser.mjs';

let browser;
let close;
before(async () => {
  ({ browser, close } = await startBrowser());
});
after(async () => close && close());

const commandButton = (name) => `[data-command="${name}"]`;

async function fresh(search) {
  const page = await openPage(browser, { search });
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'true');
  await settled(page);
  // The page's print dialog stands in for the browser's: it says it was asked.
  await page.evaluate(() => { window.print = () => { document.body.dataset.printed = String(Number(document.body.dataset.printed || 0) + 1); }; });
  return page;
}

// The page's Print cards (Ctrl+P), until it asks for the print dialog.
async function printCards(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyP');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.body.dataset.printed !== undefined, { timeout: 600000 });
}

// The browser's own Print, as a PDF: each page's text, its spaces joined.
async function pdfPages(page, options = {}) {
  await page.emulateMediaType('print');
  const pdf = Buffer.from(await page.pdf({ format: 'A4', printBackground: true, ...options }));
  return execFileSync('pdftotext', ['-layout', '-', '-'], { input: pdf }).toString('utf8')
    .split('\f').filter((text) => text.trim() !== '').map((text) => text.replace(/\s+/g, ' '));
}

// The printed cards, as the print holds them.
const printedCards = (page) => page.$$eval('#print .card', (nodes) => nodes.map((node) => ({
  name: node.querySelector('.name').textContent, card: !node.classList.contains('note'),
  attributes: node.querySelectorAll('.attribute').length, tall: node.classList.contains('tall'),
})));

async function inTextView(page) {
  await act(page, () => page.click(commandButton('textView')));
  await page.waitForSelector('#text-view .cm-content');
}

// Puts `insert` into the Text view's text at the end of the first line
// that starts with `line` after the `nth` NAME: line.
async function typeAt(page, nth, insert) {
  await page.evaluate((nth, insert) => {
    const view = document.querySelector('#text-view').editorView;
    const text = view.state.doc.toString();
    let at = -1;
    for (let i = 0; i <= nth; ++i) at = text.indexOf('NAME: ', at + 1);
    const end = text.indexOf('\n', at);
    view.dispatch({ changes: { from: end, insert } });
  }, nth, insert);
}

describe('the browser\'s own print', () => {
  test('prints every card as a stat card at once after typing, before and after the typing is read, and after a re-roll', async () => {
    const page = await fresh('?seed=5&count=9');
    const names = await cardNames(page);
    await inTextView(page);
    // Typing not yet read into cards: the cards as they last read.
    const since = await runMark(page);
    await typeAt(page, 2, ' Junior');
    for (const text of await pdfPages(page)) assert.doesNotMatch(text, /DEXTERITY \d/, 'no sheet printed as raw text');
    let cards = await printedCards(page);
    assert.deepEqual(cards.map((card) => card.name), names);
    assert.ok(cards.every((card) => card.card && card.attributes === 6), 'each a stat card');
    // Read, its facts not fetched yet: still a stat card each.
    await page.emulateMediaType('screen');
    await settled(page, since);
    const pages = await pdfPages(page);
    for (const text of pages) assert.doesNotMatch(text, /DEXTERITY \d/, 'no sheet printed as raw text');
    cards = await printedCards(page);
    assert.equal(cards.length, 9);
    assert.ok(cards.every((card) => card.card && card.attributes === 6), 'each a stat card');
    for (const name of names.filter((_, i) => i !== 2)) assert.ok(pages.some((text) => text.includes(name)), `${name} is printed`);
    // Back in the cards, a re-roll: the new card printed at once as a card.
    await page.emulateMediaType('screen');
    await act(page, () => page.click(commandButton('cardsView')));
    await act(page, () => page.click('#card-list .card[data-index="4"] [data-card-command="reroll"]'));
    const rerolled = await cardNames(page);
    for (const text of await pdfPages(page)) assert.doesNotMatch(text, /DEXTERITY \d/, 'no sheet printed as raw text');
    cards = await printedCards(page);
    assert.deepEqual(cards.map((card) => card.name), rerolled);
    assert.ok(cards.every((card) => card.card), 'each a stat card');
    await page.close();
  });
});

describe('a card taller than a column', () => {
  test('gets a page of its own, shrunk to fit it, in portrait and landscape', async () => {
    const page = await fresh('?seed=7&count=12');
    const names = await cardNames(page);
    await inTextView(page);
    // Notes after the fourth sheet: a card far taller than a page.
    const notes = Array.from({ length: 160 }, (_, i) => `Session note ${i + 1}: the crew owes the harbour master a favour.`);
    const since = await runMark(page);
    await page.evaluate((notes) => {
      const view = document.querySelector('#text-view').editorView;
      const text = view.state.doc.toString();
      let at = -1;
      for (let i = 0; i < 5; ++i) at = text.indexOf('NAME: ', at + 1);
      const separator = text.lastIndexOf('\n-----', at);
      view.dispatch({ changes: { from: separator, insert: `\n\n${notes.join('\n')}\nLast note of all.` } });
    }, notes);
    await settled(page, since);
    await printCards(page);
    const cards = await printedCards(page);
    assert.deepEqual(cards.map((card) => card.name), names);
    assert.deepEqual(cards.map((card) => card.tall), names.map((_, i) => i === 3), 'the fourth card is tall, none else');
    for (const landscape of [false, true]) {
      const pages = await pdfPages(page, { landscape });
      const own = pages.filter((text) => text.includes(names[3]));
      assert.equal(own.length, 1, 'the tall card is on one page');
      assert.ok(own[0].includes('Session note 1:') && own[0].includes('Last note of all.'), 'the whole card is on it');
      for (const name of names.filter((_, i) => i !== 3)) assert.ok(!own[0].includes(name), `${name} is not on its page`);
      for (const name of names) assert.ok(pages.some((text) => text.includes(name)), `${name} is printed`);
    }
    await page.close();
  });
});

describe('the page\'s Print cards', () => {
  test('shows its progress on the largest cast, and Cancel stops it: nothing is printed', async () => {
    const page = await fresh('');
    const box = '[data-control="numberofcharacters"]';
    await page.click(box, { clickCount: 3 });
    await page.keyboard.type('32767');
    await act(page, () => page.click(commandButton('generate')), { timeout: 300000 });
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyP');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => !document.querySelector('#cancel').hidden
      && document.querySelector('#status-text').textContent.startsWith('Preparing the print'), { timeout: 120000 });
    await page.click('#cancel');
    await page.waitForFunction(() => document.querySelector('#notice-text').textContent === 'Cancelled: nothing was printed.',
      { timeout: 120000 });
    assert.equal(await page.evaluate(() => document.body.dataset.printed), undefined);
    assert.equal(await page.$$eval('#print .card', (nodes) => nodes.length), 0);
    assert.equal(await page.$eval('#cancel', (node) => node.hidden), true);
    await page.close();
  });
});

describe('the printed card', () => {
  test('carries the character\'s token, the drawing its card on screen shows', async () => {
    const page = await fresh('?seed=11&count=4');
    const onScreen = await page.$$eval('#card-list .card img.token', (nodes) => nodes.map((node) => node.getAttribute('src')));
    assert.equal(onScreen.length, 4);
    await printCards(page);
    await page.emulateMediaType('print');
    const printed = await page.$$eval('#print .card', (nodes) => nodes.map((node) => {
      const token = node.querySelector('img.token');
      return token && { src: token.getAttribute('src'), shown: getComputedStyle(token).display !== 'none',
        width: token.getBoundingClientRect().width, loaded: token.complete && token.naturalWidth > 0 };
    }));
    assert.deepEqual(printed.map((token) => token && token.src), onScreen);
    for (const token of printed) {
      assert.ok(token.shown && token.width > 0 && token.loaded, 'the token is drawn on the printed card');
      assert.match(decodeURIComponent(token.src.slice(token.src.indexOf(',') + 1)), /^<svg[\s\S]*<\/svg>\s*$/);
    }
    await page.close();
  });
});
