// The module npcgen writes, read by Foundry VTT's own command-line tool
// (@foundryvtt/foundryvtt-cli): every actor and item comes back equal to what
// `--format foundry` writes for the same cast, ids and folder included. And
// the other way: a pack the tool compiles from those actors reads back, with
// npcgen's reader, to the same documents.
//
// Then, what a game master finds there, over thousands of actors: every
// specialization under a skill of its actor; the secret sections holding
// exactly the game master's lines; the journal in its own pack, its links
// leading to the module's actors; typed markup nowhere live; and every
// token the actors name in the module, a valid SVG, one per species.
//
// Usage: node round_trip.mjs NPCGEN PACK_DUMP WORK_FOLDER CLI_FOLDER
// The tool is installed into CLI_FOLDER from this folder's lockfile with
// `npm ci`; when it cannot be installed, the test fails saying so.
import { execFileSync, spawnSync } from "node:child_process";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const [npcgen, packDump, work, cliFolder] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));

function installCli() {
  const lock = fs.readFileSync(path.join(here, "package-lock.json"), "utf8");
  const installedLock = path.join(cliFolder, "package-lock.json");
  const entry = path.join(cliFolder, "node_modules/@foundryvtt/foundryvtt-cli/index.mjs");
  if (fs.existsSync(entry) && fs.existsSync(installedLock) && fs.readFileSync(installedLock, "utf8") === lock) {
    return entry;
  }
  fs.rmSync(cliFolder, { recursive: true, force: true });
  fs.mkdirSync(cliFolder, { recursive: true });
  fs.copyFileSync(path.join(here, "package.json"), path.join(cliFolder, "package.json"));
  fs.writeFileSync(installedLock, lock);
  const npm = spawnSync("npm", ["ci", "--no-audit", "--no-fund"], { cwd: cliFolder, encoding: "utf8" });
  if (npm.status !== 0 || !fs.existsSync(entry)) {
    console.error("FAILED: Foundry's command-line tool (@foundryvtt/foundryvtt-cli) could not be installed with " +
                  `npm ci in ${cliFolder}; this test needs it.\n${npm.error ?? ""}${npm.stdout ?? ""}${npm.stderr ?? ""}`);
    process.exit(1);
  }
  return entry;
}

const { extractPack, compilePack } = await import(pathToFileURL(installCli()).href);

function npcgenOut(args) {
  return execFileSync(npcgen, args, { encoding: "utf8", maxBuffer: 1 << 30 });
}

function jsonFilesIn(folder) {
  const files = [];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory()) files.push(...jsonFilesIn(file));
    else if (entry.name.endsWith(".json")) files.push(file);
  }
  return files;
}

// An edited cast: a skill the game does not know, a weapon with other
// numbers, a name with characters that mean something in HTML.
function editedCast() {
  let text = npcgenOut(["--print", "--seed", "5", "-n", "4", "--level", "4"]);
  text = text.replace("SKILLS: ", "SKILLS: Sabacc 3D+2 ");
  text = text.replace(/NAME: [^\r]*/, 'NAME: Bo "Ace" <Kel> & Sons ');
  text = text.replace("EQUIPMENT:", "EQUIPMENT:blaster pistol (5D+1, 3-10/30/120), modified (+1D damage) vibroaxe (mod, STR+3D+1), ");
  const file = path.join(work, "edited-cast.txt");
  fs.writeFileSync(file, text);
  return file;
}

// Markup typed into every field of a sheet with a story and notes.
const kMarkup = '<img src=x onerror=alert(1)>';
function markedUpCast() {
  let text = npcgenOut(["--print", "--seed", "8", "-n", "3", "--level", "5", "--story"]);
  text = text.replace(/NAME: ([^\r]*)/, `NAME: $1${kMarkup} {x} `);
  text = text.replace("TYPE: ", `TYPE: ${kMarkup}`);
  text = text.replace("SKILLS: ", `SKILLS: Sabacc${kMarkup} 3D Scholar: ${kMarkup} 4D `);
  text = text.replace("EQUIPMENT:", `EQUIPMENT:holo${kMarkup}, `);
  for (const field of ["LOOKS", "MANNER", "WANTS", "QUIRK", "HOOK"]) text = text.replace(`${field}: `, `${field}: ${kMarkup}`);
  text = text.replace(/(HOOK: [^\r]*\r\n)/, `$1\r\nnotes ${kMarkup}\r\n`);
  const file = path.join(work, "marked-up-cast.txt");
  fs.writeFileSync(file, text);
  return file;
}

// Whether an HTML text holds the markup live (not as escaped text).
const live = (html) => /<(img|script|svg|iframe|a)\b/i.test(html.replace(/^<svg xmlns[^>]*>/, ""));

// The game master's lines of a description: what stands in its secret
// sections, each with an id of its own; and what stands outside them.
function secretsOf(content) {
  const ids = new Set();
  let secret = "";
  const open = content.replace(/<section class="secret" id="(secret-[a-z0-9-]+)">([\s\S]*?)<\/section>/g, (_, id, inner) => {
    assert.ok(!ids.has(id), `secret id ${id} twice`);
    ids.add(id);
    secret += inner;
    return "";
  });
  return { ids, secret, open };
}

