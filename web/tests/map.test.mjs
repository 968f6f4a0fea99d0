// The cast's ties on the page, in a real browser: the relationship map
// Graphviz lays out (a node for every character, an edge for every tie),
// its nodes and the names in the cards' ties bringing their cards, a tie
// that names nobody shown as such, and a re-roll moving the ties as one
// step.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser, openPage, castText } from './support/browser.mjs';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

let browser;
let close;
const pageErrors = [];

before(async () => {
  ({ browser, close } = await startBrowser());
});
after(async () => close && close());

// A seeded cast with stories, its cards and their ties drawn.
async function cast(count, seed = 42) {
  const page = await openPage(browser, { search: `?seed=${seed}&count=${count}&story=1` });
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  await settled(page, count);
  return page;
}

// Every card drawn, the page idle, and every tie on a card says whom it
// names (a card shows its ties' words alone until the cast has said).
async function settled(page, count) {
  await page.waitForFunction((want) => !document.body.classList.contains('busy')
    && document.querySelectorAll('#card-list .card').length === want
    && document.querySelector('#status-text').textContent.startsWith(`${want} characters`)
    && !document.querySelector('#card-list .ties li.unlinked'), {}, count);
}

// Opens the map (or waits for it to be drawn again after `drawnBefore`
// maps) and gives what it shows: its nodes' texts by character number,
// and its edges as pairs of character numbers.
async function mapShown(page, drawnBefore = 0) {
  if (!await page.$eval('#map-box', (box) => box.open)) await page.click('#map-box > summary');
  await page.waitForFunction((known) => Number(document.body.dataset.mapsDrawn || 0) > known, {}, drawnBefore);
  return page.evaluate(() => {
    const number = (id) => Number(id.replace(/^character-/, ''));
    const nodes = [...document.querySelectorAll('#map-picture g.node')].map((node) => ({
      number: number(node.id), lines: [...node.querySelectorAll('text')].map((text) => text.textContent),
    }));
    // Graphviz titles an edge "cA->cB".
    const edges = [...document.querySelectorAll('#map-picture g.edge')].map((edge) => ({
      ends: edge.querySelector('title').textContent.split('->').map((end) => Number(end.slice(1))),
      label: [...edge.querySelectorAll('text')].map((text) => text.textContent).join(' '),
    }));
    return { nodes, edges, caption: document.querySelector('#map-caption').textContent };
  });
}

// Each card's name, kind and ties: [{holder, other (null: nobody), name, loose}].
async function cardsAndTies(page) {
  return page.$$eval('#card-list .card', (cards) => cards.map((card) => ({
    index: Number(card.dataset.index),
    name: card.querySelector('.name').textContent,
    kind: card.querySelector('.kind').textContent,
    ties: [...card.querySelectorAll('.ties li')].map((tie) => {
      const name = tie.querySelector('button.tie-name');
      return { other: name ? Number(name.dataset.other) : null, name: name ? name.textContent : null, text: tie.textContent, loose: tie.classList.contains('loose') };
    }),
  })));
}

// Waits until the card at `index` has the focus and is in view.
async function cardBrought(page, index) {
  await page.waitForFunction((want) => {
    const card = document.activeElement && document.activeElement.closest('.card');
    if (!card || card.dataset.index !== String(want)) return false;
    const box = card.getBoundingClientRect();
    return box.top < innerHeight && box.bottom > 0;
  }, {}, index);
}

