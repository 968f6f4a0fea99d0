// One export path: the same seeded run, saved by the window (its Save as
// and Export for Foundry VTT, offscreen), written by the text mode and
// exported by the web module as the page hands it its text area, gives the
// same bytes in every format, and the same actor files by the same names.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { cliPath, loadCore } from './support/core.mjs';

const windowSaves = process.env.NPCGEN_WINDOW_SAVES;

// The window's files for each format, as window_saves names them.
const windowFiles = { text: 'text.txt', markdown: 'markdown.md', json: 'json.json' };

// Runs by the options' captions, as the window and the page show them.
const runs = [
  { seed: '42', count: '5' },
  { seed: '7', count: '12', level: 'Veteran', species: 'Twi\u00b4lek', type: 'Force user', mostlyHumans: true },
  { seed: '18446744073709551615', count: '30', level: 'Major hero/villan', mostlyHumans: true,
    noShamansOrSavages: true },
  { seed: '9001', count: '8', species: 'Wookiee', type: 'Smuggler/pirate' },
];

// The formats every front end writes, as the export service names them.
const compared = ['text', 'markdown', 'json', 'foundry'];

let core;
let texts;
let folder;
before(async () => {
  core = await loadCore();
  texts = core.texts();
  texts.formats = texts.formats.filter((format) => compared.includes(format.name));
  assert.deepEqual(texts.formats.map((format) => format.name).sort(), [...compared].sort());
  folder = mkdtempSync(join(tmpdir(), 'npcgen-front-ends-'));
});
after(() => {
  if (folder) rmSync(folder, { recursive: true, force: true });
});

function option(list, caption) {
  const index = caption === undefined ? 0 : list.findIndex((entry) => entry.caption === caption);
  assert.notEqual(index, -1, `no option ${caption}`);
  return { index, ...list[index] };
}

function choices(run) {
  return {
    level: option(texts.levels, run.level),
    species: option(texts.species, run.species),
    type: option(texts.types, run.type),
  };
}

// What each front end makes of a run: {format name: {file name: bytes}}.
function fromTextMode(run, where) {
  const chosen = choices(run);
  const args = ['--seed', run.seed, '-n', run.count, '--level', chosen.level.link,
    '--species', chosen.species.link, '--type', chosen.type.link];
  if (run.mostlyHumans) args.push('--mostly-humans');
  if (run.noShamansOrSavages) args.push('--no-shamans-or-savages');
  const made = {};
  for (const format of texts.formats) {
    const path = join(where, format.name + (format.filePerCharacter ? '' : format.extension));
    execFileSync(cliPath, [...args, '--format', format.name, '--output', path]);
    made[format.name] = filesOf(path, format);
  }
  return made;
}

function fromWindow(run, where) {
  const chosen = choices(run);
  const controls = [chosen.level.control, chosen.species.control, chosen.type.control];
  if (run.mostlyHumans) controls.push('mosthuman');
  if (run.noShamansOrSavages) controls.push('nosavage');
  execFileSync(windowSaves, [run.seed, where, run.count, ...controls]);
  const made = {};
  for (const format of texts.formats) {
    made[format.name] = filesOf(join(where, format.filePerCharacter ? 'foundry' : windowFiles[format.name]), format);
  }
  return made;
}

function fromModule(run) {
  const chosen = choices(run);
  const options = {
    level: chosen.level.index, species: chosen.species.index, type: chosen.type.index,
    mostlyHumans: Boolean(run.mostlyHumans), noShamansOrSavages: Boolean(run.noShamansOrSavages),
  };
  const generated = core.generate(run.seed, run.count, options);
  assert.equal(generated.refusal, undefined, generated.refusal);
  // The page hands the module its text area's text, whose line breaks are LF,
  // and the options its cast knows each character was made with.
  const shown = generated.text.replaceAll('\r\n', '\n');
  const madeWith = Array.from({ length: Number(run.count) }, () => options);
  const made = {};
  for (const format of texts.formats) {
    const exported = core.exportText(shown, format.name, madeWith);
    assert.equal(exported.failure, undefined, exported.failure);
    assert.deepEqual(exported.unread, []);
    made[format.name] = Object.fromEntries(exported.files.map((file) => [file.name, Buffer.from(file.bytes)]));
  }
  return made;
}

// A file by its bare name, or a folder's files; single files are compared
// by their bytes alone, whatever each front end called them.
function filesOf(path, format) {
  if (!format.filePerCharacter) return { [format.name]: readFileSync(path) };
  // The actors' files, not the folder of tokens beside them (drawn by the
  // core's one function for every front end).
  return Object.fromEntries(readdirSync(path, { withFileTypes: true }).filter((entry) => entry.isFile())
    .map((entry) => [entry.name, readFileSync(join(path, entry.name))]));
}

function singleFilesByFormat(made) {
  const bytes = {};
  for (const format of texts.formats) {
    const files = Object.values(made[format.name]);
    bytes[format.name] = format.filePerCharacter ? made[format.name] : files[0];
    if (!format.filePerCharacter) assert.equal(files.length, 1, `${format.name}: one file`);
  }
  return bytes;
}

describe('the window, the text mode and the web module write the same bytes', () => {
  runs.forEach((run, number) => {
    test(JSON.stringify(run), (context) => {
      if (!windowSaves) {
        context.skip('NPCGEN_WINDOW_SAVES names no window_saves program');
        return;
      }
      const where = join(folder, String(number));
      const cli = join(where, 'cli');
      const window = join(where, 'window');
      mkdirSync(cli, { recursive: true });
      mkdirSync(window, { recursive: true });
      const textMode = singleFilesByFormat(fromTextMode(run, cli));
      const windowMade = singleFilesByFormat(fromWindow(run, window));
      const module = singleFilesByFormat(fromModule(run));

      for (const format of texts.formats) {
        const expected = textMode[format.name];
        if (format.filePerCharacter) {
          const names = Object.keys(expected).sort();
          assert.equal(names.length, Number(run.count), `${format.name}: a file per character`);
          for (const [front, made] of [['window', windowMade], ['web module', module]]) {
            assert.deepEqual(Object.keys(made[format.name]).sort(), names, `${front}: ${format.name} file names`);
            for (const name of names) {
              assert.ok(made[format.name][name].equals(expected[name]), `${front}: ${format.name} ${name}`);
            }
          }
        } else {
          assert.ok(expected.length > 0);
          assert.ok(windowMade[format.name].equals(expected), `window: ${format.name}`);
          assert.ok(module[format.name].equals(expected), `web module: ${format.name}`);
        }
      }
      // Each format's line ends, as the export service's table has them.
      assert.ok(!/[^\r]\n/.test(textMode.text.toString('latin1')), 'sheet text: CR LF');
      assert.ok(!/[^\r]\n/.test(textMode.markdown.toString('latin1')), 'Markdown: CR LF');
      assert.ok(!textMode.json.includes('\r'), 'JSON: LF');
    });
  });
});
