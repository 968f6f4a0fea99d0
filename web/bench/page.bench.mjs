// The page in chromium: from load to ready, Generate with 20 characters
// until the text is on screen, and the largest count against the
// browser's floor (the same text set into a fresh text area).
//   node web/bench/page.bench.mjs        (after scripts/web)
import { startBrowser, openPage } from '../tests/support/browser.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const { browser, close } = await startBrowser();

try {
  const loads = [];
  for (let i = 0; i < 7; ++i) {
    const page = await openPage(browser);
    // Navigation start to the generator's controls ready for a click.
    loads.push(await page.evaluate(() => new Promise((resolve) => {
      const wait = () => (document.body.dataset.ready ? resolve(performance.now()) : setTimeout(wait, 1));
      wait();
    })));
    await page.close();
  }

  const page = await openPage(browser);
  // Generate, measured from the click to the text set (synchronous), and
  // to the next frame, which shows it.
  const generateTimes = await page.evaluate(async () => {
    const box = document.querySelector('[data-control="numberofcharacters"]');
    box.value = '20';
    const button = document.querySelector('[data-control="Command1"]');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    const set = [];
    const shown = [];
    for (let i = 0; i < 60; ++i) {
      await frame();
      const start = performance.now();
      button.click();
      set.push(performance.now() - start);
      document.querySelector('#text').getBoundingClientRect();
      shown.push((await frame()) - start);
    }
    return { set, shown };
  });

  const largest = await page.evaluate(async () => {
    const box = document.querySelector('[data-control="numberofcharacters"]');
    box.value = '32767';
    const text = document.querySelector('#text');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    const start = performance.now();
    document.querySelector('[data-control="Command1"]').click();
    while (document.body.classList.contains('busy') || text.value.length === 0) await new Promise((r) => setTimeout(r, 5));
    text.scrollHeight;
    const page = (await frame()) - start;

    // The floor: the same text into a fresh text area of the same size.
    const value = text.value;
    const fresh = document.createElement('textarea');
    fresh.style.cssText = getComputedStyle(text).cssText;
    fresh.style.position = 'absolute';
    document.body.append(fresh);
    await frame();
    const floorStart = performance.now();
    fresh.value = value;
    fresh.scrollHeight;
    const floor = (await frame()) - floorStart;
    fresh.remove();
    return { page, floor, characters: value.length };
  });

  console.log(`load to ready: ${median(loads).toFixed(1)} ms (median of ${loads.length})`);
  console.log(`Generate, 20 characters: text set in ${median(generateTimes.set).toFixed(2)} ms,`
    + ` on screen (next frame) in ${median(generateTimes.shown).toFixed(2)} ms (median of ${generateTimes.set.length});`
    + ` a frame is 16.7 ms`);
  console.log(`Generate, 32767 characters (${(largest.characters / 1e6).toFixed(1)} M characters): ${largest.page.toFixed(0)} ms;`
    + ` the browser's floor (the same text into a fresh text area): ${largest.floor.toFixed(0)} ms;`
    + ` ratio ${(largest.page / largest.floor).toFixed(2)}`);
} finally {
  await close();
}
