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

// A fresh page, opened on the built file, once the generator is ready.
export async function openPage(browser, { search = '', width = 681, height = 652, deviceScaleFactor = 1, mobile = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor, isMobile: mobile, hasTouch: mobile });
  await page.goto(pageUrl(search), { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.ready !== undefined);
  return page;
}
