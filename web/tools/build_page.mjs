// Puts the web page together as one file: the page's markup and styles,
// its script bundled with CodeMirror (esbuild), the worker's script (the
// WebAssembly module's loader, core_api.js and worker.js; the module's
// bytes as base64, handed over by the page, so nothing is fetched), fflate
// for the actors' zip, Graphviz (@viz-js/viz) for the relationship map,
// the desert-town pictures as data URIs and the
// window's colours as read off the real window by npcgen_render_art.
// Beside it go the app's manifest, icon and service worker, used when the
// page is served (from a file the page needs none of them).
//
//   node build_page.mjs --module npcgen_web.js --wasm npcgen_web.wasm \
//       --art ART_DIRECTORY --out npcgen.html
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname, join } from 'node:path';
import { createHash } from 'node:crypto';
import { buildSync } from 'esbuild';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const here = dirname(fileURLToPath(import.meta.url));
const page = join(here, '..', 'page');
const require = createRequire(import.meta.url);

const { values: args } = parseArgs({
  options: {
    module: { type: 'string' }, wasm: { type: 'string' }, art: { type: 'string' }, out: { type: 'string' },
  },
});
for (const name of ['module', 'wasm', 'art', 'out']) {
  if (!args[name]) throw new Error(`build_page: --${name} is missing`);
}

const facts = JSON.parse(readFileSync(join(args.art, 'window.json'), 'utf8'));
const layout = facts.window;

function dataUri(file, type) {
  return `data:${type};base64,${readFileSync(file).toString('base64')}`;
}

// The colours of the window's palette, the pictures and the read-me's size.
function rootRules() {
  const lines = Object.entries(layout.colours).map(([name, colour]) => `  --${name}: ${colour};`);
  lines.push(`  --art: url("${dataUri(join(args.art, 'desert-town.png'), 'image/png')}");`);
  lines.push(`  --readme-art: url("${dataUri(join(args.art, 'read-me.png'), 'image/png')}");`);
  lines.push(`  --readme-width: ${facts.readMe.width}px;`);
  lines.push(`  --readme-height: ${facts.readMe.height}px;`);
  return `:root {\n${lines.join('\n')}\n}\n`;
}

// Text that goes inside an element of its own kind must not close it early.
function inside(tag, text) {
  const closing = new RegExp(`</${tag}`, 'gi');
  return text.replace(closing, `<\\/${tag}`);
}

// The page's script and the libraries it imports, as one script.
function bundle(entry) {
  const built = buildSync({
    entryPoints: [entry], bundle: true, format: 'iife', minify: true, write: false,
    target: ['chrome100', 'firefox100', 'safari15'], legalComments: 'none', metafile: true,
  });
  // What each package adds to the page, for the benchmark's report.
  const sizes = {};
  for (const [file, { bytesInOutput }] of Object.entries(built.metafile.outputs[Object.keys(built.metafile.outputs)[0]].inputs)) {
    const match = file.match(/node_modules\/((?:@[^/]+\/)?[^/]+)/);
    const name = match ? match[1] : 'page';
    sizes[name] = (sizes[name] || 0) + bytesInOutput;
  }
  return { text: built.outputFiles[0].text, sizes };
}

const script = bundle(join(page, 'page.js'));
const fflate = readFileSync(join(dirname(require.resolve('fflate')), '..', 'umd', 'index.js'), 'utf8');
// Graphviz as WebAssembly, its bytes inside the script: the worker lays
// out the relationship map with it, offline.
const viz = readFileSync(join(dirname(require.resolve('@viz-js/viz')), 'viz-global.js'), 'utf8');
const style = inside('style', readFileSync(join(page, 'page.css'), 'utf8') + '\n' + rootRules());
const parts = {
  ICON: dataUri(join(here, '..', '..', 'data', 'npcgen.svg'), 'image/svg+xml'),
  STYLE: style,
  WASM: readFileSync(args.wasm).toString('base64'),
  MODULE: inside('script', readFileSync(args.module, 'utf8')),
  CORE: inside('script', readFileSync(join(page, 'core_api.js'), 'utf8')),
  WORKER: inside('script', readFileSync(join(page, 'worker.js'), 'utf8')),
  FFLATE: inside('script', fflate),
  VIZ: inside('script', viz),
  PAGE: inside('script', script.text),
};

let html = readFileSync(join(page, 'page.html'), 'utf8');
for (const [name, text] of Object.entries(parts)) {
  const marker = `/*@${name}@*/`;
  if (!html.includes(marker)) throw new Error(`build_page: page.html has no ${marker}`);
  html = html.replace(marker, () => text);
}
writeFileSync(args.out, html);

// The app around the page: its manifest, its icon and its service worker,
// which keeps the page (named in the cache by the page's own hash, so a new
// page replaces the old one) for use offline.
const folder = dirname(args.out);
const pageName = basename(args.out);
writeFileSync(join(folder, 'npcgen-icon.svg'), readFileSync(join(here, '..', '..', 'data', 'npcgen.svg')));
writeFileSync(join(folder, 'npcgen.webmanifest'), JSON.stringify({
  name: 'npcgen', short_name: 'npcgen', start_url: `./${pageName}`, scope: './', display: 'standalone',
  background_color: layout.colours.window, theme_color: '#6b5a44',
  description: 'Makes non-player characters for a D6 space-opera game.',
  icons: [{ src: 'npcgen-icon.svg', sizes: 'any', type: 'image/svg+xml', purpose: 'any' }],
}, null, 2) + '\n');
const version = createHash('sha256').update(html).digest('hex').slice(0, 16);
const worker = readFileSync(join(page, 'service_worker.js'), 'utf8')
  .replace('/*@CACHE@*/', JSON.stringify(`npcgen-${version}`))
  .replace('/*@FILES@*/', JSON.stringify([`./${pageName}`, './npcgen.webmanifest', './npcgen-icon.svg']));
writeFileSync(join(folder, 'npcgen-sw.js'), worker);

const sizes = { ...script.sizes, fflate: fflate.length, '@viz-js/viz': viz.length, 'WebAssembly core (base64)': parts.WASM.length,
  'module loader': parts.MODULE.length, 'pictures and styles': style.length };
writeFileSync(join(folder, 'npcgen-sizes.json'), JSON.stringify({ total: html.length, parts: sizes }, null, 2) + '\n');
console.log(`${args.out}: ${html.length} bytes`);
