// The page's print in chromium: the page's Print cards of 2,000 cards and
// of the largest cast (from Ctrl+P until the print dialog is asked for,
// with the page's longest wait to answer a timer meanwhile), and the PDF
// of 2,000 cards as the browser writes it (page.pdf, tagged as by default
// and untagged), with the CPU time the browser spent on it.
//   node web/bench/print.bench.mjs [cards in the PDF, 0 for none]     (after scripts/web)
import { readFileSync, readdirSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import { startBrowser, openPage, settled } from '../tests/support/browser.mjs';

const pdfCards = Number(process.argv[2] || 2000);

// The CPU seconds a process and its children have used so far (Linux).
function cpuSeconds(root) {
  const children = new Map();
  const used = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
      used.set(Number(name), (Number(fields[11]) + Number(fields[12])) / 100);
    } catch {
      // Gone meanwhile.
    }
  }
  let total = 0;
  const waiting = [root];
  while (waiting.length > 0) {
    const pid = waiting.pop();
    total += used.get(pid) || 0;
    waiting.push(...(children.get(pid) || []));
  }
  return total;
}

const { browser, close } = await startBrowser({ protocolTimeout: 0 });
const browserPid = browser.process().pid;

// A page with `count` cards, its print dialog a stand-in that says when
// it is asked for.
async function castOf(count) {
  const page = await openPage(browser);
  await page.evaluate(() => {
    window.print = () => { window.printAsked = performance.now(); };
  });
  await page.click('[data-control="numberofcharacters"]', { clickCount: 3 });
  await page.keyboard.type(String(count));
  const since = await page.evaluate(() => Number(document.body.dataset.run || 0));
  await page.click('[data-command="generate"]');
  await settled(page, since, { timeout: 0 });
  return page;
}

// Ctrl+P until the print dialog is asked for, with the longest wait to
// answer a timer asked for every 10 ms meanwhile.
async function prepared(page) {
  await page.evaluate(() => {
    window.printAsked = 0;
    window.longestWait = 0;
    let last = performance.now();
    window.ticker = setInterval(() => {
      const now = performance.now();
      window.longestWait = Math.max(window.longestWait, now - last);
      last = now;
    }, 10);
    window.printBegun = performance.now();
  });
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyP');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => window.printAsked > 0, { timeout: 0, polling: 100 });
  return page.evaluate(() => {
    clearInterval(window.ticker);
    return { ms: window.printAsked - window.printBegun, longestWait: window.longestWait };
  });
}

// The PDF as the browser writes it; null when it has not come in ten
// minutes (this chromium's tagged PDF of thousands of cards stops coming
// with nothing left working on it).
async function pdf(page, tagged) {
  await page.emulateMediaType('print');
  const cpu = cpuSeconds(browserPid);
  const start = performance.now();
  let bytes;
  try {
    bytes = await page.pdf({ format: 'A4', printBackground: true, tagged, timeout: 600000 });
  } catch (error) {
    if (error.name !== 'TimeoutError') throw error;
    return null;
  }
  const ms = performance.now() - start;
  await page.emulateMediaType('screen');
  return { ms, cpu: cpuSeconds(browserPid) - cpu, bytes: bytes.length };
}

try {
  // Each figure as soon as it is measured: the whole takes many minutes.
  const page = pdfCards > 0 ? await castOf(pdfCards) : null;
  if (page) {
    const preparedFew = await prepared(page);
    console.log(`Print cards of ${pdfCards}: ready to print after ${preparedFew.ms.toFixed(0)} ms,`
      + ` longest wait ${preparedFew.longestWait.toFixed(0)} ms`);
    for (const [name, tagged] of [['untagged', false], ['tagged (the default)', true]]) {
      const made = await pdf(page, tagged);
      if (!made) {
        console.log(`PDF of ${pdfCards} cards, ${name}: not written within ten minutes`);
        break;
      }
      console.log(`PDF of ${pdfCards} cards, ${name}: ${(made.ms / 1000).toFixed(1)} s,`
        + ` the browser's CPU ${made.cpu.toFixed(1)} s, ${(made.bytes / 1024).toFixed(0)} KiB`);
    }
    await page.close();
  }

  const largest = await castOf(32767);
  const preparedLargest = await prepared(largest);
  const cards = await largest.evaluate(() => document.querySelectorAll('#print .card').length);
  await largest.close();
  console.log(`Print cards of the largest cast (${cards} cards): ready to print after`
    + ` ${(preparedLargest.ms / 1000).toFixed(1)} s, longest wait ${preparedLargest.longestWait.toFixed(0)} ms`);
} finally {
  await close();
}