describe('the relationship map', () => {
  test('shows a node for every character and an edge for every tie of a seeded cast', async () => {
    const page = await cast(20);
    const cards = await cardsAndTies(page);
    const map = await mapShown(page);
    // A node per character, with its name, species and type.
    assert.deepEqual(map.nodes.map((node) => node.number).sort((a, b) => a - b), cards.map((card) => card.index + 1));
    for (const node of map.nodes) {
      const card = cards[node.number - 1];
      assert.equal(node.lines[0], card.name);
      const [species, type] = card.kind.split(' \u00b7 ');
      assert.equal(node.lines[1], `${species} ${type}`);
    }
    // Every tie on a card is an edge between its two, either way; every
    // edge is a tie of a card, labelled with its kind.
    const pair = (a, b) => [Math.min(a, b), Math.max(a, b)].join('-');
    const edgePairs = new Set(map.edges.map((edge) => pair(...edge.ends)));
    const tiePairs = new Set();
    for (const card of cards) {
      for (const tie of card.ties) {
        assert.notEqual(tie.other, null, `${tie.text} names a character of the cast`);
        tiePairs.add(pair(card.index + 1, tie.other + 1));
      }
    }
    assert.ok(tiePairs.size > 5, 'the cast has ties');
    assert.deepEqual([...edgePairs].sort(), [...tiePairs].sort());
    for (const edge of map.edges) assert.match(edge.label, /^\S/, 'an edge says its kind');
    assert.equal(map.caption, `20 characters, ${map.edges.length} ties`);
    await page.close();
  });

  test('a click on a node brings its card into view', async () => {
    const page = await cast(30, 7);
    const map = await mapShown(page);
    // The last card, far below the map.
    const last = map.nodes.find((node) => node.number === 30);
    await page.click('#map-picture g#character-30');
    await cardBrought(page, last.number - 1);
    assert.equal(await page.evaluate(() => document.activeElement.querySelector('.name').textContent), last.lines[0]);
    // And by the keyboard: Enter on a node.
    await page.$eval('#map-picture g#character-2', (node) => node.focus());
    await page.keyboard.press('Enter');
    await cardBrought(page, 1);
    await page.close();
  });

  test('Save as SVG saves the picture on screen, as a file that parses', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'npcgen-map-'));
    const context = await browser.createBrowserContext();
    const session = await browser.target().createCDPSession();
    try {
      await session.send('Browser.setDownloadBehavior',
        { behavior: 'allow', downloadPath: folder, eventsEnabled: true, browserContextId: context.id });
      const page = await openPage(browser, { search: '?seed=42&count=20&story=1', context });
      await settled(page, 20);
      const map = await mapShown(page);
      const done = new Promise((resolve) => {
        session.on('Browser.downloadProgress', (event) => {
          if (event.state === 'completed') resolve();
        });
      });
      await page.click('#map-save');
      await done;
      const svg = readFileSync(join(folder, 'relationship map.svg'), 'utf8');
      const held = await page.evaluate((text) => {
        const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
        return {
          error: doc.querySelector('parsererror') !== null, root: doc.documentElement.localName,
          nodes: doc.querySelectorAll('g.node').length, edges: doc.querySelectorAll('g.edge').length,
        };
      }, svg);
      assert.deepEqual(held, { error: false, root: 'svg', nodes: map.nodes.length, edges: map.edges.length });
      await page.close();
    } finally {
      await context.close();
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test('a larger cast is mapped around the character chosen, and those tied to it', async () => {
    // Drawn whole (so every card's ties are on screen), one more than a map shows.
    const page = await cast(41, 3);
    const map = await mapShown(page);
    const focus = Number(await page.$eval('#map-focus', (select) => select.value));
    const cards = await cardsAndTies(page);
    const near = new Set([focus]);
    for (const card of cards) {
      for (const tie of card.ties) {
        if (card.index === focus) near.add(tie.other);
        if (tie.other === focus) near.add(card.index);
      }
    }
    assert.deepEqual(map.nodes.map((node) => node.number - 1).sort((a, b) => a - b), [...near].sort((a, b) => a - b));
    for (const edge of map.edges) assert.ok(edge.ends.includes(focus + 1), 'every edge goes to the one chosen');
    // Another chosen: its map.
    const drawn = Number(await page.evaluate(() => document.body.dataset.mapsDrawn));
    const other = cards.find((card) => card.index !== focus && card.ties.length > 0).index;
    await page.select('#map-focus', String(other));
    const again = await mapShown(page, drawn);
    assert.ok(again.nodes.some((node) => node.number === other + 1));
    for (const edge of again.edges) assert.ok(edge.ends.includes(other + 1));
    await page.close();
  });
});

