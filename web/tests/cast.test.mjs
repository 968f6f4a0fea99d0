// The page's cast model in Node, driven by its commands with sheets the
// WebAssembly core makes and reads: after each command, the cast's exact
// text and its kept marks; each sequence again with a reload (the model
// packed, cloned as the browser's storage clones it, and unpacked) after
// every command.
import { test, describe, before } from 'node:test';
import assert from 'node:assert/strict';
import { CastModel } from '../page/cast.js';
import { loadCore, printed } from './support/core.mjs';

let core;
let ends;
before(async () => {
  core = await loadCore();
  ends = core.sheetEnds();
});

const plain = { level: 0, species: 0, type: 0, mostlyHumans: false, noShamansOrSavages: false };

// The sheets of a seeded run, as the page's worker makes them.
function sheetsOf(seed, count, controls = plain) {
  assert.ok(core.runStart(String(seed), String(count), controls).count > 0);
  const { sheets, left } = core.runStep(100000);
  assert.equal(left, 0);
  return sheets;
}

function newModel() {
  return new CastModel({ ends, overBudget: (steps, bytes) => core.undoOverBudget(steps, bytes) });
}

// What the browser's storage gives back of a packed model.
function reloaded(model) {
  const again = newModel();
  again.unpack(structuredClone(model.pack()));
  return again;
}

// The Text view's editor holds LF line ends.
const lf = (text) => text.replaceAll('\r\n', '\n');
const lfEnds = () => ({ between: lf(ends.between), last: lf(ends.last) });

// What the page does with the editor's text: the model gets it as typed,
// then the core's reading of it.
function type(model, edit) {
  const text = edit(lf(model.text()));
  model.editText(text);
  assert.equal(model.text(), text, 'the text as typed is the cast at once');
  assert.ok(model.textRead(text, core.readCast(text)));
  return text;
}

const commands = {
  generate: (model, seed, count) => {
    model.generate(sheetsOf(seed, count), plain);
    model.runMade({ seed: String(seed), count, controls: plain });
  },
  add: (model, seed, count) => model.add(sheetsOf(seed, count), plain),
  link: (model, seed, count) => {
    model.openLink(sheetsOf(seed, count), plain);
    model.runMade({ seed: String(seed), count, controls: plain });
  },
  reroll: (model, index, seed) => model.reroll(model.cast.items[index].id, sheetsOf(seed, 1)[0]),
  rerollRest: (model, seed) => model.rerollRest(sheetsOf(seed, model.rest().length)),
  keep: (model, index) => model.setKept(model.cast.items[index].id, true),
  unkeep: (model, index) => model.setKept(model.cast.items[index].id, false),
  remove: (model, index) => model.remove(model.cast.items[index].id),
  clear: (model) => model.clear(),
  type: (model, edit) => type(model, edit),
  // Another tab's cast (a run of its own, one card kept there) adopted.
  adopt: (model, seed, count, keptThere) => {
    const other = newModel();
    commands.generate(other, seed, count);
    other.setKept(other.cast.items[keptThere].id, true);
    model.adopt(structuredClone(other.pack()));
  },
  // Typed, then each key's typing undone in the editor, back to the text it
  // was filled with.
  typeAndUndo: (model, edit) => {
    const filled = lf(model.text());
    model.editText(edit(filled));
    model.typingUndone(filled);
  },
  undo: (model) => assert.ok(model.undo()),
  redo: (model) => assert.ok(model.redo()),
  previous: (model) => model.restorePrevious(),
};

const run = (seed, count) => printed(['--seed', String(seed), '-n', String(count)]).toString('utf8');
const sheetsOfText = (text, { between, last } = ends) => text.slice(0, text.length - last.length).split(between);
const join = (sheets, { between, last } = ends) => sheets.join(between) + last;
const keptPlaces = (model) => model.cast.items.flatMap((item, i) => (model.isKept(item) ? [i] : []));
const changeMove = (sheet, move) => sheet.replace(/^MOVE: \d+/m, `MOVE: ${move}`);

