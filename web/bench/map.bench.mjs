// The relationship map in chromium: a seeded cast of 40 (the largest the
// map shows whole) and of 200 (mapped around one character), each from the
// page's asking for the map until the frame that paints it (the core's
// graph, Graphviz's layout in the worker, the picture put in the page),
// the first map of a page (Graphviz started) apart from the later ones;
// and, in Node, Graphviz alone laying out a graph of 200 characters as
// tied as a cast of 40 is (five casts' graphs side by side).
//   node web/bench/map.bench.mjs        (after scripts/web)
import { performance } from 'node:perf_hooks';
import { instance } from '@viz-js/viz';
import { startBrowser, openPage } from '../tests/support/browser.mjs';
import { loadCore } from '../tests/support/core.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const repeats = 7;

// A cast's maps: the first (Graphviz started), then one for each new run
// of the same count, the map opened once the page is idle (the cards
// drawn, the cast kept), so that the time is the map's alone.
async function pageMaps(browser, count) {
  const page = await openPage(browser, { search: `?seed=1&count=${count}&story=1` });
  const idle = () => page.waitForFunction(() => document.body.dataset.ready === 'true'
    && !document.body.classList.contains('busy') && !document.body.dataset.saving, { timeout: 120000 });
  const mapped = async () => {
    const before = Number(await page.evaluate(() => document.body.dataset.mapsDrawn || 0));
    await idle();
    await page.click('#map-box > summary');
    await page.waitForFunction((known) => Number(document.body.dataset.mapsDrawn || 0) > known, { timeout: 120000 }, before);
    const map = await page.evaluate(() => ({
      ms: Number(document.querySelector('#map-picture').dataset.drawMs),
      answer: Number(document.querySelector('#map-picture').dataset.answerMs),
      graph: Number(document.querySelector('#map-picture').dataset.graphMs),
      layout: Number(document.querySelector('#map-picture').dataset.layoutMs),
      nodes: document.querySelectorAll('#map-picture g.node').length,
      edges: document.querySelectorAll('#map-picture g.edge').length,
    }));
    await page.click('#map-box > summary');
    return map;
  };
  const first = await mapped();
  const later = [];
  for (let i = 0; i < repeats; ++i) {
    await page.click('[data-command="generate"]');
    await page.waitForFunction(() => !document.body.classList.contains('busy'));
    later.push(await mapped());
  }
  await page.close();
  return { first, later };
}

// Five casts' graphs of 40 as one graph of 200, each cast's characters
// numbered on.
function graphOf200(core) {
  core.setStory(true);
  const lines = [];
  let head = null;
  for (let part = 0; part < 5; ++part) {
    core.runStart(String(100 + part), '40', { level: 0, species: 0, type: 0 });
    const { sheets } = core.runStep(100);
    const dot = core.tieMap(sheets, -1).dot.split('\n');
    head = dot.slice(0, 4);
    for (const line of dot.slice(4, -2)) {
      lines.push(line.replace(/\bc(\d+)\b/g, (all, n) => `c${Number(n) + part * 40}`)
        .replace(/"(character|tie)-(\d+)"/g, (all, kind, n) => `"${kind}-${part}-${n}"`));
    }
  }
  return [...head, ...lines, '}', ''].join('\n');
}

const { browser, close } = await startBrowser();
try {
  for (const count of [40, 200]) {
    const { first, later } = await pageMaps(browser, count);
    const of = (name) => median(later.map((map) => map[name])).toFixed(1);
    console.log(`map of ${count} characters in the page: first ${first.ms.toFixed(1)} ms (Graphviz started),`
      + ` then median ${of('ms')} ms (the worker's answer ${of('answer')} ms, of which the core's graph ${of('graph')} ms`
      + ` and Graphviz's layout ${of('layout')} ms; the rest putting the picture in the page and painting it),`
      + ` longest ${Math.max(...later.map((map) => map.ms)).toFixed(1)} ms`
      + ` (median ${of('nodes')} nodes, ${of('edges')} edges shown)`);
  }
} finally {
  await close();
}

const core = await loadCore();
const dot = graphOf200(core);
const viz = await instance();
const times = [];
let svg = '';
for (let i = 0; i < repeats; ++i) {
  const start = performance.now();
  svg = viz.renderString(dot, { format: 'svg' });
  times.push(performance.now() - start);
}
console.log(`Graphviz alone, a graph of 200 characters and ${(svg.match(/class="edge"/g) || []).length} ties:`
  + ` median ${median(times).toFixed(1)} ms`);