// An SVG parses as XML (Debian's Python, as the other format tests use).
function parsesAsSvg(files) {
  const script = "import sys, xml.etree.ElementTree as E\nfor f in sys.argv[1:]:\n    r = E.parse(f).getroot()\n    assert r.tag == '{http://www.w3.org/2000/svg}svg', f\n";
  execFileSync("/usr/bin/python3", ["-c", script, ...files]);
}

// What a game master finds in the module: see the head of this file.
async function checkTable(module, manifest, actors, place, args) {
  const id = manifest.id;
  for (const actor of actors.values()) {
    const skills = new Set(actor.items.filter((item) => item.type === "skill").map((item) => item.name));
    for (const item of actor.items) {
      if (item.type === "specialization") assert.ok(skills.has(item.system.skill), `${actor.name}: ${item.name} has no skill`);
      if (item.system.description !== undefined) assert.ok(!live(item.system.description), `${actor.name}: ${item.name}`);
    }
    const content = actor.system.description.content;
    assert.ok(!live(content), `${actor.name}: description`);
    const { ids, secret, open } = secretsOf(content);
    let gameMasters = /<h2>Notes<\/h2>/.test(content) ? 1 : 0;
    for (const field of ["Hook", "Secret"]) {
      const line = new RegExp(`<strong>${field}:</strong>`);
      assert.equal(line.test(secret), line.test(content), `${actor.name}: the ${field} is secret`);
      assert.ok(!line.test(open), `${actor.name}: the ${field} is not in the open`);
      if (line.test(content)) gameMasters += 1;
    }
    assert.ok(!/<h2>Notes<\/h2>/.test(open), `${actor.name}: no notes in the open`);
    for (const field of ["Looks", "Manner", "Wants", "Quirk", "Voice"]) assert.ok(!secret.includes(`<strong>${field}:</strong>`), field);
    assert.equal(ids.size, gameMasters, `${actor.name}: ${[...ids]}`);
    assert.equal(actor.prototypeToken.texture.src, actor.img);
    assert.equal(actor.prototypeToken.name, actor.name);
    assert.ok(actor.img.startsWith(`modules/${id}/tokens/`), actor.img);
    assert.ok(fs.existsSync(path.join(module, actor.img.slice(`modules/${id}/`.length))), actor.img);
  }
  // One picture per species and type and level, never shared by two species.
  const speciesOf = new Map();
  for (const actor of actors.values()) {
    const species = actor.system.species.content;
    assert.equal(speciesOf.get(actor.img) ?? species, species, `${actor.img} shared`);
    speciesOf.set(actor.img, species);
  }
  const tokens = fs.readdirSync(path.join(module, "tokens"));
  assert.equal(tokens.length, speciesOf.size, "only the tokens the cast uses");
  parsesAsSvg(tokens.map((file) => path.join(module, "tokens", file)));
  for (const file of tokens) assert.ok(!live(fs.readFileSync(path.join(module, "tokens", file), "utf8")), file);

  // The journal, in its own pack, read by Foundry's tool.
  const journalPack = manifest.packs.find((pack) => pack.type === "JournalEntry");
  assert.ok(journalPack, "a JournalEntry pack");
  const extracted = path.join(place, "journal");
  await extractPack(path.join(module, journalPack.path), extracted, { clean: true });
  const entries = jsonFilesIn(extracted).map((file) => JSON.parse(fs.readFileSync(file, "utf8")));
  assert.equal(entries.length, 1);
  const pages = entries[0].pages;
  assert.equal(pages.length, 2);
  for (const page of pages) assert.equal(page.type, "text");
  assert.match(pages[0].text.content, /Configure Settings/);
  assert.match(pages[0].text.content, /Strength/);
  assert.match(pages[0].text.content, /zone/);
  const links = [...pages[1].text.content.matchAll(/@UUID\[Compendium\.([^.\]]+)\.([^.\]]+)\.Actor\.([^\]]+)\]\{([^}]*)\}/g)];
  assert.equal(links.length, actors.size, `${args}: a line a character`);
  const linked = new Set();
  for (const [, moduleId, packName, actorId, label] of links) {
    assert.equal(moduleId, id);
    assert.equal(packName, manifest.packs[0].name);
    assert.ok(actors.has(actorId), `a link to ${actorId}`);
    linked.add(actorId);
    // Foundry writes a label back as HTML once its entities are undone.
    const asText = label.replaceAll("&lt;", "<").replaceAll("&gt;", ">").replaceAll("&quot;", '"').replaceAll("&#39;", "'").replaceAll("&amp;", "&");
    assert.ok(!live(asText), label);
  }
  assert.equal(linked.size, actors.size);
  assert.ok(!live(pages[1].text.content));
}

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