describe('ties on the cards', () => {
  test('a click on a name in a tie brings that card into view', async () => {
    const page = await cast(20);
    const cards = await cardsAndTies(page);
    // The tie on the first card that names the character farthest down.
    const holder = cards.find((card) => card.ties.length > 0);
    const tie = holder.ties.reduce((far, next) => (next.other > far.other ? next : far));
    await page.click(`#card-list .card[data-index="${holder.index}"] button.tie-name[data-other="${tie.other}"]`);
    await cardBrought(page, tie.other);
    assert.equal(await page.evaluate(() => document.activeElement.querySelector('.name').textContent), tie.name);
    await page.close();
  });

  test('a name typed over leaves the ties that named it naming nobody, shown as such', async () => {
    const page = await cast(12, 5);
    const cards = await cardsAndTies(page);
    const named = cards.find((card) => cards.some((other) => other.ties.some((tie) => tie.other === card.index)));
    const holders = cards.filter((card) => card.ties.some((tie) => tie.other === named.index));
    // The name typed over on its NAME line in the Text view.
    await page.click('[data-command="textView"]');
    await page.waitForFunction(() => document.body.dataset.view === 'text');
    await page.evaluate((name) => {
      const view = document.querySelector('#text-view').editorView;
      const at = view.state.doc.toString().indexOf(`NAME: ${name}`);
      view.dispatch({ changes: { from: at + 6, to: at + 6 + name.length, insert: 'Somebody Else' } });
    }, named.name);
    await page.click('[data-command="cardsView"]');
    await page.waitForFunction((index) => {
      const card = document.querySelector(`#card-list .card[data-index="${index}"] .name`);
      return card && card.textContent === 'Somebody Else';
    }, {}, named.index);
    await page.waitForFunction((indices) => indices.every((index) =>
      document.querySelector(`#card-list .card[data-index="${index}"] .ties .loose`)), {}, holders.map((card) => card.index));
    const now = await cardsAndTies(page);
    for (const holder of holders) {
      const loose = now[holder.index].ties.filter((tie) => tie.loose);
      assert.ok(loose.some((tie) => tie.text.includes(named.name) && /names nobody in this cast/.test(tie.text)),
        `${holder.name}'s tie to ${named.name} is kept, naming nobody`);
    }
    await page.close();
  });

  test('a re-roll moves the ties that named the character to the new one, and Undo takes it all back', async () => {
    const page = await cast(20);
    const before = await castText(page);
    const cards = await cardsAndTies(page);
    const named = cards.find((card) => cards.filter((other) => other.ties.some((tie) => tie.other === card.index)).length > 1);
    await page.click(`#card-list .card[data-index="${named.index}"] button[data-card-command="reroll"]`);
    await page.waitForFunction((index, name) => {
      const card = document.querySelector(`#card-list .card[data-index="${index}"] .name`);
      return card && card.textContent !== name && !document.body.classList.contains('busy');
    }, {}, named.index, named.name);
    await settled(page, 20);
    const newName = await page.$eval(`#card-list .card[data-index="${named.index}"] .name`, (node) => node.textContent);
    const text = await castText(page);
    assert.ok(!text.includes(named.name), `no sheet names ${named.name}`);
    const now = await cardsAndTies(page);
    const toIt = now.flatMap((card) => card.ties.filter((tie) => tie.other === named.index));
    assert.ok(toIt.length > 0, 'ties name the new character');
    for (const tie of toIt) assert.equal(tie.name, newName);
    assert.deepEqual(now.flatMap((card) => card.ties.filter((tie) => tie.loose)), []);
    // One step: one Undo gives the cast as it was.
    await page.click('[data-command="undo"]');
    await page.waitForFunction((index, name) => document.querySelector(`#card-list .card[data-index="${index}"] .name`).textContent === name,
      {}, named.index, named.name);
    assert.equal(await castText(page), before);
    await page.close();
  });

  test('throws no error', () => {
    assert.deepEqual(pageErrors, []);
  });
});
