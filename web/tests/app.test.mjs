// The page as an app: served over HTTP on this machine it installs (a
// manifest, a service worker) and opens again offline; and axe-core finds
// nothing to fault in its main states, at a laptop's width and a phone's.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { startBrowser, openPage, pagePath, castText, settled, act } from './support/browser.mjs';

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

let browser;
let close;
before(async () => {
  ({ browser, close } = await startBrowser());
});
after(async () => close && close());

// The page just opened (or reloaded) settled on its cast.
const idle = (page) => settled(page);

// The folder the page was built into, served as it is on 127.0.0.1.
async function serve() {
  const folder = dirname(pagePath());
  const types = { html: 'text/html; charset=utf-8', js: 'text/javascript', webmanifest: 'application/manifest+json', svg: 'image/svg+xml' };
  const served = [];
  const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.slice(1);
    served.push(name);
    let body;
    try {
      if (!/^[\w.-]+$/.test(name)) throw new Error('not a file of the page');
      body = readFileSync(join(folder, name));
    } catch {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'content-type': types[name.split('.').pop()] || 'application/octet-stream' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, served, address: `http://127.0.0.1:${server.address().port}/npcgen.html` };
}

describe('served', () => {
  test('registers its service worker, asks for its own files only, and opens again offline with its cast', async () => {
    const { server, served, address } = await serve();
    try {
      const page = await openPage(browser, { url: address + '?seed=3&count=2' });
      assert.equal(await page.evaluate(() => document.body.dataset.ready), 'true');
      await idle(page);
      await page.waitForFunction(() => document.body.dataset.offline === 'ready');
      await page.evaluate(() => navigator.serviceWorker.ready);
      const manifest = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
      assert.equal(new URL(manifest).pathname, '/npcgen.webmanifest');
      const text = await castText(page);
      await page.waitForFunction(() => document.body.dataset.saved !== undefined);

      await page.setOfflineMode(true);
      server.close();
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => document.body.dataset.ready !== undefined);
      assert.equal(await page.evaluate(() => document.body.dataset.ready), 'true');
      await idle(page);
      assert.equal(await castText(page), text);
      await page.close();
    } finally {
      server.close();
    }
    assert.deepEqual([...new Set(served)].sort(), ['npcgen-icon.svg', 'npcgen-sw.js', 'npcgen.html', 'npcgen.webmanifest']);
  });
});

describe('accessible', () => {
  // axe-core's report on the page as it stands: every violation, any impact.
  async function violations(page) {
    await page.evaluate(axeSource);
    const report = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    return report.violations.map((violation) => `${violation.id} (${violation.impact}): `
      + violation.nodes.map((node) => node.target.join(' ')).join(', '));
  }

  const states = [
    ['empty', async () => {}],
    ['a cast of cards', async (page) => {
      await act(page, () => page.click('[data-command="generate"]'));
    }],
    ['the Text view', async (page) => {
      await act(page, () => page.click('[data-command="generate"]'));
      await page.click('[data-command="textView"]');
      await page.waitForSelector('#text-view .cm-content');
    }],
    ['a note card among the cards', async (page) => {
      await act(page, () => page.click('[data-command="generate"]'));
      await page.click('[data-command="textView"]');
      await page.$eval('#text-view', (holder) => {
        const view = holder.editorView;
        // Above the first sheet (lines after a sheet are its character's notes).
        view.dispatch({ changes: { from: 0, insert: 'Notes for the session, long enough to scroll: '
          + 'the ambush at the docks, the bounty, the droid that knows too much. '.repeat(30) + '\n\n' } });
      });
      await act(page, () => page.click('[data-command="cardsView"]'));
    }],
    ['the read-me open', async (page) => {
      await page.click('[data-command="readMe"]');
      await page.waitForFunction(() => document.querySelector('#readme').open);
    }],
    ['the save menu open', async (page) => {
      await act(page, () => page.click('[data-command="generate"]'));
      await page.click('[data-command="saveAs"]');
    }],
    ['a message open', async (page) => {
      await page.click('[data-command="saveAs"]');
      await page.click('[data-save="json"]');
      await page.waitForFunction(() => document.querySelector('#message').open);
    }],
  ];
  for (const [size, viewport] of [['a laptop', {}], ['a phone', { width: 390, height: 844, mobile: true, deviceScaleFactor: 2 }]]) {
    for (const [name, reach] of states) {
      test(`${name}, on ${size}`, async () => {
        const page = await openPage(browser, { ...viewport, search: '' });
        await page.evaluate(() => { document.querySelector('[data-control="numberofcharacters"]').value = '3'; });
        await reach(page);
        assert.deepEqual(await violations(page), []);
        await page.close();
      });
    }
  }

  test('every control has a name to speak', async () => {
    const page = await openPage(browser, {});
    await act(page, () => page.click('[data-command="generate"]'));
    const nameless = await page.evaluate(() => [...document.querySelectorAll('button, input, [role=radio], [role=menuitem]')]
      .filter((node) => !(node.getAttribute('aria-label') || node.textContent.trim() || node.labels?.length
        || node.getAttribute('aria-labelledby')))
      .map((node) => node.outerHTML.slice(0, 80)));
    assert.deepEqual(nameless, []);
    const steps = await page.$$eval('[data-command="plus"], [data-command="minus"]', (nodes) => nodes.map((node) => node.getAttribute('aria-label')));
    assert.deepEqual(steps, ['Remove one from the count', 'Add one to the count']);
    await page.close();
  });

  test('the save menu moves with the arrow keys and Escape closes it back to its button', async () => {
    const page = await openPage(browser, {});
    await page.focus('[data-command="saveAs"]');
    await page.keyboard.press('Enter');
    const focused = () => page.evaluate(() => document.activeElement.dataset.save || document.activeElement.dataset.command);
    assert.equal(await focused(), 'text');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(), 'json');
    await page.keyboard.press('ArrowUp');
    assert.equal(await focused(), 'markdown');
    await page.keyboard.press('Escape');
    assert.equal(await focused(), 'saveAs');
    assert.equal(await page.$eval('#save-menu', (node) => node.hidden), true);
    await page.close();
  });

  test('Tab goes through the page in the order it reads', async () => {
    const page = await openPage(browser, {});
    const order = [];
    for (let i = 0; i < 14; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => {
        const node = document.activeElement;
        return node.dataset.command || node.dataset.control || node.closest('[data-control]')?.dataset.control || node.tagName;
      }));
    }
    // From the count box (where the focus starts): "+" ("-" is off at 1),
    // the two boxes, Story and its tables, the three option groups, then
    // the cast's commands.
    const species = await page.$eval('[data-control="Frame1"] [aria-checked="true"]', (node) => node.dataset.control);
    assert.deepEqual(order, ['plus', 'nosavage', 'mosthuman', 'story', 'storyTables', species, 'randomclass', 'exlevel1',
      'generate', 'add', 'cardsView', 'textView', 'saveAs', 'copyLink']);
    await page.close();
  });
});