// Each sequence: [command, ...arguments, expected], the expected cast being
// {text, kept} (text: a function of nothing, computed when the step runs,
// and kept: the places of the kept cards).
const sequences = {
  'edit a kept card, then re-roll the rest': () => {
    const sheets = sheetsOfText(run(42, 5));
    const edited = sheets.map((sheet, i) => lf(i === 2 ? changeMove(sheet, 99) : sheet));
    const fresh = sheetsOf(7, 4);
    return [
      ['generate', 42, 5, { text: () => run(42, 5), kept: [] }],
      ['keep', 2, { text: () => run(42, 5), kept: [2] }],
      ['type', (text) => {
        const typed = sheetsOfText(text, lfEnds());
        typed[2] = changeMove(typed[2], 99);
        return join(typed, lfEnds());
      },
        { text: () => join(edited, lfEnds()), kept: [2] }],
      ['rerollRest', 7, { text: () => join([fresh[0], fresh[1], edited[2], fresh[2], fresh[3]], lfEnds()), kept: [2] }],
      ['undo', { text: () => join(edited, lfEnds()), kept: [2] }],
      ['undo', { text: () => run(42, 5), kept: [2] }],
      ['redo', { text: () => join(edited, lfEnds()), kept: [2] }],
    ];
  },
  're-roll, then keep, then undo: the undo takes back the re-roll only': () => {
    const sheets = sheetsOfText(run(3, 3));
    const other = sheetsOf(11, 1)[0];
    return [
      ['generate', 3, 3, { text: () => run(3, 3), kept: [] }],
      ['reroll', 1, 11, { text: () => join([sheets[0], other, sheets[2]]), kept: [] }],
      ['keep', 1, { text: () => join([sheets[0], other, sheets[2]]), kept: [1] }],
      ['undo', { text: () => run(3, 3), kept: [1] }],
      ['redo', { text: () => join([sheets[0], other, sheets[2]]), kept: [1] }],
      ['unkeep', 1, { text: () => join([sheets[0], other, sheets[2]]), kept: [] }],
    ];
  },
  'open a link over an edited cast, then undo, then the previous cast': () => {
    const note = 'Notes for the next session\n';
    const edited = () => note + lf(run(9, 2));
    return [
      ['generate', 9, 2, { text: () => run(9, 2), kept: [] }],
      ['type', (text) => note + text, { text: edited, kept: [], previous: false }],
      ['link', 42, 3, { text: () => run(42, 3), kept: [], previous: true }],
      ['undo', { text: edited, kept: [], previous: true }],
      ['redo', { text: () => run(42, 3), kept: [], previous: true }],
      ['previous', { text: edited, kept: [], previous: false }],
      ['undo', { text: () => run(42, 3), kept: [] }],
    ];
  },
  'a note typed above a sheet stays as typed when a neighbour is re-rolled': () => {
    const sheets = sheetsOfText(run(5, 3));
    const other = sheetsOf(12, 1)[0];
    // Above the first sheet: lines after a sheet would be its character's
    // notes, not a note of their own.
    const edit = (text) => 'a note line\n' + text;
    const typed = () => edit(lf(run(5, 3)));
    return [
      ['generate', 5, 3, { text: () => run(5, 3), kept: [] }],
      ['keep', 2, { text: () => run(5, 3), kept: [2] }],
      ['type', edit, { text: typed, kept: [3] }],
      ['reroll', 1, 12, { text: () => typed().replace(lf(sheets[0]), other), kept: [3] }],
      ['remove', 0, { text: () => typed().replace(lf(sheets[0]), other).replace('a note line\n', ''), kept: [2] }],
      ['undo', { text: () => typed().replace(lf(sheets[0]), other), kept: [3] }],
    ];
  },
  'Add, Remove of the first, Clear, and back': () => {
    const first = sheetsOfText(run(1, 2));
    const added = sheetsOf(2, 2);
    return [
      ['generate', 1, 2, { text: () => run(1, 2), kept: [] }],
      ['add', 2, 2, { text: () => join([...first, ...added]), kept: [] }],
      ['keep', 3, { text: () => join([...first, ...added]), kept: [3] }],
      ['remove', 0, { text: () => join([first[1], ...added]), kept: [2] }],
      ['clear', { text: () => '', kept: [] }],
      ['undo', { text: () => join([first[1], ...added]), kept: [2] }],
      ['undo', { text: () => join([...first, ...added]), kept: [3] }],
    ];
  },
  'notes typed after a character stay with it when the last card is removed': () => {
    const sheets = sheetsOfText(lf(run(6, 3)), lfEnds());
    const notes = '\n\nMeets the party at the docks.\nOwes Ossel Varn.';
    const typed = () => join([sheets[0], sheets[1] + notes, sheets[2]], lfEnds());
    return [
      ['generate', 6, 3, { text: () => run(6, 3), kept: [] }],
      ['type', () => typed(), { text: typed, kept: [] }],
      ['remove', 2, { text: () => join([sheets[0], sheets[1] + notes], lfEnds()), kept: [] }],
      ['remove', 1, { text: () => join([sheets[0]], lfEnds()), kept: [] }],
      ['undo', { text: () => join([sheets[0], sheets[1] + notes], lfEnds()), kept: [] }],
      ['undo', { text: typed, kept: [] }],
    ];
  },
  'one sheet twice, typed in other orders: each mark stays with its own character': () => {
    const [a, b] = sheetsOfText(lf(run(8, 2)), lfEnds());
    const reordered = (order) => (text) => {
      const typed = sheetsOfText(text, lfEnds());
      return join(order.map((i) => typed[i]), lfEnds());
    };
    return [
      ['generate', 8, 2, { text: () => run(8, 2), kept: [] }],
      ['add', 8, 2, { text: () => run(8, 2).replace(ends.last, ends.between) + run(8, 2), kept: [] }],
      ['keep', 2, { text: () => run(8, 2).replace(ends.last, ends.between) + run(8, 2), kept: [2] }],
      // The first of a text goes to the first character of it in the cast.
      ['type', reordered([1, 0, 2, 3]), { text: () => join([b, a, a, b], lfEnds()), kept: [2] }],
      ['type', reordered([1, 2, 0, 3]), { text: () => join([a, a, b, b], lfEnds()), kept: [1] }],
      ['undo', { text: () => run(8, 2).replace(ends.last, ends.between) + run(8, 2), kept: [2] }],
    ];
  },
  'a kept card edited through an unreadable moment keeps its mark, and Re-roll the rest passes it by': () => {
    const sheets = sheetsOfText(lf(run(42, 5)), lfEnds());
    const broken = sheets[2].replace(/^DEXTERITY \d+D(\+\d)?,/m, 'DEXTERITY ,');
    const mended = sheets[2].replace(/^DEXTERITY \d+D(\+\d)?,/m, 'DEXTERITY 4D,');
    const fresh = sheetsOf(7, 4);
    const withThird = (third) => (text) => {
      const typed = sheetsOfText(text, lfEnds());
      typed[2] = third;
      return join(typed, lfEnds());
    };
    return [
      ['generate', 42, 5, { text: () => run(42, 5), kept: [] }],
      ['keep', 2, { text: () => run(42, 5), kept: [2] }],
      ['type', withThird(broken), { text: () => join([...sheets.slice(0, 2), broken, ...sheets.slice(3)], lfEnds()), kept: [2] }],
      ['rerollRest', 7, { text: () => join([fresh[0], fresh[1], broken, fresh[2], fresh[3]], lfEnds()), kept: [2] }],
      ['type', withThird(mended), { text: () => join([...fresh.slice(0, 2), mended, ...fresh.slice(2)].map(lf), lfEnds()), kept: [2] }],
      ['remove', 2, { text: () => join(fresh.map(lf), lfEnds()), kept: [] }],
      ['undo', { text: () => join([...fresh.slice(0, 2), mended, ...fresh.slice(2)].map(lf), lfEnds()), kept: [2] }],
    ];
  },
  'another tab\'s cast adopted and undone: its marks come with it, and none falls on this cast': () => [
    ['generate', 4, 3, { text: () => run(4, 3), kept: [] }],
    ['keep', 2, { text: () => run(4, 3), kept: [2] }],
    ['adopt', 5, 3, 0, { text: () => run(5, 3), kept: [0] }],
    ['undo', { text: () => run(4, 3), kept: [2] }],
    ['redo', { text: () => run(5, 3), kept: [0] }],
  ],
  'typing undone in the editor undoes its step: the next Undo takes back the command before': () => [
    ['generate', 10, 2, { text: () => run(10, 2), kept: [] }],
    ['reroll', 0, 11, { text: () => join([sheetsOf(11, 1)[0], sheetsOfText(run(10, 2))[1]]), kept: [] }],
    ['typeAndUndo', (text) => 'typed\n' + text, { text: () => join([sheetsOf(11, 1)[0], sheetsOfText(run(10, 2))[1]]), kept: [] }],
    ['redo', { text: () => 'typed\n' + lf(join([sheetsOf(11, 1)[0], sheetsOfText(run(10, 2))[1]])), kept: [] }],
    ['undo', { text: () => join([sheetsOf(11, 1)[0], sheetsOfText(run(10, 2))[1]]), kept: [] }],
    ['undo', { text: () => run(10, 2), kept: [] }],
  ],
  'everything typed away, and back': () => [
    ['generate', 4, 2, { text: () => run(4, 2), kept: [] }],
    ['keep', 0, { text: () => run(4, 2), kept: [0] }],
    ['type', () => '\n\n', { text: () => '\n\n', kept: [] }],
    ['type', (text) => text + 'only a note', { text: () => '\n\nonly a note', kept: [] }],
    ['undo', { text: () => run(4, 2), kept: [0] }],
  ],
};

