// The page in chromium: from load to ready; Generate with 20 characters
// until their cards are painted; the largest run until its first cards are
// painted and until all are made, against the WebAssembly core's own time
// for that run, with the page's longest wait to answer meanwhile; a
// keystroke in the Text view of the largest cast; undo back to the largest
// cast; back to its cards after typing, "Re-roll the rest" and the Foundry
// zip of it, each with the page's longest wait to answer meanwhile; a
// reload of it with its history; and what each part adds to the single file.
//   node web/bench/page.bench.mjs        (after scripts/web)
import { readFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { startBrowser, openPage, pagePath } from '../tests/support/browser.mjs';
import { loadCore } from '../tests/support/core.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const controls = { level: 0, species: 0, type: 0, mostlyHumans: false, noShamansOrSavages: false };

// The core alone, in Node: the run made at once, as the page's worker makes it.
const core = await loadCore();
function coreTime(count, repeats) {
  const times = [];
  for (let i = 0; i < repeats; ++i) {
    const start = performance.now();
    core.generate('1', String(count), controls);
    times.push(performance.now() - start);
  }
  core.module._npcgen_release();
  return median(times);
}
const core20 = coreTime(20, 200);
const coreLargest = coreTime(32767, 3);

const { browser, close } = await startBrowser();
try {
  const loads = [];
  for (let i = 0; i < 7; ++i) {
    const page = await openPage(browser);
    // Navigation start to the generator ready for a click.
    loads.push(await page.evaluate(() => new Promise((resolve) => {
      const wait = () => (document.body.dataset.ready ? resolve(performance.now()) : setTimeout(wait, 1));
      wait();
    })));
    await page.close();
  }

  const page = await openPage(browser);
  // A timer asked for every 10 ms: the page's longest wait to answer it.
  await page.evaluate(() => {
    window.startTicker = () => {
      let longest = 0;
      let last = performance.now();
      const ticker = setInterval(() => {
        const now = performance.now();
        longest = Math.max(longest, now - last);
        last = now;
      }, 10);
      return { longest: () => longest, reset: () => { longest = 0; }, stop: () => clearInterval(ticker) };
    };
  });
  // A click on Generate until the frame that paints the new cards, and
  // until the run is made. A timer asked for every 10 ms meanwhile gives
  // the page's longest wait to answer, while the run is made and in the
  // three seconds after it (when the cast is kept in the browser), if asked.
  const generate = (countText, after = false) => page.evaluate(async (countText, after) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    const box = document.querySelector('[data-control="numberofcharacters"]');
    box.value = countText;
    await frame();
    const drawnBefore = Number(document.body.dataset.cardsDrawn || 0);
    const ticker = window.startTicker();
    const start = performance.now();
    document.querySelector('[data-command="generate"]').click();
    while (Number(document.body.dataset.cardsDrawn || 0) === drawnBefore) await new Promise((r) => setTimeout(r, 0));
    const firstPainted = (await frame()) - start;
    while (document.body.classList.contains('busy')) await new Promise((r) => setTimeout(r, 2));
    const allMade = performance.now() - start;
    const waitWhileMade = ticker.longest();
    ticker.reset();
    if (after) await new Promise((r) => setTimeout(r, 3000));
    ticker.stop();
    return { firstPainted, allMade, waitWhileMade, waitAfter: ticker.longest() };
  }, countText, after);

  const twenty = [];
  for (let i = 0; i < 30; ++i) twenty.push((await generate('20')).firstPainted);
  // The largest run, after a small one (so the page is warm, as in use).
  const largest = await generate('32767', true);

  // Undo back to the largest cast, from a small one made after it.
  await generate('3');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const undo = await page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    await frame();
    const drawnBefore = Number(document.body.dataset.cardsDrawn || 0);
    const start = performance.now();
    document.querySelector('[data-command="undo"]').click();
    while (Number(document.body.dataset.cardsDrawn || 0) === drawnBefore) await new Promise((r) => setTimeout(r, 0));
    return (await frame()) - start;
  });

  // The Text view of the largest cast: opening it, then keystrokes typed
  // in the middle of it, each until the frame that paints it.
  const opened = await page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    await frame();
    const start = performance.now();
    document.querySelector('[data-command="textView"]').click();
    return (await frame()) - start;
  });
  await page.evaluate(() => {
    const view = document.querySelector('#text-view').editorView;
    // The end of a name line in the middle of the text: the keys typed
    // there lengthen a name, and every sheet still reads (a key in a dice
    // code would leave a part unread, and the zip would ask about it).
    const text = view.state.doc.toString();
    const name = text.indexOf('\nNAME: ', Math.floor(text.length / 2)) + 1;
    const end = text.indexOf('\n', name);
    view.dispatch({ selection: { anchor: end }, scrollIntoView: true });
    view.focus();
  });
  await new Promise((resolve) => setTimeout(resolve, 500));
  // Frames are counted as they begin; a key's letter is in the editor's
  // text (and so in its DOM) by the frame that paints it.
  await page.evaluate(() => {
    window.framesBegun = 0;
    const count = () => {
      window.framesBegun += 1;
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  const keys = [];
  const lateKeys = [];
  for (let i = 0; i < 25; ++i) {
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    // From the key's event to the end of the frame that paints its letter,
    // and how many frames later than the first after the key that was.
    await page.evaluate(() => {
      const view = document.querySelector('#text-view').editorView;
      window.keyPainted = new Promise((resolve) => {
        document.addEventListener('keydown', () => {
          const pressed = performance.now();
          const before = view.state.doc.length;
          const firstFrame = window.framesBegun + 1;
          const look = () => {
            if (view.state.doc.length === before) {
              requestAnimationFrame(look);
              return;
            }
            const late = window.framesBegun - firstFrame;
            setTimeout(() => resolve({ ms: performance.now() - pressed, late }), 0);
          };
          requestAnimationFrame(look);
        }, { once: true });
      });
    });
    await page.keyboard.press('x');
    const { ms, late } = await page.evaluate(() => window.keyPainted);
    keys.push(ms);
    lateKeys.push(late);
  }

  // Long work on the largest cast, each timed from its click to its end
  // with the page's longest wait to answer a timer meanwhile: back to the
  // cards (the typed text read into cards), "Re-roll the rest", the
  // Foundry actors' zip.
  await page.evaluate(() => {
    const click = (selector) => document.querySelector(selector).click();
    window.benchWork = {
      toCards: [() => click('[data-command="cardsView"]'),
        () => document.body.dataset.view === 'cards' && document.querySelectorAll('#card-list .card').length > 0],
      rerollRest: [() => click('[data-command="rerollRest"]'),
        () => !document.body.classList.contains('busy') && document.querySelector('#notice-text').textContent.startsWith('Re-rolled')],
      zip: [() => {
        window.zipped = false;
        const plain = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
          if (this.download === 'npcgen-actors.zip') window.zipped = true;
          else plain.call(this);
        };
        click('[data-command="saveAs"]');
        click('[data-save="foundry"]');
      }, () => window.zipped],
    };
  });
  // Started in one call and watched from here: a long one outlasts any
  // single call to the page.
  const timed = async (name) => {
    await page.evaluate((name) => {
      const [start] = window.benchWork[name];
      window.benchTicker = window.startTicker();
      window.benchBegun = performance.now();
      start();
    }, name);
    await page.waitForFunction((name) => window.benchWork[name][1](), { timeout: 0, polling: 50 }, name);
    return page.evaluate(() => {
      window.benchTicker.stop();
      return { ms: performance.now() - window.benchBegun, longestWait: window.benchTicker.longest() };
    });
  };
  const toCards = await timed('toCards');
  const rerollRest = await timed('rerollRest');
  const zip = await timed('zip');

  // A reload of the largest cast with its history (the largest run, a
  // small one, the typing and the re-roll): until the page is ready, and
  // until its first cards are painted.
  await page.waitForFunction(() => !document.body.dataset.saving, { timeout: 120000 });
  const steps = await page.evaluate(() => document.querySelector('[data-command="undo"]').disabled ? 0 : 1);
  await page.reload({ waitUntil: 'load' });
  const reload = await page.evaluate(() => new Promise((resolve) => {
    let ready = 0;
    const wait = () => {
      if (!ready && document.body.dataset.ready) ready = performance.now();
      if (ready && Number(document.body.dataset.cardsDrawn || 0) > 0) {
        requestAnimationFrame(() => resolve({ ready, painted: performance.now() }));
        return;
      }
      setTimeout(wait, 1);
    };
    wait();
  }));
  const undoAfterReload = await page.evaluate(() => !document.querySelector('[data-command="undo"]').disabled);

  const sizesFile = join(dirname(pagePath()), 'npcgen-sizes.json');
  const sizes = existsSync(sizesFile) ? JSON.parse(readFileSync(sizesFile, 'utf8')) : null;

  console.log(`load to ready: ${median(loads).toFixed(0)} ms (median of ${loads.length})`);
  console.log(`Generate, 20 characters: cards painted ${median(twenty).toFixed(1)} ms after the click`
    + ` (median of ${twenty.length}); the core alone makes them in ${core20.toFixed(2)} ms; a frame is 16.7 ms`);
  console.log(`Generate, 32767 characters: first cards painted after ${largest.firstPainted.toFixed(0)} ms,`
    + ` all made after ${largest.allMade.toFixed(0)} ms; the core alone: ${coreLargest.toFixed(0)} ms`
    + ` (${(largest.allMade / coreLargest).toFixed(1)}x)`);
  console.log(`  the page's longest wait to answer a timer: ${largest.waitWhileMade.toFixed(0)} ms while the run is made,`
    + ` ${largest.waitAfter.toFixed(0)} ms in the three seconds after it`);
  console.log(`Undo back to the largest cast: cards painted after ${undo.toFixed(0)} ms`);
  console.log(`Text view of the largest cast: open in ${opened.toFixed(0)} ms; a keystroke painted in`
    + ` ${median(keys).toFixed(1)} ms (median of ${keys.length}, slowest ${Math.max(...keys).toFixed(1)} ms);`
    + ` ${lateKeys.filter((late) => late === 0).length} of ${keys.length} painted in the first frame after the key,`
    + ` the latest ${Math.max(...lateKeys)} frames after it`);
  console.log(`Largest cast, back to the cards after typing: ${toCards.ms.toFixed(0)} ms, longest wait ${toCards.longestWait.toFixed(0)} ms`);
  console.log(`Largest cast, "Re-roll the rest": ${rerollRest.ms.toFixed(0)} ms, longest wait ${rerollRest.longestWait.toFixed(0)} ms`);
  console.log(`Largest cast, Foundry actors' zip: ${zip.ms.toFixed(0)} ms, longest wait ${zip.longestWait.toFixed(0)} ms`);
  console.log(`Reload of the largest cast with its history: ready after ${reload.ready.toFixed(0)} ms, first cards painted`
    + ` after ${reload.painted.toFixed(0)} ms; undo ${undoAfterReload && steps ? 'available' : 'NOT available'} after it`);
  if (sizes) {
    console.log(`the single file: ${(sizes.total / 1024).toFixed(0)} KiB, of which:`);
    const parts = Object.entries(sizes.parts).sort((a, b) => b[1] - a[1]);
    for (const [name, bytes] of parts) console.log(`  ${name}: ${(bytes / 1024).toFixed(1)} KiB`);
  }
} finally {
  await close();
}
