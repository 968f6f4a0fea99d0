// Starts the system's chromium, headless, for the page's tests and
// benchmarks. The flags keep it from reaching out to any network service
// of its own, which this machine's closed network would refuse anyway.
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.NPCGEN_CHROMIUM || '/usr/bin/chromium';

// The page under test: NPCGEN_WEB_PAGE, or build-web/npcgen.html.
export function pagePath() {
  return resolve(process.env.NPCGEN_WEB_PAGE || fileURLToPath(new URL('../../../build-web/npcgen.html', import.meta.url)));
}
export function pageUrl(search = '') {
  return pathToFileURL(pagePath()).href + search;
}

export async function startBrowser() {
  if (!existsSync(chromiumPath)) {
    throw new Error(`no chromium at ${chromiumPath}: scripts/setup installs it`);
  }
  if (!existsSync(pagePath())) throw new Error(`no page at ${pagePath()}: scripts/web builds it`);
  const profile = mkdtempSync(join(tmpdir(), 'npcgen-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-dev-shm-usage', '--font-render-hinting=none',
    ],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A fresh page in a browser context of its own (its own storage, so no
// test sees another's saved cast), opened on the built file once the
// generator is ready. `coarse` makes the pointer a finger; `context` opens
// the page beside others in a context given (two tabs of one browser).
export async function openPage(browser, {
  search = '', width = 1366, height = 800, deviceScaleFactor = 1, mobile = false, coarse = mobile, context = null,
  url = null,
} = {}) {
  const own = context === null;
  const browserContext = own ? await browser.createBrowserContext() : context;
  const page = await browserContext.newPage();
  await page.setViewport({ width, height, deviceScaleFactor, isMobile: mobile, hasTouch: coarse });
  if (own) {
    const close = page.close.bind(page);
    page.close = async () => {
      await close();
      await browserContext.close();
    };
  }
  await page.goto(url || pageUrl(search), { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.ready !== undefined);
  return page;
}

// The cast's sheet text, as the Text view's editor holds it.
export async function castText(page) {
  return page.evaluate(async () => {
    const button = document.querySelector('[data-command="textView"]');
    const wasCards = button.getAttribute('aria-pressed') !== 'true';
    if (wasCards) button.click();
    while (document.body.dataset.view !== 'text') await new Promise((resolve) => setTimeout(resolve, 5));
    const text = document.querySelector('#text-view').editorView.state.doc.toString();
    if (wasCards) {
      document.querySelector('[data-command="cardsView"]').click();
      while (document.body.dataset.view !== 'cards') await new Promise((resolve) => setTimeout(resolve, 5));
    }
    return text;
  });
}

// The names on the cards drawn, in order.
export async function cardNames(page) {
  return page.$$eval('#card-list .card', (cards) => cards.map((card) => card.querySelector('.name').textContent));
}

// The page's settled mark: data-run counts its changes and commands, and
// data-settled takes that number once the run's cards are drawn and
// nothing of it is pending. A test reads the mark before an action, then
// waits for a later run to settle: never for frames, a pause, or a count
// that also holds in passing.
export async function runMark(page) {
  return page.evaluate(() => Number(document.body.dataset.run || 0));
}

export async function settled(page, since = 0, options = {}) {
  await page.waitForFunction((after) => {
    const { run, settled: done } = document.body.dataset;
    return done !== undefined && done === run && Number(run) > after;
  }, options, since);
}

// Does `action`, then waits until the page has settled on what it did.
export async function act(page, action, options = {}) {
  const since = await runMark(page);
  await action();
  await settled(page, since, options);
}