describe('the cast model', () => {
  for (const [name, sequence] of Object.entries(sequences)) {
    for (const reload of [false, true]) {
      test(`${name}${reload ? ', reloaded after each command' : ''}`, () => {
        let model = newModel();
        for (const [index, [command, ...rest]] of sequence().entries()) {
          const expected = rest.pop();
          commands[command](model, ...rest);
          if (reload) model = reloaded(model);
          const where = `step ${index + 1} (${command})`;
          assert.equal(model.text(), expected.text(), `${where}: the text`);
          assert.deepEqual(keptPlaces(model), expected.kept, `${where}: the kept marks`);
          if (expected.previous !== undefined) assert.equal(model.previous !== null, expected.previous, `${where}: the previous cast`);
        }
      });
    }
  }

  test('the history keeps the window\'s last ten steps, also across a reload', async () => {
    let model = newModel();
    const texts = [];
    for (let i = 0; i < 12; ++i) {
      commands.generate(model, 100 + i, 2);
      await model.trim();
      texts.push(model.text());
    }
    model = reloaded(model);
    for (let i = 10; i >= 1; --i) {
      assert.ok(model.undo());
      assert.equal(model.text(), texts[i]);
    }
    assert.equal(model.canUndo(), false);
  });

  test('after largest runs, as many can be undone as in the window', async () => {
    const model = newModel();
    const texts = [];
    for (let i = 0; i < 4; ++i) {
      model.generate(sheetsOf(200 + i, 32767), plain);
      await model.trim();
      texts.push(model.text());
    }
    // The two runs before the last are about 48 MB of the 64 MB the window
    // keeps besides the text shown: both can be undone, no more.
    assert.ok(model.undo());
    assert.equal(model.text(), texts[2]);
    assert.ok(model.undo());
    assert.equal(model.text(), texts[1]);
    assert.equal(model.canUndo(), false);
  });

  test('typing is one step until another command, and its reading keeps the options of each character', () => {
    const model = newModel();
    const human = { ...plain, species: 1 };
    model.generate(sheetsOf(8, 2, human), human);
    const undoable = model.past.length;
    // Typed above the first sheet, a note of its own.
    const sheets = lf(model.text());
    let typed = '';
    let text = '';
    for (const letter of 'abc') {
      typed += letter;
      text = typed + '\n\n' + sheets;
      model.editText(text);
    }
    assert.equal(model.past.length, undoable + 1);
    model.textRead(text, core.readCast(text));
    assert.deepEqual(model.cast.items.map((item) => (item.sheet !== undefined ? item.options : 'note')), ['note', human, human]);
    assert.ok(model.undo());
    assert.equal(model.text(), join(sheetsOf(8, 2, human)));
  });

  test('JSON says what each character was made with, once typed text is read', () => {
    const model = newModel();
    const wookiee = { ...plain, level: 3, species: core.texts().species.findIndex((option) => option.caption === 'Wookiee') };
    model.generate(sheetsOf(8, 2, wookiee), wookiee);
    model.add(sheetsOf(9, 1), plain);
    const madeWith = (made) => JSON.parse(Buffer.from(core.exportText(model.text(), 'json', made).files[0].bytes)
      .toString('utf8')).characters.map((character) => character.madeWith);
    const wookieeMade = { level: 4, species: 'Wookiee', type: null, mostlyHumans: false, noShamansOrSavages: false };
    const anyMade = { ...wookieeMade, level: 1, species: null };
    assert.deepEqual(madeWith(model.madeWith()), [wookieeMade, wookieeMade, anyMade]);
    // A sheet typed in: its options are unknown. Until the text is read,
    // none are given: they might belong to other sheets.
    const typed = lf(model.text().slice(0, -ends.last.length) + ends.between + sheetsOf(10, 1)[0] + ends.last);
    model.editText(typed);
    assert.equal(model.madeWith(), null);
    assert.deepEqual(madeWith(model.madeWith()), [undefined, undefined, undefined, undefined]);
    model.textRead(typed, core.readCast(typed));
    assert.deepEqual(madeWith(model.madeWith()), [wookieeMade, wookieeMade, anyMade, undefined]);
    // Options for another count of characters than the text holds are not used.
    assert.deepEqual(madeWith([wookiee]), [undefined, undefined, undefined, undefined]);
  });

  test('a reading of a text no longer on screen is left alone', () => {
    const model = newModel();
    commands.generate(model, 6, 2);
    const first = lf(model.text()) + 'x';
    model.editText(first);
    model.editText(first + 'y');
    assert.equal(model.textRead(first, core.readCast(first)), false);
    assert.equal(model.text(), first + 'y');
  });

  test('a large cast is read and packed over pauses, each as the model stood when it began', async () => {
    // Two models alike: one reads at once, the other with pauses.
    const [atOnce, paused] = [newModel(), newModel()];
    const sheets = sheetsOf(300, 10000);
    for (const model of [atOnce, paused]) {
      model.generate(sheets, plain);
      model.setKept(model.cast.items[7000].id, true);
    }
    const text = lf(atOnce.text()).replace(/^NAME: .*$/m, (line) => `${line} the Bold`);
    const reading = core.readCast(text);
    for (const model of [atOnce, paused]) model.editText(text);
    assert.ok(atOnce.textRead(text, reading));
    let pauses = 0;
    assert.ok(await paused.textReadWithPauses(text, reading, async () => { pauses += 1; }));
    assert.ok(pauses > 1);
    assert.deepEqual(paused.cast, atOnce.cast);
    assert.equal(paused.keptCount(), 1);

    // Typed on during a pause: the reading is left alone.
    const typedOn = text + 'x';
    paused.editText(text);
    assert.equal(await paused.textReadWithPauses(text, reading, async () => paused.editText(typedOn)), false);
    assert.equal(paused.text(), typedOn);

    // A step taken during a pause is not in the pack begun before it.
    const before = structuredClone(paused.pack());
    let stepped = false;
    const packed = await paused.packWithPauses(null, async () => {
      if (!stepped) paused.generate(sheetsOf(301, 3), plain);
      stepped = true;
    });
    assert.ok(stepped);
    assert.deepEqual(structuredClone(packed), before);
  });

  test('a cast kept by an older page comes back with its marks', () => {
    const sheets = sheetsOf(42, 3);
    const model = newModel();
    model.unpack({
      texts: [...sheets, 'a note'], kinds: 'sssn', problems: ['not a sheet'], kept: [1], optionsList: [plain],
      options: new Int32Array([0, 0, 0, -1]), run: null, why: 'edited',
    });
    assert.equal(model.text(), join([...sheets, 'a note']));
    assert.deepEqual(keptPlaces(model), [1]);
  });

  test('a history kept by an older page, with what stood before each item, comes back whole', () => {
    const model = newModel();
    commands.generate(model, 43, 3);
    model.setKept(model.cast.items[2].id, true);
    type(model, (text) => `A note above.\n\n${text}`);
    // The older page kept what stood before each item as an object by item.
    const packed = structuredClone(model.pack());
    const befores = {};
    packed.beforeOf.forEach((at, i) => {
      if (at >= 0) befores[i] = packed.beforeTexts[at];
    });
    assert.ok(Object.keys(befores).length > 1);
    delete packed.beforeOf;
    delete packed.beforeTexts;
    const again = newModel();
    again.unpack({ ...packed, befores });
    assert.equal(again.text(), model.text());
    assert.deepEqual(keptPlaces(again), keptPlaces(model));
    assert.ok(again.undo());
    assert.ok(model.undo());
    assert.equal(again.text(), model.text());
  });
});

