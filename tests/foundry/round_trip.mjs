// The module npcgen writes, read by Foundry VTT's own command-line tool
// (@foundryvtt/foundryvtt-cli): every actor and item comes back equal to what
// `--format foundry` writes for the same cast, ids and folder included. And
// the other way: a pack the tool compiles from those actors reads back, with
// npcgen's reader, to the same documents.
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

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

const cases = [
  { args: ["--seed", "42", "-n", "30"], folder: "run of seed 42" },
  { args: ["--seed", "9", "-n", "20", "--level", "6", "--type", "Force user"], folder: "run of seed 9" },
  { args: ["--seed", "11", "-n", "20", "--level", "5", "--type", "Doctor"], folder: "run of seed 11" },
  { args: ["--seed", "3", "-n", "30", "--level", "3", "--type", "Soldier"], folder: "run of seed 3" },
  { args: ["--input", editedCast()], folder: "edited-cast" },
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
  for (const actor of expected) assert.deepStrictEqual(actors.get(actor._id), actor, `${args}: ${actor.name}`);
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
  checked += expected.length;
}
console.log(`${checked} actors read back equal through Foundry's command-line tool, both ways`);
