// Puts the web page together as one file: the page's markup, styles and
// scripts, the WebAssembly module (its bytes as base64, handed to the
// module by the page, so nothing is fetched), fflate for the actors' zip,
// the desert-town pictures as data URIs, and the window's layout, fonts
// and colours as read off the real window by npcgen_render_art.
//
//   node build_page.mjs --module npcgen_web.js --wasm npcgen_web.wasm \
//       --art ART_DIRECTORY --out npcgen.html
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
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
const controls = layout.controls;

function dataUri(file, type) {
  return `data:${type};base64,${readFileSync(file).toString('base64')}`;
}

function family(name) {
  return /^[A-Za-z-]+$/.test(name) ? name : JSON.stringify(name);
}

function font(font, generic) {
  const families = [...font.families.map(family), generic].join(', ');
  return `${font.bold ? 'bold' : 'normal'} ${font.points}pt ${families}`;
}

function selector(name) {
  return `[data-control=${JSON.stringify(name)}]`;
}

function box(left, top, width, height) {
  return `position: absolute; left: ${left}px; top: ${top}px; width: ${width}px; height: ${height}px;`;
}

// The colours of the window's palette, the pictures and the read-me's size.
function rootRules() {
  const lines = Object.entries(layout.colours).map(([name, colour]) => `  --${name}: ${colour};`);
  lines.push(`  --text-background: ${controls.Text.background};`);
  lines.push(`  --art: url("${dataUri(join(args.art, 'desert-town.png'), 'image/png')}");`);
  lines.push(`  --readme-art: url("${dataUri(join(args.art, 'read-me.png'), 'image/png')}");`);
  lines.push(`  --readme-width: ${facts.readMe.width}px;`);
  lines.push(`  --readme-height: ${facts.readMe.height}px;`);
  return `:root {\n${lines.join('\n')}\n}\n`;
}

// Frame backgrounds and fonts hold at every width; places only on a screen
// as wide as the window.
function controlRules() {
  const rules = [];
  const places = [];
  for (const [name, control] of Object.entries(controls)) {
    const generic = control.kind === 'frame' && control.font.families[0] === 'Papyrus' ? 'serif' : 'sans-serif';
    if (control.kind === 'frame') {
      rules.push(`${selector(name)} { --frame-background: ${control.background}; }`);
      // The caption where the style puts it, and the panel below it.
      const { label } = control.parts;
      places.push(`  #window ${selector(name)} > legend { font: ${font(control.font, generic)};`
        + ` left: ${label.x}px; top: ${label.y}px; height: ${label.height}px; line-height: ${label.height}px; }`);
      places.push(`  #window ${selector(name)}::before { top: ${label.y + label.height}px; }`);
    } else if (control.kind !== 'text' && control.kind !== 'label') {
      places.push(`  #window ${selector(name)} { font: ${font(control.font, generic)}; }`);
    }
    // Inside a frame a control stands where it stands in its frame.
    const [left, top] = control.parent ? [control.x, control.y] : [control.left, control.top];
    places.push(`  ${selector(name)} { ${box(left, top, control.width, control.height)} }`);
  }

  // The page's own commands: below the Type frame, in line with its options.
  const typeFrame = controls.Frame2;
  const typeOption = Object.values(controls).find((c) => c.parent === 'Frame2');
  const gap = 8;
  const commandsTop = typeFrame.top + typeFrame.height + gap;
  const commandsLeft = typeFrame.left + typeOption.x;
  places.push(`  fieldset.frame > legend { position: absolute; padding: 0 0 0 2px; white-space: nowrap; }`);
  places.push(`  fieldset.frame::before { content: ""; position: absolute; left: 0; right: 0; bottom: 0;`
    + ` border: 1px solid rgba(0, 0, 0, 0.12); border-radius: 2px; pointer-events: none; }`);
  places.push(`  .commands { display: contents; }`);
  places.push(`  .page-commands { ${box(commandsLeft, commandsTop, typeOption.width, layout.height - gap - commandsTop)} }`);
  places.push(`  #save-menu { left: ${commandsLeft}px; bottom: ${layout.height - commandsTop + 2}px; }`);
  const text = controls.Text;
  places.push(`  #link-note { left: ${text.left + gap}px; width: ${text.width - 2 * gap}px; bottom: ${layout.height - text.top - text.height + gap}px; }`);
  places.push(`  #window { width: ${layout.width}px; height: ${layout.height}px; overflow: hidden; }`);
  places.push(`  body { font: ${font(layout.font, 'sans-serif')}; }`);
  return `${rules.join('\n')}\n@media (min-width: 681px) {\n${places.join('\n')}\n}\n`;
}

// Text that goes inside an element of its own kind must not close it early.
function inside(tag, text) {
  const closing = new RegExp(`</${tag}`, 'gi');
  return text.replace(closing, `<\\/${tag}`);
}

const style = inside('style', readFileSync(join(page, 'page.css'), 'utf8') + '\n' + rootRules() + controlRules());
const parts = {
  STYLE: style,
  WASM: readFileSync(args.wasm).toString('base64'),
  MODULE: inside('script', readFileSync(args.module, 'utf8')),
  FFLATE: inside('script', readFileSync(join(dirname(require.resolve('fflate')), '..', 'umd', 'index.js'), 'utf8')),
  CORE: inside('script', readFileSync(join(page, 'core_api.js'), 'utf8')),
  PAGE: inside('script', readFileSync(join(page, 'page.js'), 'utf8')),
};

let html = readFileSync(join(page, 'page.html'), 'utf8');
for (const [name, text] of Object.entries(parts)) {
  const marker = `/*@${name}@*/`;
  if (!html.includes(marker)) throw new Error(`build_page: page.html has no ${marker}`);
  html = html.replace(marker, () => text);
}
writeFileSync(args.out, html);
console.log(`${args.out}: ${html.length} bytes`);