describe('ties in the cast model', () => {
  // A seeded cast with stories (and so ties), as the page's worker makes it.
  function storied(seed, count) {
    core.setStory(true);
    try {
      return sheetsOf(seed, count);
    } finally {
      core.setStory(false);
    }
  }
  const nameOf = (sheet) => sheet.match(/^NAME: (.*?) ?\r?$/m)[1];
  const sheets = (model) => model.sheetItems().map((item) => item.sheet);
  // Each tie of the cast as [holder, the one it names (null: nobody), its words].
  const tiesOf = (model) => core.castTies(sheets(model)).flatMap((ties, holder) =>
    ties.map((tie) => [holder, tie.other, tie.before + tie.name + tie.after]));
  // Re-rolls as the page does: new sheets, then the ties moved, as one step.
  function reroll(model, renewed) {
    const tied = model.tiedById(core.rerollTies(model.tiePairs(renewed), '5'));
    if (renewed.size === 1) {
      const [[id, sheet]] = renewed;
      model.reroll(id, sheet, tied);
    } else {
      model.rerollRest(model.rest().map((item) => renewed.get(item.id)), tied);
    }
  }

  test('a re-roll moves the ties others hold to the new character, and draws its own, as one step', () => {
    const model = newModel();
    model.generate(storied(42, 20), plain);
    const before = tiesOf(model);
    // The character most others name.
    const named = new Map();
    for (const [holder, other] of before) if (other !== null && other !== holder) named.set(other, (named.get(other) || 0) + 1);
    const [place] = [...named.entries()].sort((a, b) => b[1] - a[1])[0];
    const old = model.cast.items[place];
    const oldName = nameOf(old.sheet);
    const was = model.text();
    const steps = model.past.length;
    const fresh = storied(77, 1)[0];
    reroll(model, new Map([[old.id, fresh]]));
    assert.equal(model.past.length, steps + 1, 'one step');
    const newName = nameOf(model.cast.items[place].sheet);
    assert.equal(newName, nameOf(fresh));
    assert.ok(!model.text().includes(oldName), `no sheet names ${oldName} any more`);
    const after = tiesOf(model);
    assert.deepEqual(after.filter(([, other]) => other === null), [], 'every tie names someone of the cast');
    for (const [holder, other, words] of after) {
      if (other === place) assert.ok(words.includes(newName), `${words} names ${newName}`);
    }
    // The ties others held to the old one that still stand name the new one.
    const following = before.filter(([holder, other]) => other === place && holder !== place).map(([holder]) => holder);
    assert.ok(following.some((holder) => after.some(([h, o]) => h === holder && o === place)), 'some ties follow it');
    // Sheets with no tie to either stand as they were.
    model.cast.items.forEach((item, i) => {
      const touched = [...before, ...after].some(([h, o]) => (h === i && o === place) || (h === place && o === i));
      if (i !== place && !touched) assert.equal(item, model.past[model.past.length - 1].items[i], `sheet ${i} is untouched`);
    });
    assert.ok(model.undo());
    assert.equal(model.text(), was);
  });

  test('Re-roll the rest keeps the kept characters\' ties to one another', () => {
    const model = newModel();
    model.generate(storied(7, 20), plain);
    const kept = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
    for (const place of kept) model.setKept(model.cast.items[place].id, true);
    const among = (ties) => ties.filter(([holder, other]) => kept.includes(holder) && kept.includes(other));
    const before = among(tiesOf(model));
    assert.ok(before.length > 0, 'the kept characters are tied to one another');
    const rest = model.rest();
    const fresh = storied(99, rest.length);
    reroll(model, new Map(rest.map((item, i) => [item.id, fresh[i]])));
    assert.deepEqual(among(tiesOf(model)), before);
    assert.deepEqual(tiesOf(model).filter(([, other]) => other === null), [], 'every tie names someone of the cast');
    for (const place of kept) assert.ok(model.isKept(model.cast.items[place]));
  });

  test('a tie whose character is removed names nobody, its words kept', () => {
    const model = newModel();
    model.generate(storied(42, 20), plain);
    const [holder, other, words] = tiesOf(model).find(([h, o]) => o !== null && o > h);
    model.remove(model.cast.items[other].id);
    assert.ok(tiesOf(model).some(([h, o, w]) => h === holder && o === null && w === words));
  });
});