const cases = [
  { args: ["--seed", "42", "-n", "30"], folder: "run of seed 42" },
  { args: ["--seed", "9", "-n", "20", "--level", "6", "--type", "Force user"], folder: "run of seed 9" },
  { args: ["--seed", "11", "-n", "20", "--level", "5", "--type", "Doctor"], folder: "run of seed 11" },
  { args: ["--seed", "3", "-n", "30", "--level", "3", "--type", "Soldier"], folder: "run of seed 3" },
  { args: ["--input", editedCast()], folder: "edited-cast" },
  { args: ["--seed", "77", "-n", "3000", "--story"], folder: "run of seed 77" },
  { args: ["--input", markedUpCast()], folder: "marked-up-cast" },
];

let checked = 0;
for (const [n, { args, folder }] of cases.entries()) {
  const place = path.join(work, `case-${n}`);
  const module = path.join(place, "npcgen-check");
  execFileSync(npcgen, [...args, "--format", "foundry-module", "--output", module]);
  const expected = JSON.parse(npcgenOut([...args, "--format", "foundry"]));
  const manifest = JSON.parse(fs.readFileSync(path.join(module, "module.json"), "utf8"));
  const pack = path.join(module, manifest.packs[0].path);

  // What Foundry's tool reads from our pack.
  const extracted = path.join(place, "extracted");
  await extractPack(pack, extracted, { clean: true });
  const actors = new Map();
  const folders = [];
  for (const file of jsonFilesIn(extracted)) {
    const doc = JSON.parse(fs.readFileSync(file, "utf8"));
    const key = doc._key;
    delete doc._key;
    if (key.startsWith("!folders!")) {
      assert.equal(key, `!folders!${doc._id}`);
      folders.push(doc);
      continue;
    }
    assert.equal(key, `!actors!${doc._id}`);
    for (const item of doc.items) {
      assert.equal(item._key, `!actors.items!${doc._id}.${item._id}`);
      delete item._key;
    }
    actors.set(doc._id, doc);
  }
  assert.equal(actors.size, expected.length, `${args}: actors in the pack`);
  // The same actors, their tokens in the module's own folder (on standard
  // output no token is written, so none is named), and in the module each
  // tie's name a link to the actor of the pack it names.
  const tokens = `modules/${manifest.id}/tokens/`;
  const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  const link = new RegExp(
    `@UUID\\[Compendium\\.${escaped(manifest.id)}\\.${escaped(manifest.packs[0].name)}\\.Actor\\.([A-Za-z0-9]{16})\\]\\{([^}]*)\\}`,
    "g");
  for (const actor of expected) {
    assert.equal(actor.img, undefined, `${args}: ${actor.name}`);
    assert.equal(actor.prototypeToken.texture, undefined, `${args}: ${actor.name}`);
    const packed = actors.get(actor._id);
    assert.ok(packed?.img?.startsWith(tokens), `${args}: ${actor.name}: ${packed?.img}`);
    assert.ok(fs.existsSync(path.join(module, "tokens", packed.img.slice(tokens.length))), packed.img);
    const inModule = structuredClone(actor);
    inModule.img = packed.img;
    inModule.prototypeToken.texture = { src: packed.img };
    const read = structuredClone(packed);
    read.system.description.content = read.system.description.content.replace(link, (_, id, name) => {
      assert.equal(actors.get(id)?.name, name, `${args}: ${actor.name} links ${name} to ${id}`);
      return name;
    });
    assert.deepStrictEqual(read, inModule, `${args}: ${actor.name}`);
  }
  assert.equal(folders.length, 1);
  assert.equal(folders[0].name, folder);
  for (const actor of expected) assert.equal(actor.folder, folders[0]._id);

  // A pack Foundry's tool compiles from our actors, read by npcgen's reader.
  const source = path.join(place, "source");
  fs.mkdirSync(source);
  fs.writeFileSync(path.join(source, "folder.json"), JSON.stringify({ ...folders[0], _key: `!folders!${folders[0]._id}` }));
  for (const actor of expected) {
    const doc = structuredClone(actor);
    doc._key = `!actors!${doc._id}`;
    for (const item of doc.items) item._key = `!actors.items!${doc._id}.${item._id}`;
    fs.writeFileSync(path.join(source, `${doc._id}.json`), JSON.stringify(doc));
  }
  const compiled = path.join(place, "compiled");
  await compilePack(source, compiled);
  const entries = JSON.parse(execFileSync(packDump, [compiled], { encoding: "utf8", maxBuffer: 1 << 30 }));
  for (const actor of expected) {
    const read = structuredClone(entries[`!actors!${actor._id}`]);
    read.items = read.items.map((id) => entries[`!actors.items!${actor._id}.${id}`]);
    assert.deepStrictEqual(read, actor, `${args}: ${actor.name} through a compiled pack`);
  }
  assert.deepStrictEqual(entries[`!folders!${folders[0]._id}`], folders[0]);
  await checkTable(module, manifest, actors, place, args);
  checked += expected.length;
}
console.log(`${checked} actors read back equal through Foundry's command-line tool, both ways`);
